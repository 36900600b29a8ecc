/*
 * Keeps the firm's KSeF queue as files in one folder. Each entry is an NNNNNN.xml written once and
 * an NNNNNN.state rewritten whole through a temporary file and a rename. Adding, replacing and
 * sending each open queue.lck and take one byte of it: byte 1 serialises adding, and byte 0
 * belongs to the sender. send_due and as_sender only try byte 0, while replace_unsent waits for
 * it. send_due walks the waiting entries in id order, saves each result at once, and stops at its
 * first failure.
 */
#include "exchange/ksef_queue.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace sklad::exchange {

namespace fs = std::filesystem;
using platform::file::LockFile;
using platform::file::LockKind;
using platform::file::RegionGuard;

namespace {

// Two separate bytes, so adding an entry never waits for a sending pass.
constexpr off_t kSenderByte = 0;
constexpr off_t kAddByte = 1;

// Writes `text` to a new file beside `path`, forces it to disk and renames it over `path`.
void write_whole(const fs::path& path, const std::string& text) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        LockFile f(tmp, LockFile::Access::Create);
        // Truncating matters when a .tmp left by a stopped copy is reused: otherwise the tail of a
        // longer old text would remain after the new one.
        f.truncate(0);
        f.write_all(text.data(), text.size(), 0);
        f.sync();
        f.rename_over(path);
    }
}

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Values stay on one line.
std::string one_line(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}

// Any text but "sent" or "rejected", an empty one included, reads as Waiting, so the next pass
// takes the entry up.
QueueState state_of(const std::string& s) {
    return s == "sent" ? QueueState::Sent : s == "rejected" ? QueueState::Rejected : QueueState::Waiting;
}

// The id comes from the file name, not the contents. Lines without "=" and unknown keys are passed
// over, and missing keys keep the defaults. The value is everything after the first "=", so an
// error holding "=" survives whole.
std::optional<QueueEntry> load(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    QueueEntry e;
    e.id = path.stem().string();
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string k = line.substr(0, eq), v = line.substr(eq + 1);
        if (k == "document") e.document = v;
        else if (k == "state") e.state = state_of(v);
        else if (k == "attempts") e.attempts = std::atoi(v.c_str());
        else if (k == "next_try") e.next_try = std::atoll(v.c_str());
        else if (k == "error") e.error = v;
        else if (k == "ksef_number") e.ksef_number = v;
        else if (k == "session") e.session_reference = v;
        else if (k == "invoice") e.invoice_reference = v;
        else if (k == "key") e.key = v;
        else if (k == "filed") e.filed = v == "1";
    }
    return e;
}

}  // namespace

const char* queue_state_name(QueueState s) {
    switch (s) {
        case QueueState::Sent: return "sent";
        case QueueState::Rejected: return "rejected";
        default: return "waiting";
    }
}

// Example: attempts 1 gives 60 s, 2 gives 120 and 3 gives 240. At 7 the doubling reaches 3840 and
// is cut to 3600. Zero attempts also give 60.
long long KsefQueue::backoff(int attempts) {
    long long s = 60;
    for (int i = 1; i < attempts && s < 3600; ++i) s *= 2;
    return std::min(s, 3600LL);
}

KsefQueue::KsefQueue(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }

void KsefQueue::save(const QueueEntry& e) const {
    std::string s = "document=" + one_line(e.document) + "\nstate=" + queue_state_name(e.state) + "\nattempts=" + std::to_string(e.attempts) +
                    "\nnext_try=" + std::to_string(e.next_try) + "\nerror=" + one_line(e.error) + "\nksef_number=" + e.ksef_number +
                    "\nsession=" + e.session_reference + "\ninvoice=" + e.invoice_reference +
                    "\nkey=" + one_line(e.key) + "\nfiled=" + (e.filed ? "1" : "0") + "\n";
    write_whole(folder_ / (e.id + ".state"), s);
}

std::string KsefQueue::add(const std::string& document, const std::string& xml, const std::string& key) {
    LockFile lock(folder_ / "queue.lck", LockFile::Access::Create);
    // Byte 1 makes the key check and the drawing of the number one step, so two copies adding at
    // once cannot both miss a key or take the same id.
    RegionGuard guard(lock, kAddByte, 1, LockKind::Exclusive);
    if (!key.empty())
        if (auto e = find_key(key)) return e->id;
    // The new id is one past the highest six-digit prefix of any file. With 000007.xml,
    // 000007.state and 000007.upo.xml present it is 000008, and an .xml left without its .state
    // still counts.
    int last = 0;
    for (const auto& f : fs::directory_iterator(folder_)) {
        std::string name = f.path().filename().string();
        if (name.size() > 6 && std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; })) last = std::max(last, std::stoi(name.substr(0, 6)));
    }
    char id[16];
    std::snprintf(id, sizeof id, "%06d", last + 1);
    // The XML goes first: the entry exists only once its .state does, so a stop between the two
    // leaves nothing the sender would take.
    write_whole(folder_ / (std::string(id) + ".xml"), xml);
    QueueEntry e;
    e.id = id;
    e.document = document;
    e.key = key;
    save(e);
    return id;
}

std::optional<QueueEntry> KsefQueue::find_key(const std::string& key) const {
    for (auto& e : list())
        if (e.key == key) return e;
    return std::nullopt;
}

bool KsefQueue::as_sender(const std::function<void()>& work) {
    LockFile lock(folder_ / "queue.lck", LockFile::Access::Create);
    // try_lock does not wait: when another copy holds byte 0 this returns false at once and `work`
    // is not run.
    if (!lock.try_lock(kSenderByte, 1, LockKind::Exclusive)) return false;
    work();
    return true;
}

