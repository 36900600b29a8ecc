#include "documents/posting_apply.h"

#include <filesystem>

#include "contractors/ledger.h"
#include "contractors/ledger_locks.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "data/posting_intent.h"
#include "documents/posting_locks.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "session/program.h"
#include "ui/dialogs.h"

namespace sklad {

namespace fs = std::filesystem;
using platform::text::trim;

namespace {

PostingStepHook& hook() {
    static PostingStepHook h;
    return h;
}

void put_fields(const FieldValues& values) {
    for (const auto& [name, value] : values)
        if (FIELDPOS(name) > 0) FIELDPUT(name, value);
}

// Positions `alias` on the live record of `key` (see PutStep); false when there is none.
bool find_live(const std::string& alias, const std::string& key) {
    DBSELECTAREA(alias);
    ORDSETFOCUS(1);
    if (alias == "dowod") {
        const std::string k = key.substr(0, 11);
        for (bool f = DBSEEK(Value(k)); f && !EOF() && field_text("RD") + field_text("NRD") == k; DBSKIP())
            if (!DELETED()) return true;
        return false;
    }
    if (alias == "dow") return DBSEEK(Value(key)) && !DELETED();
    // fa_N: the document's entry with the contractor (KTO+ODB after RD+NRD), warehouse other than 0
    const std::string k = key.substr(0, 11), who = key.substr(11);
    for (bool f = DBSEEK(Value(k)); f && !EOF() && field_text("RD") + field_text("NRD") == k; DBSKIP())
        if (!DELETED() && field_text("KTO") + field_text("ODB") == who && field_text("MAG") != "0") return true;
    return false;
}

// Erased only when no copy holds it (a restarted copy of the same station has a new one there).
// A header or line found live is written under its record lock, kept with the others: a line of a
// note taken back, or a record a dead copy had written before it died. Only a copy reading it for a
// moment can hold it, so a refusal leaves the plan for the next start.
void lock_found(const std::string& alias) {
    if (alias == "fa_N") return;  // the ledger's table lock covers it
    if (!REC_LOCK(15, true)) throw std::runtime_error(alias + " record busy");
}

// A copy killed between appending a record and writing it leaves a live record with a blank
// kind and number (its key blank too, so it sorts first). A live copy's new record is locked by
// it; one nobody holds is a dead copy's and is deleted.
void delete_blank_records(const std::string& alias) {
    DBSELECTAREA(alias);
    ORDSETFOCUS(1);
    std::vector<long> blank;
    for (bool f = DBSEEK(Value(std::string(11, ' '))); f && !EOF() && trim(field_text("RD") + field_text("NRD")).empty();
         DBSKIP())
        blank.push_back(RECNO());
    for (long r : blank) {
        DBGOTO(r);
        if (DELETED() || !trim(field_text("RD") + field_text("NRD")).empty() || !RLOCK(true)) continue;
        DBDELETE();
        log_error("Pusty rekord " + alias + " " + std::to_string(r) + " po przerwanym zapisie - usuniety");
    }
}

void erase_table(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(table_file(path, ".dbf"), ec)) return;
    {
        SelectedArea back;
        DBSELECTAREA(0);
        try {
            if (!DBUSEAREA(false, path, "wpis_po", false)) return;
            DBCLOSEAREA();
        } catch (const std::exception&) {
            return;
        }
    }
    fs::remove(table_file(path, ".dbf"), ec);
    fs::remove(table_file(path, ".ntx"), ec);
}

// The entry table of a dead copy: where it was, or where the catalogue opening moved it aside.
void erase_dead_entry(const Plan& plan) {
    if (!plan.entry.empty()) {
        erase_table(plan.entry);
        std::string header = plan.entry;
        const auto slash = header.find_last_of("\\/");
        const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
        if (at < header.size() && (header[at] == 'd' || header[at] == 'D')) {
            header[at] = 'h';
            erase_table(header);
        }
    }
    erase_table("rob\\post_" + plan.id);
    erase_table("rob\\posth_" + plan.id);
}

}  // namespace

void posting_step_hook(PostingStepHook h) { hook() = std::move(h); }
void posting_step(std::string_view step) {
    if (hook()) hook()(step);
}

