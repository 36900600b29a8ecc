// Posting the entry being edited: every lock first, then the plan built on the locked records,
// written to the workstation's intent file and forced to disk, then applied. A busy lock leaves
// everything as it was; a crash after the intent is finished by the next copy.
#include "documents/posting.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "contractors/ledger.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "data/posting_intent.h"
#include "documents/header_vars.h"
#include "documents/line_reserve.h"
#include "documents/line_write.h"
#include "documents/numbering.h"
#include "documents/posted.h"
#include "documents/posting_apply.h"
#include "documents/posting_locks.h"
#include "documents/posting_plan.h"
#include "documents/posting_rules.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/rounding.h"

namespace sklad {

using platform::Date;
using platform::text::trim;

namespace {

// Cuts or blank-fills the text to exactly n characters, so keys built from it keep a fixed width:
// pad("AB", 4) gives "AB  ", pad("ABCDE", 4) gives "ABCD".
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// One line of the entry table as it will be posted.
struct PostLine {
    FieldValues fields;  // every field of dd that dow has
    std::string mag, indeks;
    Decimal q, p, c, wartosc, podatek;
    char nb = 'N';
    Decimal reserved;  // what the line holds reserved on its card
};

// Replaces the value of the first pair called `name`, or appends the pair when none has it; the
// order of the fields is kept, so later calls override what was copied from dd.
void set_field(FieldValues& f, const std::string& name, Value v) {
    for (auto& [n, old] : f)
        if (n == name) {
            old = std::move(v);
            return;
        }
    f.emplace_back(name, std::move(v));
}

// The lines of dd with an index, in posting order (warehouse and index with J_FA_SORT on sales).
std::vector<PostLine> read_lines(const Kind& k) {
    std::vector<PostLine> out;
    std::vector<std::string> dow_fields;
    {
        // The field names of dow are gathered first; each dd line below copies only those that dd
        // also has (FIELDPOS above 0).
        TableScope dow("dow");
        for (int i = 1; i <= FCOUNT(); ++i) dow_fields.push_back(FIELDNAME(i));
    }
    TableScope dd("dd", 0);
    // A line without its own warehouse takes the first character of M_MAG, or "1" when M_MAG is
    // blank or "0"; M_MAG "2A" gives "2".
    const std::string header_mag = trim(M_MAG).empty() || M_MAG == "0" ? "1" : M_MAG.substr(0, 1);
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        // Lines with a blank index are skipped: they are not posted, not locked and not counted in
        // the totals.
        if (trim(field_text("INDEKS")).empty()) continue;
        PostLine l;
        for (const std::string& name : dow_fields)
            if (FIELDPOS(name) > 0) l.fields.emplace_back(name, FIELDGET(name));
        l.mag = trim(field_text("MAG")).empty() ? header_mag : field_text("MAG");
        // Padded to 8 so that mag + indeks matches the card key sought on as at order 1.
        l.indeks = pad(field_text("INDEKS"), 8);
        l.q = field_number("ILOSC");
        l.p = field_number("CENA");
        l.c = field_number("CENA0");
        l.wartosc = field_number("WARTOSC");
        l.podatek = field_number("PODATEK");
        const std::string nb = field_text("NB");
        // An empty or blank NB is taken as 'N'.
        l.nb = nb.empty() || nb == " " ? 'N' : nb[0];
        l.reserved = line_reserved();
        out.push_back(std::move(l));
    }
    // stable_sort keeps the entry order among lines of the same warehouse and index; this order
    // also gives the LP numbers assigned in build_post_plan.
    if (J_FA_SORT == "T" && k.sale())
        std::stable_sort(out.begin(), out.end(), [](const PostLine& a, const PostLine& b) {
            return a.mag + a.indeks < b.mag + b.indeks;
        });
    return out;
}

// A move's target card: the warehouse is the first character of the header's contractor code.
std::string move_target(const Kind& k) {
    if (!k.moves()) return {};
    const std::string t = trim(M_ODB);
    // M_ODB "3XYZ" targets warehouse "3"; a blank code gives no target, and then no target card is
    // made, locked or changed.
    return t.empty() ? std::string() : t.substr(0, 1);
}

// Cards a receipt or a move needs and does not find are made now, before any lock is taken (an
// empty card left by a posting that then stopped is harmless). False when the table was busy.
bool create_missing_cards(const Kind& k, const std::vector<PostLine>& lines) {
    // The selected area is restored on every return, the early ones included.
    SelectedArea back;
    const std::string target = move_target(k);
    for (const PostLine& l : lines) {
        std::vector<std::string> mags;
        // Receipts and KZ kinds need the line's own card; a move also needs its target card unless
        // the target is the line's own warehouse.
        if (k.receives() || k.is_class("KZ")) mags.push_back(l.mag);
        if (!target.empty() && target != l.mag) mags.push_back(target);
        for (const std::string& mag : mags) {
            DBSELECTAREA("as");
            ORDSETFOCUS(1);
            // The unlocked seek skips the file lock when the card exists; after FIL_LOCK the seek
            // is repeated, since another copy may have added the card in between.
            if (DBSEEK(Value(mag + l.indeks))) continue;
            if (!FIL_LOCK(20)) return false;
            if (!DBSEEK(Value(mag + l.indeks))) {
                // The source card of a move gives what it has; a receipt line gives its own data.
                FieldValues from;
                // For a target card the source card is sought and its fields copied into `from`
                // before ADD_REC appends the new record.
                if (mag != l.mag && DBSEEK(Value(l.mag + l.indeks)))
                    for (const char* f : {"NAZWA", "JM", "SWW", "PODATEK0", "PKWIU", "CENA0", "CENA_PZ", "ODB", "CENA",
                                          "CENA2", "T_W_O_K", "PODGRUPA"})
                        if (FIELDPOS(f) > 0) from.emplace_back(f, FIELDGET(f));
                // When no source card supplied values, the card takes the descriptive fields of
                // the line itself.
                if (from.empty())
                    for (const char* f : {"NAZWA", "JM", "PODATEK0", "PKWIU", "SWW"})
                        for (const auto& [n, v] : l.fields)
                            if (n == f) from.emplace_back(n, v);
                // A failed append releases the file lock before returning, so no lock outlives the
                // call.
                if (!ADD_REC(20)) {
                    DBUNLOCK();
                    return false;
                }
                FIELDPUT("MAG", mag);
                FIELDPUT("INDEKS", l.indeks);
                for (const auto& [n, v] : from)
                    if (FIELDPOS(n) > 0) FIELDPUT(n, v);
                DBCOMMIT();
            }
            // The file lock is released after each card, not held across the loop.
            DBUNLOCK();
        }
    }
    return true;
}

// A card as the plan sees it while it walks the lines: the locked record's values, changed by the
// lines already planned.
struct CardState {
    Decimal ilosc, cena0, cena_pz, rate;
    std::string odb, podgrupa;
};

CardState read_card(const std::string& mag, const std::string& indeks) {
    TableScope as("as", 1);
    CardState s;
    // A card not found gives zeros and empty texts, so the plan treats it as an empty card.
    if (!DBSEEK(Value(mag + indeks))) return s;
    s.ilosc = field_number("ILOSC");
    s.cena0 = field_number("CENA0");
    s.cena_pz = field_number("CENA_PZ");
    s.odb = field_text("ODB");
    s.podgrupa = field_text("PODGRUPA");
    s.rate = Decimal::val(field_text("PODATEK0"));
    return s;
}

// A goods-issue note an invoice takes back: read before the locks (for what to lock), checked
// again under them.
struct NoteLine {
    std::string mag, indeks, lp;
    Decimal q;
};
struct Note {
    std::string rd, nrd;
    std::vector<NoteLine> lines;
};

// The notes named in the remarks of a new invoice ("WZ 12,15"): only those of the same customer
// are taken back (another customer's note is named and left); none with J_FVZMIENI "N".
std::vector<Note> notes_to_take_back(const Kind& k) {
    std::vector<Note> out;
    const std::string remarks = trim(M_ODBIORCA);
    // Nothing is taken back with J_FVZMIENI "N", on kinds that neither issue nor move, or when the
    // remarks do not begin with "WZ".
    if (J_FVZMIENI == "N" || !(k.issues() || k.moves()) || remarks.rfind("WZ", 0) != 0) return out;
    const std::string rd = kind_code("WZ");
    // Without a WZ kind no notes are taken back.
    if (!find_kind(rd)) return out;
    // Each number document_numbers yields from the remarks becomes an 8-character note number
    // through nrd8, 12 giving "      12".
    for (long long n : document_numbers(remarks)) {
        Note note{rd, nrd8(n), {}};
        {
            TableScope dowod("dowod", 1);
            bool live = false;
            // The loop only finds out whether any header with this kind and number exists; a
            // number without one is skipped without a message.
            for (bool f = DBSEEK(Value(rd + note.nrd)); f && !EOF() && field_text("RD") + field_text("NRD") == rd + note.nrd;
                 DBSKIP())
                live = true;
            if (!live) continue;
            // Seeks the first header again, since the loop left the record pointer past the
            // matching records.
            DBSEEK(Value(rd + note.nrd));
            // The note's customer must equal the entry's padded M_ODB; otherwise it is named to
            // the operator for 2 seconds and left alone.
            if (field_text("ODB") != pad(M_ODB, 8)) {
                _OKNO_("Dowod " + trim(rd) + trim(note.nrd) + " innego odbiorcy - pomijam", 2.0);
                continue;
            }
        }
        TableScope dow("dow", 1);
        // Every dow line of the note is kept with its LP, which becomes the key of that line's
        // delete step in the plan.
        for (bool f = DBSEEK(Value(rd + note.nrd)); f && !EOF() && field_text("RD") + field_text("NRD") == rd + note.nrd;
             DBSKIP())
            note.lines.push_back({field_text("MAG"), pad(field_text("INDEKS"), 8), field_text("LP"), field_number("ILOSC")});
        out.push_back(std::move(note));
    }
    return out;
}

// A blank currency and "PLN" both count as the home currency.
bool pln(const std::string& waluta) { return trim(waluta).empty() || trim(waluta) == "PLN"; }

// An empty plan.nrd marks failure; post_current_entry tests exactly that and reports `message`.
struct Built {
    Plan plan;
    std::string message;  // why it could not be built
};

// The plan of the entry on the locked, freshly read records; the number drawn (not yet counted).
Built build_post_plan(const Kind& k, std::vector<PostLine>& lines, const std::vector<Note>& notes) {
    Built b;
    Plan& plan = b.plan;
    plan.id = new_plan_id(STACJA);
    plan.rd = k.rd;

    // With counter_to given, allocate_number leaves the counter unwritten; the CounterStep below
    // carries it, so the counter changes only when the plan is applied.
    long long counter_to = 0;
    // A printed entry passes its printed number to be kept; an unprinted one draws counter + 1.
    const Allocation a = allocate_number(k.rd, M_WYDRUKOWANY ? std::string_view(M_NRD) : std::string_view(), &counter_to);
    if (!a.ok) {
        b.message = a.message.empty() ? numbers_used_up(k.rd) : a.message;
        return b;
    }
    plan.nrd = a.nrd;
    // The counter step is at least the number taken: counter_to 41 with number "      50" gives
    // max(41, 50) = 50.
    plan.counter = CounterStep{k.rd, std::max(counter_to, nrd_value(a.nrd))};

    const StockSettings settings{J_FVZMIENI != "N", FILE_X("NIP_NASZ.TXT")};
    // A zero rate counts as 1; currency pricing applies only to purchases in a foreign currency at
    // a rate other than 1.
    const Decimal kurs = M_KURS.is_zero() ? Decimal(1) : M_KURS;
    const bool currency = k.purchase() && !pln(M_WALUTA) && kurs != Decimal(1);
    const std::string target = move_target(k);
    const std::string mag = trim(M_MAG).empty() || M_MAG == "0" ? J_MAG_GLOW : M_MAG;
    std::map<std::string, CardState> cards;
    // Card states are cached by mag + indeks, so each card is read once and every later line or
    // note sees the changes already planned on it.
    auto card = [&](const std::string& m, const std::string& i) -> CardState& {
        auto it = cards.find(m + i);
        if (it == cards.end()) it = cards.emplace(m + i, read_card(m, i)).first;
        return it->second;
    };

    // The notes taken back first: their stock comes back, their entries go with them.
    Decimal notes_wn, notes_ma;
    // One kind serves all notes: notes_to_take_back gives every note the same WZ code, and
    // find_kind succeeded there.
    const std::optional<Kind> note_kind = notes.empty() ? std::nullopt : find_kind(notes.front().rd);
    for (const Note& note : notes) {
        // The note header's delete step carries R_RD and R_NRD naming the invoice that takes it
        // back.
        plan.deletes.push_back({"dowod", note.rd + note.nrd, {{"R_RD", Value(k.rd)}, {"R_NRD", Value(plan.nrd)}}});
        for (const NoteLine& nl : note.lines) {
            CardState& s = card(nl.mag, nl.indeks);
            // undo turns the note's own stock effect around, so the quantity it issued returns to
            // the card.
            const StockEffect e = undo(stock_effect(*note_kind, nl.q, s.podgrupa, settings));
            if (e.moves_stock) {
                CardStep& step = card_step(plan, nl.mag, nl.indeks);
                step.d_ilosc += e.d_ilosc;
                step.d_b_p_i += e.d_b_p_i;
                step.d_b_r_i += e.d_b_r_i;
                step.d_b_r_i_sd += e.d_b_r_i_sd;
                s.ilosc += e.d_ilosc;
            }
            FieldValues mark;
            {
                TableScope dow("dow", 1);
                if (DBSEEK(Value(note.rd + note.nrd + nl.lp))) {
                    std::string name = pad(field_text("NAZWA"), 30);
                    // The name is padded to 30 first so that its thirtieth character exists to
                    // take the mark.
                    name[29] = '\xFF';  // the taken-back mark
                    mark.emplace_back("NAZWA", Value(name));
                }
            }
            plan.deletes.push_back({"dow", note.rd + note.nrd + nl.lp, mark});
        }
        TableScope fa("fa_N", 1);
        const std::string kto(1, k.kto == ' ' ? 'O' : k.kto);
        for (bool f = DBSEEK(Value(note.rd + note.nrd)); f && !EOF() && field_text("RD") + field_text("NRD") == note.rd + note.nrd;
             DBSKIP()) {
            // Only the note's entries of this contractor are taken back; entries whose MAG is "0"
            // are skipped.
            if (field_text("KTO") + field_text("ODB") != kto + pad(M_ODB, 8) || field_text("MAG") == "0") continue;
            // Their home-currency amounts are subtracted here and later added to the contractor
            // step, lowering the balance the note raised.
            notes_wn -= home_value(field_number("OBWN"), field_number("KURS"));
            notes_ma -= home_value(field_number("OBMA"), field_number("KURS"));
            plan.deletes.push_back({"fa_N", note.rd + note.nrd + kto + pad(M_ODB, 8), {}});
        }
    }

    std::vector<HeaderLine> totals;
    bool returned = false;
    long lp = 0;
    for (PostLine& l : lines) {
        CardState& s = card(l.mag, l.indeks);
        const StockEffect e = stock_effect(k, l.q, s.podgrupa, settings);
        CardStep& step = card_step(plan, l.mag, l.indeks);
        Decimal line_cena0 = l.c;
        if (e.receipt) {
            ReceiptFacts f;
            f.avg = AvgFacts{l.q, s.ilosc, s.cena0, l.p, l.c, kurs, k.s_z == 'X', currency, J_ZLE_UZGO == "T", false};
            f.odch = J_ODCH == "T";
            f.card_cena_pz = s.cena_pz;
            f.rate = s.rate;
            const ReceiptPrices rp = receipt_prices(k, f);
            line_cena0 = rp.line_cena0;
            // Each card price the receipt decides goes both into the card step and into the cached
            // state, so the next line on the same card averages against it.
            if (rp.card_cena0) set_field(step.set, "CENA0", *rp.card_cena0), s.cena0 = *rp.card_cena0;
            if (rp.card_cena_pz) set_field(step.set, "CENA_PZ", *rp.card_cena_pz), s.cena_pz = *rp.card_cena_pz;
            if (rp.card_cena) set_field(step.set, "CENA", *rp.card_cena);
            if (rp.card_cena2) set_field(step.set, "CENA2", *rp.card_cena2);
            // A purchase always sets the card's contractor; other receipts only fill in a blank
            // one.
            if (k.purchase() || trim(s.odb).empty()) set_field(step.set, "ODB", pad(M_ODB, 8)), s.odb = M_ODB;
            // A negative receipt quantity marks a return, and the header then gets ZAP "S".
            if (l.q.negative()) returned = true;
        } else if (!s.ilosc.is_zero() && !k.corrects()) {
            line_cena0 = s.cena0;  // issues leave at the card's current average
        }
        if (e.moves_stock) {
            step.d_ilosc += e.d_ilosc;
            step.d_b_p_i += e.d_b_p_i;
            step.d_b_r_i += e.d_b_r_i;
            step.d_b_r_i_sd += e.d_b_r_i_sd;
            s.ilosc += e.d_ilosc;
            if (e.move && !target.empty()) {
                CardStep& t = card_step(plan, target, l.indeks);
                t.d_ilosc += e.target_d_ilosc;
                t.d_b_p_i += e.target_d_b_p_i;
                // The target's cached quantity follows too, for lines later in the loop that move
                // the same index.
                card(target, l.indeks).ilosc += e.target_d_ilosc;
                // Without J_ODCH "T" the target card takes the price at which the line leaves.
                if (J_ODCH != "T") set_field(t.set, "CENA0", line_cena0);
            }
        }
        // Exactly what this line held, never more: other entries' reservations stay.
        card_step(plan, l.mag, l.indeks).d_rezerwa0 -= l.reserved;

        FieldValues& f = l.fields;
        set_field(f, "R_P", std::string(1, k.r_p));
        set_field(f, "S_Z", std::string(1, k.s_z));
        set_field(f, "RD", k.rd);
        set_field(f, "NRD", plan.nrd);
        set_field(f, "DATA", M_DATA);
        set_field(f, "KTO", std::string(1, k.kto == ' ' ? 'O' : k.kto));
        set_field(f, "ODB", pad(M_ODB, 8));
        set_field(f, "MAG", l.mag);
        // LP counts only the posted lines, from 1 in posting order, so skipped blank-index lines
        // leave no gaps.
        const std::string lp_text = line_number(++lp);
        set_field(f, "LP", lp_text);
        set_field(f, "CENA0", line_cena0);
        plan.puts.push_back({"dow", k.rd + plan.nrd + lp_text, f});
        totals.push_back({l.q, line_cena0, l.wartosc, l.podatek, l.nb, false});
    }

    const HeaderTotals t = line_header_totals(k, totals);
    FieldValues h;
    // Each header field that has an M_ variable is copied first; the set_field calls below
    // override those values.
    for (const std::string& name : header_fields())
        if (auto v = memvar_get("M_" + name)) h.emplace_back(name, *v);
    set_field(h, "R_P", std::string(1, k.r_p));
    set_field(h, "S_Z", std::string(1, k.s_z));
    set_field(h, "KTO", std::string(1, k.kto == ' ' ? 'O' : k.kto));
    set_field(h, "RD", k.rd);
    set_field(h, "NRD", plan.nrd);
    set_field(h, "MAG", mag);
    set_field(h, "DATA_WYD", M_DATA);
    set_field(h, "SPZ", M_SPZ);
    set_field(h, "OPERATOR", M_NR);
    set_field(h, "R_DATA", DATE());
    // Keeps hh:mm:ss, the first 8 characters of TIME().
    set_field(h, "R_CZAS", TIME().substr(0, 8));
    set_field(h, "WARTOSC0", t.wartosc0);
    set_field(h, "NETTO", t.netto);
    set_field(h, "VAT", t.vat);
    set_field(h, "OPA", t.opa);
    const Decimal gross = t.netto + t.vat;
    // A blank M_SPZ is taken as 'G'; only 'G', and never on BO kinds, enters the gross as cash in
    // KWOTA.
    const char spz = M_SPZ.empty() ? 'G' : M_SPZ[0];
    const Decimal cash = spz == 'G' && !k.code_is("BO") ? gross : Decimal();
    set_field(h, "KWOTA", cash);
    if (returned) set_field(h, "ZAP", std::string("S"));
    if (split_payment(k, SplitFacts{M_DATA, gross, spz, trim(M_ODBIORCA), FILE_X("MPP.XXX")})) {
        // Padded to 20 so that the thirteenth character, index 12, exists to be set to '1' for
        // split payment.
        std::string jpk = pad(trim(memvar_text("M_JPK_XX")), 20);
        jpk[12] = '1';
        set_field(h, "JPK_XX", jpk);
    }
    // The header goes to the front of the puts, ahead of the lines queued above.
    plan.puts.insert(plan.puts.begin(), PutStep{"dowod", k.rd + plan.nrd, h});

    SettlementFacts sf;
    sf.spz = spz;
    sf.pro_forma = has(k, Keyword::ProForma) && !has(k, Keyword::SaveProForma);
    sf.data = M_DATA;
    sf.tez = M_TEZ;
    sf.netto = t.netto;
    sf.vat = t.vat;
    sf.value = gross;
    sf.cash = cash;
    sf.kurs = M_KURS;
    sf.foreign_total = currency ? M_DOLAR : Decimal();
    sf.rolnik_rr0 = FILE_X("ROLNIK.RR0");
    sf.remarks = M_ODBIORCA;
    const SettlementAmounts s = settlement_amounts(k, sf);
    // A settlement entry is planned only when settlement_amounts asks for one, fa_N is open and it
    // has a MAG field; only then is the contractor step set here.
    if (s.write && SELECT("fa_N") != 0) {
        TableScope fa("fa_N");
        if (FIELDPOS("MAG") > 0) {
            const std::string kto(1, k.kto == ' ' ? 'O' : k.kto);
            FieldValues en{{"R_P", Value(std::string(1, k.r_p))}, {"ODB", Value(pad(M_ODB, 8))},
                           {"DATA", Value(M_DATA)},                {"MAG", Value(mag)},
                           {"RD", Value(k.rd)},                    {"NRD", Value(plan.nrd)},
                           {"TRESC", Value(s.tresc)},              {"SPZ", Value(std::string(1, spz))},
                           {"TEZ", Value(Decimal(M_TEZ))},         {"TERMIN", Value(s.termin)},
                           {"KTO", Value(kto)},                    {"OBWN", Value(s.obwn)},
                           {"OBMA", Value(s.obma)},                {"KURS", Value(s.kurs)}};
            if (!s.kurs.is_zero()) en.emplace_back("WALUTA", Value(M_WALUTA));
            plan.puts.push_back({"fa_N", k.rd + plan.nrd + kto + pad(M_ODB, 8), en});
            plan.contractor = ContractorStep{kto, pad(M_ODB, 8), s.d_obwn, s.d_obma};
        }
    }
    // Amounts of taken-back notes still adjust the contractor when the invoice itself plans no
    // settlement, starting from a step with zero amounts.
    if (!notes_wn.is_zero() || !notes_ma.is_zero()) {
        if (!plan.contractor) plan.contractor = ContractorStep{std::string(1, k.kto == ' ' ? 'O' : k.kto), pad(M_ODB, 8), {}, {}};
        plan.contractor->d_obwn += notes_wn;
        plan.contractor->d_obma += notes_ma;
    }
    // Sale kinds marked for electronic invoices are reported once stored.
    {
        TableScope slow("slow", 1);
        // Reported only when J_KSEF is "T" and the kind's slow record carries KSEF_TN "T".
        plan.report = J_KSEF == "T" && DBSEEK(Value(k.rd)) && FIELDPOS("KSEF_TN") > 0 && field_text("KSEF_TN") == "T";
    }
    // puts.front() is the header put inserted above, so the mark lands on the header.
    if (plan.report) set_field(plan.puts.front().values, "KSEF_TN", std::string("T"));
    return b;
}

}  // namespace

