/*
 * Keeps each posting plan in its own file under rob: a magic line, four escaped head lines, the
 * body, and an end line with a checksum of everything before it. Writing goes to a locked scratch
 * file that is synced and renamed over the plan's name, and the returned handle keeps the
 * exclusive lock on byte 0 while the PostingIntent lives. read accepts a file only if its magic
 * and checksum agree. adopt succeeds only where that lock can be taken.
 */
#include "data/posting_intent.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "data/access.h"
#include "data/engine.h"
#include "platform/file/errors.h"
#include "platform/file/whole_file.h"

namespace sklad {

namespace fs = std::filesystem;
namespace pf = platform::file;

namespace {

constexpr std::string_view kMagic = "SKLADPLAN 1\n";

// 64-bit FNV-1a of the bytes, written as 16 lowercase hex digits.
std::string checksum(std::string_view bytes) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Head lines come in the fixed order id, state, period, entry, each escaped so it stays on one
// line. The body is made to end in a newline so the end line starts a line of its own, which read
// requires. The checksum then covers that newline.
std::string whole_text(const IntentHead& head, std::string_view body) {
    std::string text(kMagic);
    text += "id=" + escape_line(head.id) + "\nstate=" + escape_line(head.state) + "\nperiod=" +
            escape_line(head.period) + "\nentry=" + escape_line(head.entry) + "\n";
    text += body;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + "end " + checksum(text) + "\n";
}

fs::path rob_folder() { return table_file("rob\\x", ".int").parent_path(); }

// Forces the folder entry to disk after a rename or removal. A folder that cannot be opened is
// silently left as it is.
void sync_folder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Writes `text` to a new scratch file beside `path`, locked, on disk, renamed over `path`.
std::optional<pf::LockFile> write_locked(const fs::path& path, const std::string& text) {
    // On any failure the scratch file is deleted and the error logged, and nullopt tells the
    // caller that nothing was written.
    const fs::path scratch = pf::scratch_name(path, ".tmp");
    try {
        pf::LockFile f(scratch, pf::LockFile::Access::Create);
        // A zero-wait lock on byte 0, the same byte adopt tries, so a plan whose copy is alive
        // cannot be adopted.
        if (!f.try_lock(0, 1, pf::LockKind::Exclusive)) throw pf::IoError(scratch.string(), "cannot lock", 0);
        f.truncate(0);
        f.write_all(text.data(), text.size(), 0);
        f.sync();
        f.rename_over(path);
        return f;
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(scratch, ec);
        log_error(std::string("Nie moge zapisac ") + path.string() + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace

// For example, the three bytes a, newline, b become four: a, backslash, n, b. A doubled backslash
// keeps a literal backslash from being read as an escape.
std::string escape_line(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescape_line(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

fs::path PostingIntent::path_for(int station, std::string_view id) {
    char nn[8];
    // Only the last two digits of the station go into the name, so every name begins with the
    // seven characters "postNN_". intent_files cuts that prefix off to sort.
    std::snprintf(nn, sizeof nn, "%02d", station % 100);
    return rob_folder() / ("post" + std::string(nn) + "_" + std::string(id) + ".int");
}

PostingIntent::PostingIntent(pf::LockFile file, fs::path path) : file_(std::move(file)), path_(std::move(path)) {}

PostingIntent::~PostingIntent() = default;

std::unique_ptr<PostingIntent> PostingIntent::create(int station, const IntentHead& head, std::string_view body) {
    const fs::path path = path_for(station, head.id);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::optional<pf::LockFile> f = write_locked(path, whole_text(head, body));
    if (!f) return nullptr;
    return std::unique_ptr<PostingIntent>(new PostingIntent(std::move(*f), path));
}

bool PostingIntent::replace(const IntentHead& head, std::string_view body) {
    std::optional<pf::LockFile> f = write_locked(path_, whole_text(head, body));
    if (!f) return false;
    file_ = std::move(*f);  // the old handle closes after the new one holds the name and its lock
    return true;
}

// A second call does nothing. A failed delete is not reported, and removed_ is set either way.
void PostingIntent::remove() {
    if (removed_) return;
    std::error_code ec;
    fs::remove(path_, ec);
    sync_folder(path_.parent_path());
    removed_ = true;
}

std::optional<std::pair<IntentHead, std::string>> PostingIntent::read(const fs::path& path) {
    std::string text;
    try {
        pf::LockFile f(path, pf::LockFile::Access::ReadOnly);
        const uint64_t size = f.size();
        if (size > (64u << 20)) return std::nullopt;
        text.resize(size);
        f.read_exact(text.data(), size, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A torn write fails one of these checks: the magic, a last "end " that starts a line, and its
    // checksum.
    if (text.rfind(kMagic, 0) != 0) return std::nullopt;
    const std::size_t end = text.rfind("end ");
    if (end == std::string::npos || (end > 0 && text[end - 1] != '\n')) return std::nullopt;
    // After "end " there must be exactly the 16 hex digits and a newline, so any byte after the
    // end line also rejects the file.
    const std::string sum = text.substr(end + 4);
    if (sum != checksum(std::string_view(text).substr(0, end)) + "\n") return std::nullopt;
    IntentHead head;
    std::size_t at = kMagic.size();
    // Reads the next head line, which must begin with name= and end before the end line. The
    // cursor at moves past the line only on success.
    auto next = [&](std::string_view name, std::string& into) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos || nl > end) return false;
        const std::string_view line = std::string_view(text).substr(at, nl - at);
        if (line.rfind(std::string(name) + "=", 0) != 0) return false;
        into = unescape_line(line.substr(name.size() + 1));
        at = nl + 1;
        return true;
    };
    if (!next("id", head.id) || !next("state", head.state) || !next("period", head.period) ||
        !next("entry", head.entry))
        return std::nullopt;
    return std::make_pair(head, text.substr(at, end - at));
}

std::unique_ptr<PostingIntent> PostingIntent::adopt(const fs::path& path) {
    try {
        pf::LockFile f(path, pf::LockFile::Access::ReadWrite);
        // Failing here means a live copy still holds its plan, so nullptr leaves the file alone.
        if (!f.try_lock(0, 1, pf::LockKind::Exclusive)) return nullptr;
        if (!f.names(path)) return nullptr;  // removed (or replaced) while we opened it
        return std::unique_ptr<PostingIntent>(new PostingIntent(std::move(f), path));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::vector<fs::path> intent_files() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(rob_folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("post", 0) == 0 && name.size() > 4 && it->path().extension() == ".int") out.push_back(it->path());
    }
    // Oldest plan first: the id after the station sorts by time.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        // substr(7) drops "postNN_" and compares the ids as text.
        return a.filename().string().substr(7) < b.filename().string().substr(7);
    });
    return out;
}

bool intents_pending() { return !intent_files().empty(); }

// Matches by the file table_file resolves for each name, not by the text. Intent files that fail
// read are skipped.
std::optional<std::string> claiming_intent_id(std::string_view entry) {
    for (const fs::path& p : intent_files()) {
        const auto read = PostingIntent::read(p);
        if (read && !read->first.entry.empty() && table_file(read->first.entry) == table_file(entry))
            return read->first.id;
    }
    return std::nullopt;
}

// The statics make the counter per process: it restarts at 000 in each new millisecond. Example:
// station 3, ms 1700000000000, second id in that millisecond gives "031700000000000001".
std::string new_plan_id(int station) {
    static long long last_ms = 0;
    static int counter = 0;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    counter = ms == last_ms ? counter + 1 : 0;
    last_ms = ms;
    char out[32];
    std::snprintf(out, sizeof out, "%02d%013lld%03d", station % 100, ms, counter % 1000);
    return out;
}

}  // namespace sklad