void apply_plan(const Plan& plan, PostingLocks& locks, bool recovering) {
    SelectedArea back;
    if (recovering)
        for (const char* alias : {"dowod", "dow"}) delete_blank_records(alias);
    if (plan.counter) {
        posting_step("counter");
        DBSELECTAREA("slow");
        ORDSETFOCUS(1);
        if (DBSEEK(Value(kind_code(plan.counter->rd))) && field_number("NRD").to_int() < plan.counter->to) {
            FIELDPUT("NRD", Decimal(plan.counter->to));
            DBCOMMIT();
        }
    }
    for (const DeleteStep& d : plan.deletes) {
        posting_step("delete");
        if (!find_live(d.alias, d.key)) continue;
        lock_found(d.alias);
        put_fields(d.values);
        DBDELETE();
    }
    for (const PutStep& p : plan.puts) {
        posting_step(p.alias == "dowod" ? "header" : p.alias == "dow" ? "line" : "entry");
        if (find_live(p.alias, p.key)) {
            lock_found(p.alias);
        } else {
            DBSELECTAREA(p.alias);
            // Only the append lock can still be busy: another copy appending a moment.
            if (!ADD_REC(55)) {
                log_error("Zapis " + p.alias + " " + p.key + " nieudany - dokonczy go nastepne uruchomienie");
                throw std::runtime_error("append refused");
            }
        }
        put_fields(p.values);
    }
    for (const CardStep& c : plan.cards) {
        posting_step("card");
        DBSELECTAREA("as");
        ORDSETFOCUS(1);
        if (!DBSEEK(Value(c.mag + c.indeks))) {
            log_error("Brak kartoteki " + c.mag + " " + trim(c.indeks) + " przy zapisie " + plan.id);
            continue;
        }
        const bool stamped = FIELDPOS("POST_ID") > 0;
        if (stamped && trim(field_text("POST_ID")) == plan.id) continue;
        FIELDPUT("ILOSC", field_number("ILOSC") + c.d_ilosc);
        FIELDPUT("B_P_I", field_number("B_P_I") + c.d_b_p_i);
        FIELDPUT("B_R_I", field_number("B_R_I") + c.d_b_r_i);
        if (FIELDPOS("B_R_I_SD") > 0) FIELDPUT("B_R_I_SD", field_number("B_R_I_SD") + c.d_b_r_i_sd);
        FIELDPUT("REZERWA0", field_number("REZERWA0") + c.d_rezerwa0);
        put_fields(c.set);
        if (stamped) FIELDPUT("POST_ID", plan.id);
    }
    if (plan.contractor && locks.ledger()) {
        posting_step("contractor");
        if (recovering) {
            const auto [wn, ma] = open_sums(plan.contractor->kto, plan.contractor->odb);
            locks.ledger()->set_totals(wn, ma);
        } else {
            locks.ledger()->add_to_totals(plan.contractor->d_obwn, plan.contractor->d_obma);
        }
    }
    posting_step("committed");
    DBCOMMITALL();
    posting_step("entry-cleared");
    if (recovering) {
        erase_dead_entry(plan);
    } else if (!plan.entry.empty() && SELECT("dd") != 0) {
        DBSELECTAREA("dd");
        __DBZAP();
        DBCOMMIT();
    }
}

bool orphan_waiting() {
    for (const fs::path& p : intent_files()) {
        if (!PostingIntent::adopt(p)) continue;  // its copy is alive
        const auto read = PostingIntent::read(p);
        // A torn file is removed by the finishing; a plan of another period is not this one's to finish.
        if (!read || (read->first.period == HH && read->first.state == "POST" && plan_from_text(read->second)))
            return true;
    }
    return false;
}

int finish_postings(bool quiet) {
    int finished = 0;
    for (const fs::path& path : intent_files()) {
        std::unique_ptr<PostingIntent> intent = PostingIntent::adopt(path);
        if (!intent) continue;  // its copy is alive
        const auto read = PostingIntent::read(path);
        if (!read) {
            // Torn: the copy died before the file was whole, so it wrote nothing.
            log_error("Niedokonczony zapis bez tresci - usuniety: " + path.filename().string());
            intent->remove();
            continue;
        }
        if (read->first.period != HH) {
            log_error("Niedokonczony zapis w okresie " + read->first.period);
            continue;
        }
        std::optional<Plan> plan = plan_from_text(read->second);
        if (!plan) {
            log_error("Niedokonczony zapis nieczytelny: " + path.filename().string());
            continue;
        }
        PostingLocks locks(wants_of(*plan), true);
        if (!locks.ok()) {
            log_error("Niedokonczony zapis " + plan->id + " czeka: " + locks.busy());
            continue;
        }
        if (plan->state == "POST") {
            apply_plan(*plan, locks, true);
        } else {
            log_error("Niedokonczony zapis " + plan->id + " w stanie " + plan->state + " - pozostawiony");
            continue;
        }
        posting_step("done");
        intent->remove();
        locks.release();
        ++finished;
        log_error("Dokonczylem zapis dowodu " + trim(plan->rd) + "-" + trim(plan->nrd));
        if (!quiet) _OKNO_("Dokonczylem zapis dowodu " + trim(plan->rd) + "-" + trim(plan->nrd), 3.0);
    }
    return finished;
}

}  // namespace sklad