// Every stop before the intent is written returns `busy` with no document stored, although cards
// made by create_missing_cards stay; once apply_plan starts, a failure keeps the intent so that
// the posting can still be finished.
PostOutcome post_current_entry(const PostOptions& options) {
    PostOutcome out;
    const std::optional<Kind> kind = header_kind();
    if (!kind || SELECT("dd") == 0) {
        out.busy = "Brak dowodu " + M_RD;
        return out;
    }
    const Kind& k = *kind;
    // Negating receipts ("SD ...") and moving returns to another warehouse ("MAG=") are follow-ups
    // this version does not make: the document waits rather than being stored without them.
    const std::string remarks = trim(M_ODBIORCA);
    // Refused when the remarks begin with "SD" on an issue or move with J_FVZMIENI not "N", or
    // when a sale correction's description holds "MAG=".
    if ((J_FVZMIENI != "N" && (k.issues() || k.moves()) && remarks.rfind("SD", 0) == 0) ||
        (k.corrects() && k.sale() && k.opis.find("MAG=") != std::string::npos)) {
        function_unavailable();
        out.busy = "Funkcja niedostepna w tej wersji";
        return out;
    }
    // A purchase without remarks is stored with a reminder to type the supplier's invoice number.
    if (k.purchase() && remarks.empty()) M_ODBIORCA = pad(TIME().substr(0, 5) + " " + DATE().dmy() + " - PISZ NR FV", 50);
    std::vector<PostLine> lines = read_lines(k);
    // Cards are made before any lock, so the locks below always find every card they name.
    if (!create_missing_cards(k, lines)) {
        out.busy = "Zajety plik kartotek";
        _OKNO_(out.busy, 2.0);
        return out;
    }

    const std::vector<Note> notes = notes_to_take_back(k);
    LockWants w;
    w.kinds.push_back(k.rd);
    for (const Note& note : notes) {
        w.headers.emplace_back(note.rd, note.nrd);
        for (const NoteLine& nl : note.lines) w.cards.emplace_back(nl.mag, nl.indeks);
    }
    const std::string target = move_target(k);
    for (const PostLine& l : lines) {
        w.cards.emplace_back(l.mag, l.indeks);
        if (!target.empty()) w.cards.emplace_back(target, l.indeks);
    }
    const char spz = M_SPZ.empty() ? 'G' : M_SPZ[0];
    // The contractor's ledger is locked unless payment is 'G' or 'B', the code is blank, or the
    // kind is pro forma without SaveProForma.
    const bool ledger = spz != 'G' && spz != 'B' && !trim(M_ODB).empty() &&
                        !(has(k, Keyword::ProForma) && !has(k, Keyword::SaveProForma));
    bool note_entries = false;
    for (const Note& note : notes) {
        TableScope fa("fa_N", 1);
        // Any settlement entry of a note also means a contractor lock, since build_post_plan moves
        // its amounts.
        note_entries = note_entries || DBSEEK(Value(note.rd + note.nrd));
    }
    if (ledger || note_entries) w.contractor = std::make_pair(std::string(1, k.kto == ' ' ? 'O' : k.kto), pad(M_ODB, 8));

    std::optional<PostingLocks> locks;
    // At most two rounds: an orphaned plan drops the locks and runs finish_postings, then the
    // locks are taken afresh; an orphan found in the second round gives up.
    for (int attempt = 0;; ++attempt) {
        locks.emplace(w);
        if (!locks->ok()) {
            out.busy = locks->busy();
            return out;
        }
        // A dead copy's plan over these records is finished before anything new is planned on them.
        if (!orphan_waiting()) break;
        locks.reset();
        if (attempt == 1) {
            out.busy = "Niedokonczony zapis innego stanowiska";
            _OKNO_(out.busy, 2.0);
            return out;
        }
        finish_postings(true);
    }
    posting_step("locked");

    Built b = build_post_plan(k, lines, notes);
    // build_post_plan leaves the number empty when it cannot draw one; its message then explains
    // why, and the kind's lock goes with `locks`.
    if (b.plan.nrd.empty()) {
        out.busy = b.message;
        return out;
    }
    Plan& plan = b.plan;
    // Without a given entry the workstation's own entry table is recorded in the plan.
    plan.entry = options.entry.empty() ? "rob\\d" + STR2(STACJA) : options.entry;
    // The intent holds the whole plan before anything is applied, so a copy that dies during
    // apply_plan leaves work the next copy can finish.
    std::unique_ptr<PostingIntent> intent =
        PostingIntent::create(STACJA, IntentHead{plan.id, plan.state, HH, plan.entry}, to_text(plan));
    if (!intent) {
        out.busy = "Nie moge zapisac " + PostingIntent::path_for(STACJA, plan.id).string();
        _OKNO_(out.busy, 2.0);
        return out;
    }
    posting_step("intent");
    try {
        apply_plan(plan, *locks, false);
    } catch (const std::exception& e) {
        // The intent stays: the next copy to meet it finishes the posting.
        log_error(std::string("Zapis przerwany: ") + e.what());
        // The plan holds the document now; the entry must not be posted a second time.
        if (SELECT("dd") != 0) {
            const SelectedArea back;
            DBSELECTAREA("dd");
            __DBZAP();
        }
        // The number the plan holds becomes the entry's number even though posting stopped.
        M_NRD = plan.nrd;
        out.busy = "Zapis przerwany - dokonczy go nastepne uruchomienie programu";
        _OKNO_(out.busy, 3.0);
        return out;
    }
    posting_step("done");
    // The intent goes only after a full apply; the listener hears of the document after the locks
    // are released.
    intent->remove();
    locks.reset();
    M_NRD = plan.nrd;
    if (plan.report) notify_posted(plan.rd, plan.nrd);
    out.posted = true;
    out.nrd = plan.nrd;
    return out;
}

bool REP_DOW_WITH_D() {
    // A sale whose remarks contain "OFERTA" asks first, defaulting to "N"; declining stores
    // nothing.
    if (const std::optional<Kind> k = header_kind(); k && k->sale() && trim(M_ODBIORCA).find("OFERTA") != std::string::npos) {
        if (!OKNO("Zapisac OFERT\xA8 ?", "N")) return false;
    }
    return post_current_entry().posted;
}

}  // namespace sklad
