// The power-loss layer of power_loss.h: these definitions take the place of the C library's for
// every call in this runner, the engine's included, and pass on to the library's own.
#include "power_loss.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

template <class F>
F library(const char* name) {
    // RTLD_NEXT finds the next definition after this object, which is the C library's. This file
    // defines the same names, and a plain call would recurse into itself.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

ssize_t real_pwrite(int fd, const void* buf, size_t n, off_t at) {
    // Each real_* wrapper looks its function up once, into a function-local static. The layer uses
    // them for pass-through calls and for its own writes, which must not be counted or tracked.
    static auto f = library<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return f(fd, buf, n, at);
}
ssize_t real_write(int fd, const void* buf, size_t n) {
    static auto f = library<ssize_t (*)(int, const void*, size_t)>("write");
    return f(fd, buf, n);
}
int real_ftruncate(int fd, off_t n) {
    static auto f = library<int (*)(int, off_t)>("ftruncate");
    return f(fd, n);
}
int real_fsync(int fd) {
    static auto f = library<int (*)(int)>("fsync");
    return f(fd);
}
int real_fdatasync(int fd) {
    static auto f = library<int (*)(int)>("fdatasync");
    return f(fd);
}
int real_rename(const char* from, const char* to) {
    static auto f = library<int (*)(const char*, const char*)>("rename");
    return f(from, to);
}

struct Change {
    // seq is the global change counter at the time of the change. It is shared by all files and
    // renames, so cut() can order every unsynced change across files.
    std::size_t seq = 0;
    bool truncate = false;
    off_t at = 0;  // offset of a write, length of a truncation
    std::string bytes;
};

struct File {
    int fd = -1;         // our own descriptor: the engine's may be closed by the time of the cut
    // synced with changes applied in order gives what the file currently holds.
    std::string synced;  // what the disk holds for sure
    std::vector<Change> changes;
};

struct Rename {
    std::size_t seq = 0;
    std::string from, to, backup;  // backup: a link to what `to` named before, or empty
};

// active is set by watch(). dead is set by cut(), after which alive() refuses every change.
struct State {
    bool active = false;
    bool dead = false;
    bool was_cut = false;
    std::string folder;
    // Files are keyed by device and inode, so descriptors opened on the same file by different
    // paths share one entry.
    std::map<std::pair<dev_t, ino_t>, File> files;
    std::vector<Rename> renames;
    std::size_t changes = 0;
    std::size_t cut_at = 0;
    std::function<bool(std::size_t)> cut_keep;
};

State& state() {
    static State s;
    return s;
}

std::string path_of(int fd) {
    char link[64], buf[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, buf, sizeof buf);
    // The result is empty when readlink fails. The length n is used because readlink does not add
    // a terminating NUL.
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

bool inside(const std::string& path) {
    const std::string& folder = state().folder;
    // The path must lie strictly below folder: "/t/d/x" is inside "/t/d", but "/t/dx" and "/t/d"
    // itself are not.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string read_all(int fd) {
    std::string out;
    char buf[65536];
    for (off_t at = 0;; at += 65536) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        // Reading stops at end of file (0) or on an error (-1).
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

// The watched file behind `fd`, or nullptr.
File* tracked(int fd) {
    State& s = state();
    if (!s.active) return nullptr;
    // Non-regular files are not tracked, and neither are files outside the folder. Their calls
    // pass straight through.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (auto it = s.files.find(key); it != s.files.end()) return &it->second;
    if (!inside(path_of(fd))) return nullptr;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    File f;
    // The file gets its own descriptor through the /proc link, and its current content is taken as
    // synced. Whatever it held before its first tracked change therefore counts as on disk.
    f.fd = ::open(link, O_RDWR | O_CLOEXEC);
    f.synced = read_all(f.fd);
    return &s.files.emplace(key, std::move(f)).first->second;
}

// Counts a change; false when the power is off (the change goes nowhere).
bool alive() {
    State& s = state();
    if (s.dead) return false;
    // The counter is bumped first. When it reaches cut_at, the cut happens before the change is
    // made, so change n itself is lost: with cut_at(1), the first change never lands.
    if (++s.changes == s.cut_at) power_loss::cut(s.cut_keep);
    return !s.dead;
}

void apply(std::string& content, const Change& c) {
    if (c.truncate) {
        content.resize(std::size_t(c.at), '\0');
        return;
    }
    const std::size_t end = std::size_t(c.at) + c.bytes.size();
    // A write past the end fills the gap with zeros. For example, 10 bytes of content and a 4-byte
    // write at offset 20 give 24 bytes, with bytes 10 to 19 zero.
    if (content.size() < end) content.resize(end, '\0');
    content.replace(std::size_t(c.at), c.bytes.size(), c.bytes);
}

void synced(File& f) {
    // The pending changes are folded into synced in the order they were made, then dropped.
    for (const Change& c : f.changes) apply(f.synced, c);
    f.changes.clear();
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    File* f = tracked(fd);
    if (!f) return real_pwrite(fd, buf, n, at);
    // Once the power is off, the full length is reported as written, so the engine carries on as
    // if nothing happened.
    if (!alive()) return ssize_t(n);
    const ssize_t done = real_pwrite(fd, buf, n, at);
    // Only the bytes actually written are recorded, at their offset.
    if (done > 0) f->changes.push_back({state().changes, false, at, std::string(static_cast<const char*>(buf), std::size_t(done))});
    return done;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) { return pwrite(fd, buf, n, at); }

ssize_t write(int fd, const void* buf, size_t n) {
    File* f = tracked(fd);
    if (!f) return real_write(fd, buf, n);
    if (!alive()) return ssize_t(n);
    // The offset is taken from the descriptor's position before the write.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t done = real_write(fd, buf, n);
    if (done > 0) f->changes.push_back({state().changes, false, at, std::string(static_cast<const char*>(buf), std::size_t(done))});
    return done;
}

int ftruncate(int fd, off_t length) {
    File* f = tracked(fd);
    if (!f) return real_ftruncate(fd, length);
    // A truncation is reported as succeeding after the cut.
    if (!alive()) return 0;
    const int rc = real_ftruncate(fd, length);
    if (rc == 0) f->changes.push_back({state().changes, true, length, {}});
    return rc;
}

int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

// A sync counts as a change like any other. Syncing a directory in the watched folder makes the
// renames into it durable. Syncing a tracked file folds its changes into synced.
static int sync_call(int fd, int (*real)(int)) {
    State& s = state();
    if (!s.active) return real(fd);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        const std::string dir = path_of(fd);
        if (dir != s.folder && !inside(dir)) return real(fd);
        if (!alive()) return 0;
        // Renames into this folder are on disk now.
        for (auto it = s.renames.begin(); it != s.renames.end();) {
            // Only renames whose target sits directly in the synced directory are settled. Their
            // backups are no longer needed.
            if (std::filesystem::path(it->to).parent_path() == dir) {
                if (!it->backup.empty()) ::unlink(it->backup.c_str());
                it = s.renames.erase(it);
            } else {
                ++it;
            }
        }
        return real(fd);
    }
    File* f = tracked(fd);
    if (!f) return real(fd);
    if (!alive()) return 0;
    synced(*f);
    return real(fd);
}

int fsync(int fd) { return sync_call(fd, real_fsync); }
int fdatasync(int fd) { return sync_call(fd, real_fdatasync); }

int rename(const char* from, const char* to) {
    State& s = state();
    const std::string target = std::filesystem::absolute(to).lexically_normal().string();
    if (!s.active || !inside(target)) return real_rename(from, to);
    if (!alive()) return 0;
    // Both paths are stored absolute and normalised, so cut() can undo the rename from any working
    // directory.
    Rename r{s.changes, std::filesystem::absolute(from).lexically_normal().string(), target, {}};
    if (::access(to, F_OK) == 0) {
        // The counter in the name keeps each backup link distinct. If link fails, backup stays
        // empty and cut() cannot bring back the old target.
        r.backup = target + ".before-power-cut-" + std::to_string(s.changes);
        if (::link(to, r.backup.c_str()) != 0) r.backup.clear();
    }
    const int rc = real_rename(from, to);
    if (rc == 0) s.renames.push_back(std::move(r));
    return rc;
}

}  // extern "C"

namespace power_loss {

void watch(const std::filesystem::path& folder) {
    // Any earlier tracking is dropped first.
    restore();
    State& s = state();
    // Trailing slashes are stripped, so "/tmp/x/" becomes "/tmp/x" and inside() compares against
    // the bare folder.
    s.folder = std::filesystem::absolute(folder).lexically_normal().string();
    while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
    s.active = true;
}

std::size_t changes() { return state().changes; }

void cut_at(std::size_t n, std::function<bool(std::size_t)> keep) {
    state().cut_at = n;
    state().cut_keep = std::move(keep);
}

bool was_cut() { return state().was_cut; }

void cut(const std::function<bool(std::size_t)>& keep) {
    State& s = state();
    if (!s.active || s.dead) return;
    // Number the unsynced changes in the order they were made; `keep` chooses among them.
    std::vector<std::size_t> seqs;
    for (auto& [key, f] : s.files)
        for (const Change& c : f.changes) seqs.push_back(c.seq);
    for (const Rename& r : s.renames) seqs.push_back(r.seq);
    // The sorted seqs give each unsynced change its index i. kept() maps a seq back to i with
    // lower_bound, and with no keep function nothing survives.
    std::sort(seqs.begin(), seqs.end());
    auto kept = [&](std::size_t seq) {
        const auto i = std::size_t(std::lower_bound(seqs.begin(), seqs.end(), seq) - seqs.begin());
        return keep && keep(i);
    };
    // Renames are undone newest first, so chained renames unwind in reverse. A kept rename stays,
    // and only its backup link is removed.
    for (auto it = s.renames.rbegin(); it != s.renames.rend(); ++it) {
        if (kept(it->seq)) {
            if (!it->backup.empty()) ::unlink(it->backup.c_str());
            continue;
        }
        real_rename(it->to.c_str(), it->from.c_str());
        if (!it->backup.empty()) real_rename(it->backup.c_str(), it->to.c_str());
    }
    s.renames.clear();
    for (auto& [key, f] : s.files) {
        std::string content = f.synced;
        for (const Change& c : f.changes)
            if (kept(c.seq)) apply(content, c);
        // Each file is rewritten whole through the layer's own descriptor as synced plus the kept
        // changes. Truncating first removes bytes beyond the new length.
        real_ftruncate(f.fd, off_t(content.size()));
        if (!content.empty()) real_pwrite(f.fd, content.data(), content.size(), 0);
        f.changes.clear();
        f.synced = std::move(content);
    }
    // dead makes alive() refuse every later change until restore().
    s.dead = true;
    s.was_cut = true;
}

void restore() {
    State& s = state();
    // Restoring closes the layer's own descriptors, removes any backup links still pending, and
    // resets every field, dead and was_cut included.
    for (auto& [key, f] : s.files) ::close(f.fd);
    for (const Rename& r : s.renames)
        if (!r.backup.empty()) ::unlink(r.backup.c_str());
    s = State();
}

}  // namespace power_loss