bool KsefQueue::replace_unsent(const std::string& id, const std::string& xml_text) {
    LockFile lock(folder_ / "queue.lck", LockFile::Access::Create);
    // Unlike send_due this waits, so the decision below is made on the state a running pass saved.
    RegionGuard guard(lock, kSenderByte, 1, LockKind::Exclusive);
    auto e = find(id);
    // A waiting entry with an invoice reference was handed to KSeF by a pass that stopped before
    // the verdict, so it is refused like a sent one.
    if (!e || e->state == QueueState::Sent || (e->state == QueueState::Waiting && !e->invoice_reference.empty())) return false;
    write_whole(folder_ / (id + ".xml"), xml_text);
    // Clearing the references makes the next pass send the new XML afresh instead of asking about
    // the rejected sending; attempts and error remain.
    if (e->state == QueueState::Rejected) {
        e->state = QueueState::Waiting;
        e->next_try = 0;
        e->session_reference.clear();
        e->invoice_reference.clear();
        save(*e);
    }
    return true;
}

void KsefQueue::mark_filed(const std::string& id) {
    if (auto e = find(id)) {
        e->filed = true;
        save(*e);
    }
}

// Only .state files count, so receipts (extension .xml) are left out. Ids are zero-padded, so
// sorting them as text gives the order of adding.
std::vector<QueueEntry> KsefQueue::list() const {
    std::vector<QueueEntry> out;
    for (const auto& f : fs::directory_iterator(folder_))
        if (f.path().extension() == ".state")
            if (auto e = load(f.path())) out.push_back(*e);
    std::sort(out.begin(), out.end(), [](const QueueEntry& a, const QueueEntry& b) { return a.id < b.id; });
    return out;
}

std::optional<QueueEntry> KsefQueue::find(const std::string& id) const { return load(folder_ / (id + ".state")); }

std::string KsefQueue::xml(const std::string& id) const { return read_whole(folder_ / (id + ".xml")); }

QueuePass KsefQueue::send_due(const KsefSettings& settings, long long now, bool at_once) {
    QueuePass pass;
    LockFile lock(folder_ / "queue.lck", LockFile::Access::Create);
    if (!lock.try_lock(kSenderByte, 1, LockKind::Exclusive)) {
        pass.busy = true;
        return pass;
    }
    // Read under the lock: a copy that sent before us has saved every result.
    std::vector<QueueEntry> due;
    for (auto& e : list())
        if (e.state == QueueState::Waiting) due.push_back(e);
    if (due.empty()) return pass;
    // Only the first waiting entry's back-off is checked: a failure stops the pass, so later
    // entries wait behind it.
    if (!at_once && due.front().next_try > now) {
        pass.deferred = static_cast<int>(due.size());
        return pass;
    }

    KsefClient client(settings);
    // Authentication and the session wait until something is due, then serve every entry of the
    // pass.
    bool authenticated = false;
    std::string open_session;
    for (std::size_t i = 0; i < due.size(); ++i) {
        QueueEntry& e = due[i];
        try {
            if (!authenticated) {
                client.authenticate();
                authenticated = true;
            }
            std::optional<KsefInvoiceStatus> st;
            // A copy stopped after sending: ask about that sending before sending again.
            if (!e.invoice_reference.empty()) {
                client.resume_session(e.session_reference);
                try {
                    st = client.wait_for(e.invoice_reference);
                } catch (const KsefError& err) {
                    // Only a refused question counts as "not known there": the invoice is then
                    // sent afresh below. Any other failure defers the pass.
                    if (err.kind() != KsefError::Kind::Refused) throw;
                }
            }
            if (!st) {
                if (open_session.empty()) {
                    client.open_session();
                    open_session = client.session_reference();
                }
                client.resume_session(open_session);
                std::string xml_text = xml(e.id);
                e.session_reference = open_session;
                e.invoice_reference = client.send_invoice(xml_text);
                // Saved before waiting: a copy stopping here leaves the references, and the next
                // pass asks instead of sending twice.
                save(e);
                st = client.wait_for(e.invoice_reference);
            }
            if (st->code == 200 || (st->code == 440 && !st->ksef_number.empty())) {
                // A duplicate is this very invoice sent before (by a copy that stopped): take its number.
                e.state = QueueState::Sent;
                e.ksef_number = st->ksef_number;
                e.error = st->code == 440 ? "duplicate of an earlier sending" : "";
                if (st->code == 200) {
                    try {
                        // A failed UPO download leaves the entry sent, with the reason in error.
                        write_whole(upo_path(e.id), client.upo(e.invoice_reference));
                    } catch (const KsefError& err) {
                        e.error = std::string("UPO not fetched: ") + err.what();
                    }
                }
                ++pass.sent;
            } else {
                e.state = QueueState::Rejected;
                e.error = std::to_string(st->code) + " " + st->description;
                ++pass.rejected;
            }
            e.attempts += 1;
            save(e);
        } catch (const KsefError& err) {
            // Only the ministry's verdict on the invoice rejects it; a refused request is kept
            // waiting with its reason shown, since sending it again later may well pass.
            // Nothing more goes this pass: later invoices must not overtake this one.
            e.attempts += 1;
            e.error = err.what();
            e.next_try = now + backoff(e.attempts);
            save(e);
            // Example: with five due and the third failing (i = 2), deferred is 3.
            pass.deferred = static_cast<int>(due.size() - i);
            break;
        }
    }
    if (!open_session.empty()) {
        try {
            client.resume_session(open_session);
            client.close_session();
        } catch (const KsefError&) {
            // The ministry closes a forgotten session itself after twelve hours.
        }
    }
    return pass;
}

}  // namespace sklad::exchange
