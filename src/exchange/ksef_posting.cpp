/*
 * Moves posted invoices of reported kinds into the on-disk KSeF queue and brings the results back
 * into the books. queue_invoice marks the dowod header with KSEF_TN, builds the FA(3) XML, and
 * adds or replaces the entry under a period|kind|number key; ksef_catch_up re-queues marked
 * headers that still lack a KSeF number. ksef_send_pass sends due entries with this computer's
 * settings. store_ksef_numbers then writes each accepted number into its period's header and
 * copies the UPO, marking the entry filed only when both succeeded.
 */
#include "exchange/ksef_posting.h"

#include <cctype>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "documents/numbering.h"
#include "exchange/fa3_document.h"
#include "exchange/ksef_config.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"

namespace sklad::exchange {

namespace fs = std::filesystem;
using platform::text::trim;

namespace {

// This is the XML's creation moment; same_invoice ignores it, so re-queuing an unchanged invoice
// is detected as Unchanged.
std::string utc_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Eight-character numbers are kept as given and others are normalised through nrd8, so keys match
// however the number was passed.
std::string number8(std::string_view nrd) { return nrd.size() == 8 ? std::string(nrd) : nrd8(nrd_value(nrd)); }

std::string safe_name(std::string_view s) {
    std::string out;
    for (char c : trim(s)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// The firm's NIP from `firma`, "" when it has none.
std::string firm_nip() {
    // Keeps only the digits of the REGON field and accepts exactly ten. "123-456-78-90" gives
    // "1234567890"; nine digits give "".
    if (SELECT("firma") == 0) return "";
    SelectedArea back;
    DBSELECTAREA("firma");
    std::string d;
    if (FIELDPOS("REGON") > 0)
        for (char c : field_text("REGON"))
            if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d.size() == 10 ? d : "";
}

// Whether two FA(3) texts are the same invoice: equal but for the moment each was written.
bool same_invoice(const std::string& a, const std::string& b) {
    auto without_moment = [](std::string x) {
        const auto from = x.find("<DataWytworzeniaFa>"), to = x.find("</DataWytworzeniaFa>");
        // Erases from the opening tag up to, but not including, the closing tag. Both texts get
        // the same cut, so only the moment's value is ignored.
        if (from != std::string::npos && to != std::string::npos) x.erase(from, to - from);
        return x;
    };
    return without_moment(a) == without_moment(b);
}

// Sets the header's KSEF_TN "T" when it is not yet; `dowod` is positioned on it.
void mark_header() {
    if (FIELDPOS("KSEF_TN") == 0 || field_text("KSEF_TN") == "T") return;
    // When the lock is not obtained the header stays unmarked and only a log line is written;
    // queue_invoice still goes on to queue the invoice.
    if (!REC_LOCK(10)) {
        log_error("KSeF: the mark of " + field_text("RD") + field_text("NRD") + " not written: the record is busy");
        return;
    }
    FIELDPUT("KSEF_TN", Value(std::string("T")));
    DBCOMMIT();
    DBUNLOCK();
}

// Runs `work` with the headers of period `hh` selected: the open `dowod` for the open period;
// another period's (an invoice sent after the month close) opened apart for the moment, by its
// first order (kind and number). False when that period's headers cannot be opened.
bool with_period_headers(const std::string& hh, const std::function<void()>& work) {
    // For the open period, the current dowod area is used as it is, and its record position is
    // restored after work.
    if (hh == HH) {
        DBSELECTAREA("dowod");
        const long at = RECNO();
        work();
        DBSELECTAREA("dowod");
        DBGOTO(at);
        return true;
    }
    const CatalogueTable& t = catalogue_tables("dowod");
    const std::string path = table_path(t, hh);
    if (hh.empty() || !table_exists(path)) return false;
    DBSELECTAREA(0);
    try {
        if (!NET_USE(path, "dowod_ksef", false, 1)) return false;
        const std::vector<IndexFile> orders = t.indexes(DBSTRUCT());
        // Another period's table is opened as dowod_ksef with only its first index, which work's
        // DBSEEK then uses. An empty hh, a missing table or index, or a failed open returns false.
        if (orders.empty() || !table_exists(index_path(t, orders.front(), hh), ".ntx")) {
            DBCLOSEAREA();
            return false;
        }
        ORDLISTADD(index_path(t, orders.front(), hh));
        work();
    } catch (const std::exception& e) {
        log_error("KSeF: the headers of " + hh + " could not be read: " + e.what());
        DBCLOSEAREA();
        return false;
    }
    DBCLOSEAREA();
    return true;
}

}  // namespace

fs::path ksef_queue_folder() { return host_path("KSEF"); }

// store_ksef_numbers splits the key back at its first and last '|', so the period and the number
// must not contain one.
std::string document_key(std::string_view hh, std::string_view rd, std::string_view nrd) {
    return std::string(hh) + "|" + kind_code(rd) + "|" + number8(nrd);
}

fs::path upo_file(std::string_view hh, std::string_view rd, std::string_view nrd) {
    // The UPO is stored beside that period's data; characters other than letters and digits in the
    // kind and number become '_'.
    return host_path(std::string(hh) + "\\KSEF") / (safe_name(rd) + "-" + safe_name(nrd) + ".upo.xml");
}

bool ksef_reported_kind(std::string_view rd) {
    if (J_KSEF != "T" || SELECT("slow") == 0) return false;
    SelectedArea back;
    DBSELECTAREA("slow");
    const long at = RECNO();
    // True only when J_KSEF is "T", the slow table is open, and the kind's record has KSEF_TN "T";
    // the record position is restored either way.
    const bool yes = DBSEEK(Value(kind_code(rd))) && FIELDPOS("KSEF_TN") > 0 && field_text("KSEF_TN") == "T";
    DBGOTO(at);
    return yes;
}

Queued queue_invoice(std::string_view rd_in, std::string_view nrd_in) {
    const std::string rd = kind_code(rd_in), nrd = number8(nrd_in);
    try {
        std::string document;
        {
            SelectedArea back;
            if (SELECT("dowod") == 0) return Queued::Failed;
            DBSELECTAREA("dowod");
            const long at = RECNO();
            if (!DBSEEK(Value(rd + nrd))) {
                DBGOTO(at);
                return Queued::Failed;
            }
            mark_header();
            Kind k;
            if (auto found = find_kind(rd)) k = *found;
            else k.rd = rd;
            // document is the printed number used to name the queue entry. An unknown kind still
            // gets one, with only rd set.
            document = printed_number(k, nrd, FD("DATA"));
            DBGOTO(at);
        }
        KsefQueue queue(ksef_queue_folder());
        const std::string key = document_key(HH, rd, nrd);
        const std::string xml = fa3_xml(fa3_of_document(rd, nrd), utc_now());
        // If the key is already queued, XML equal apart from its moment gives Unchanged. Otherwise
        // replace_unsent decides between Replaced and Frozen, and Frozen sends the operator to a
        // correcting invoice.
        if (const auto queued = queue.find_key(key)) {
            if (same_invoice(queue.xml(queued->id), xml)) return Queued::Unchanged;
            return queue.replace_unsent(queued->id, xml) ? Queued::Replaced : Queued::Frozen;
        }
        queue.add(document, xml, key);
        return Queued::Added;
    } catch (const std::exception& e) {
        // The mark stays on the header: the catch-up at the next start tries again.
        log_error("KSeF: " + rd + nrd + " not queued: " + e.what());
        return Queued::Failed;
    }
}

void queue_posted_invoice(std::string_view rd, std::string_view nrd) {
    if (!ksef_reported_kind(rd)) return;
    // Failed and Frozen end here with a message. Added, Replaced and Unchanged go on to a quick
    // send when this computer holds the firm's token.
    switch (queue_invoice(rd, nrd)) {
        case Queued::Failed: _OKNO_("KSeF: faktury nie dodano do kolejki (bledy.txt)", 2); return;
        case Queued::Frozen: _OKNO_("Faktura jest juz w KSeF - zmiane wykaz faktura korygujaca", 3); return;
        default: break;
    }
    if (!ksef_configured()) return;  // another computer of the firm sends it
    const ScreenImage screen = SAVESCREEN();
    _OKNO_("Wysylanie do KSeF ...", "...");
    const QueuePass p = ksef_send_pass(true);
    RESTSCREEN(screen);
    if (p.deferred > 0) _OKNO_("KSeF: faktura czeka w kolejce na wysylke", 2);
    else if (p.rejected > 0) _OKNO_("KSeF odrzucil fakture - patrz kolejka KSeF", 3);
}

int ksef_catch_up() {
    if (J_KSEF != "T" || SELECT("dowod") == 0) return 0;
    std::vector<std::pair<std::string, std::string>> marked;
    {
        SelectedArea back;
        DBSELECTAREA("dowod");
        if (FIELDPOS("KSEF_TN") == 0 || FIELDPOS("KSEF") == 0) return 0;
        const long at = RECNO();
        // Scans every header of the open dowod for KSEF_TN "T" with an empty KSEF. Keys use HH, so
        // only the open period is caught up.
        for (DBGOTOP(); !EOF(); DBSKIP())
            if (field_text("KSEF_TN") == "T" && trim(field_text("KSEF")).empty()) marked.emplace_back(field_text("RD"), field_text("NRD"));
        DBGOTO(at);
    }
    if (marked.empty()) return 0;
    int added = 0;
    try {
        KsefQueue queue(ksef_queue_folder());
        std::set<std::string> queued;
        for (const QueueEntry& e : queue.list()) queued.insert(e.key);
        // Keys already in the queue are skipped, so catch-up never replaces an entry; only fresh
        // additions are counted.
        for (const auto& [rd, nrd] : marked)
            if (!queued.count(document_key(HH, rd, nrd)) && queue_invoice(rd, nrd) == Queued::Added) ++added;
    } catch (const std::exception& e) {
        log_error(std::string("KSeF: the queue could not be read: ") + e.what());
    }
    return added;
}

bool ksef_configured() {
    const std::string nip = firm_nip();
    return !nip.empty() && read_ksef_settings(nip).has_value();
}

void ksef_at_start() {
    if (J_KSEF != "T") return;
    ksef_catch_up();
    if (!ksef_configured()) return;
    // Only invoices due now reach the network; the operator is told why the start waits.
    bool due = false;
    try {
        const long long now = static_cast<long long>(std::time(nullptr));
        // An entry is due when it is Waiting with next_try at or before now. A start with nothing
        // due sends nothing and shows no message.
        for (const QueueEntry& e : KsefQueue(ksef_queue_folder()).list()) due |= e.state == QueueState::Waiting && e.next_try <= now;
    } catch (const std::exception& e) {
        log_error(std::string("KSeF: the queue could not be read: ") + e.what());
        return;
    }
    if (!due) return;
    const ScreenImage screen = SAVESCREEN();
    _OKNO_("Wysylanie do KSeF ...", "...");
    ksef_send_pass(true);
    RESTSCREEN(screen);
}

QueuePass ksef_send_pass(bool quick, bool at_once) {
    QueuePass pass;
    const std::string nip = firm_nip();
    if (nip.empty()) return pass;
    auto settings = read_ksef_settings(nip);
    if (!settings) return pass;
    // Quick mode allows 5 s per request and 10 polls 500 ms apart, so each status wait sleeps at
    // most about 4.5 s.
    if (quick) {
        settings->timeout = std::chrono::milliseconds(5000);
        settings->poll_interval = std::chrono::milliseconds(500);
        settings->poll_attempts = 10;
    }
    try {
        KsefQueue queue(ksef_queue_folder());
        pass = queue.send_due(*settings, static_cast<long long>(std::time(nullptr)), at_once);
        // Numbers are filed right after sending, so headers get them in the same pass. A throw
        // from either call is logged, and pass is returned as it stood.
        store_ksef_numbers(queue);
    } catch (const std::exception& e) {
        log_error(std::string("KSeF: sending pass: ") + e.what());
    }
    return pass;
}

int store_ksef_numbers(KsefQueue& queue) {
    if (SELECT("dowod") == 0) return 0;
    int filed = 0;
    queue.as_sender([&] {
        SelectedArea back;
        for (const QueueEntry& e : queue.list()) {
            if (e.state != QueueState::Sent || e.filed || e.ksef_number.empty()) continue;
            // Entries whose key lacks two separate bars are skipped.
            const auto bar1 = e.key.find('|'), bar2 = e.key.rfind('|');
            if (bar1 == std::string::npos || bar2 == bar1) continue;
            const std::string hh = e.key.substr(0, bar1), rd = e.key.substr(bar1 + 1, bar2 - bar1 - 1), nrd = e.key.substr(bar2 + 1);
            bool stored = false;
            with_period_headers(hh, [&] {
                if (!DBSEEK(Value(rd + nrd))) return;
                // KSEF is written only when it differs. A header that is found with the field
                // absent or already equal still counts as stored.
                if (FIELDPOS("KSEF") > 0 && trim(field_text("KSEF")) != e.ksef_number) {
                    if (!REC_LOCK(10)) return;  // busy: the next pass files it
                    FIELDPUT("KSEF", Value(e.ksef_number));
                    DBCOMMIT();
                    DBUNLOCK();
                }
                stored = true;
            });
            if (!stored) continue;
            std::error_code ec;
            // With no UPO the entry is filed anyway. With one, a failed copy leaves the entry
            // unfiled for the next pass; only the copy's error counts, because copy_file resets ec
            // on success.
            if (fs::exists(queue.upo_path(e.id))) {
                const fs::path to = upo_file(hh, rd, nrd);
                fs::create_directories(to.parent_path(), ec);
                fs::copy_file(queue.upo_path(e.id), to, fs::copy_options::overwrite_existing, ec);
                if (ec) {
                    log_error("KSeF: UPO of " + e.document + " not stored: " + ec.message());
                    continue;
                }
            }
            queue.mark_filed(e.id);
            ++filed;
        }
    });
    return filed;
}

}  // namespace sklad::exchange
