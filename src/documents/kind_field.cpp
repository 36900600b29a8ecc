/*
 * Validators for a header's kind and number. SPR_RD normalises M_RD, falls back to the picker and
 * checks rights. For a new document it then either re-stamps the entry's lines with
 * change_kind_of_lines or takes a proposed number. SPR_NRD delegates to check_typed_number, which
 * looks for the header in `dowod` and its lines in `dow` under the kind code plus number. Failures
 * that give up the header put an Esc into the keyboard, so the form's read ends.
 */
#include "documents/kind_field.h"

#include "data/engine.h"
#include "documents/numbering.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "screens/browse_list.h"
#include "screens/help.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/rounding.h"

namespace sklad {

using platform::text::trim;

namespace {

// The header is given up as if the operator pressed Esc.
void abandon_header() { __KEYBOARD({K_ESC}); }

bool entry_open() { return SELECT("dd") != 0; }

// The kind of the lines in the entry table, "" when it has none.
std::string kind_of_entry() {
    // Only the first line is looked at; all lines of the entry are taken to share one kind.
    if (!entry_open()) return "";
    TableScope dd("dd");
    DBGOTOP();
    return EOF() ? "" : field_text("RD");
}

bool header_exists(std::string_view rd, std::string_view nrd) {
    if (SELECT("dowod") == 0) return false;
    TableScope dowod("dowod", 1);
    return DBSEEK(Value(kind_code(rd) + std::string(nrd)));
}

bool lines_exist(std::string_view rd, std::string_view nrd) {
    if (SELECT("dow") == 0) return false;
    TableScope dow("dow", 1);
    return DBSEEK(Value(kind_code(rd) + std::string(nrd)));
}

Decimal rate_of(std::string_view podatek0) { return Decimal::val(trim(podatek0)); }  // ZW, NP: 0

// One line of the entry table from gross to net prices or back.
void convert_line(bool to_gross) {
    const Decimal rate = rate_of(field_text("PODATEK0"));
    const Decimal quantity = field_number("ILOSC");
    Decimal price = field_number("CENA");
    const Decimal factor = Decimal(1) + rate / Decimal(100);
    if (to_gross) {
        price = NEWROUND(price * factor, 2);
        const Decimal gross = NEWROUND(quantity * price, 2);
        const Decimal vat = NEWROUND(gross * rate / (rate + Decimal(100)), 2);
        FIELDPUT("CENA", price);
        FIELDPUT("BRUTTO", gross);
        FIELDPUT("PODATEK", vat);
        FIELDPUT("WARTOSC", gross);
    } else {
        price = NEWROUND(price / factor, 2);
        const Decimal value = NEWROUND(quantity * price, 2);
        const Decimal vat = NEWROUND(value * rate / Decimal(100), 2);
        FIELDPUT("CENA", price);
        FIELDPUT("WARTOSC", value);
        FIELDPUT("PODATEK", vat);
        FIELDPUT("BRUTTO", value + vat);
    }
}

}  // namespace

bool pick_kind(bool move_on) {
    if (SELECT("slow") == 0) return false;
    // The screen is saved before the browse and restored only after the `slow` scope has closed.
    const ScreenImage screen = SAVESCREEN();
    bool chosen = false;
    {
        TableScope slow("slow", 1);
        BrowseList l = make_browse_list(4, 10, 20, 69);
        l.browse->add_column(TBCOLUMNNEW("Rd", "RD"));
        l.browse->add_column(TBCOLUMNNEW("Opis", "LEFT(OPIS,52)"));
        l.search.orders = {{3, 11, "Rd :", false, {}}};
        const std::string wanted = trim(M_RD);
        if (wanted.empty() || !DBSEEK(Value(wanted))) DBGOTOP();
        if (browse_loop(l)) {
            M_RD = field_text("RD");
            chosen = true;
        }
    }
    RESTSCREEN(screen);
    // The Enter is queued after the screen is restored, so the pending read takes it and leaves
    // the field.
    if (chosen && move_on) __KEYBOARD({K_ENTER});
    return chosen;
}

void install_kind_picker() {
    help_register_kinds([] { pick_kind(true); });
}

bool SPR_RD() {
    M_RD = kind_code(M_RD);
    std::optional<Kind> k = find_kind(M_RD);
    // The picker runs without move_on here because this validator itself continues with the picked
    // code.
    if (!k && pick_kind(false)) k = find_kind(M_RD);
    if (!k) {
        _OKNO_("ZŁY SYMBOL"_852);
        M_NRD = std::string(8, ' ');
        abandon_header();
        return false;
    }
    if (has(*k, Keyword::RightOne) && !PRAWA(1)) {
        _OKNO_("Brak praw do " + M_RD);
        return false;
    }
    if (is_skipped_kind(M_RD) && !PRAWA(7)) {
        _OKNO_("Ta zabawa nie dla ciebie");
        return false;
    }
    // Viewing and correction stop here: the number field is left for the operator to type.
    if (KLUCZ != 0) return true;
    if (has(*k, Keyword::AdvanceInvoice)) {
        _OKNO_("FAKTURA ZALICZKOWA ?");
        _OKNO_("FAKTURA ZALICZKOWA ?");
    }
    const std::string lines_kind = kind_of_entry();
    if (!lines_kind.empty() && lines_kind != M_RD) {
        std::string nrd;
        if (!change_kind_of_lines(*k, nrd)) {
            _OKNO_("PRZESTAW NUMERATOR DOWODOW");
            return false;
        }
        M_NRD = nrd;
    } else {
        const Proposal p = propose_number(M_RD);
        // A used-up counter gets its own message; any other failed proposal asks for the counter
        // to be reset.
        if (p.outcome != Proposal::Outcome::Proposed) {
            _OKNO_(p.outcome == Proposal::Outcome::UsedUp ? numbers_used_up(M_RD) : "PRZESTAW NUMERATOR DOWODOW");
            M_NRD = std::string(8, ' ');
            abandon_header();
            return false;
        }
        M_NRD = p.nrd;
    }
    DISPOUTAT(2, 13, M_NRD);
    return true;
}

NumberCheck check_typed_number(std::string_view rd, std::string& nrd, int klucz) {
    const std::optional<std::string> typed = typed_number(nrd);
    if (!typed) return NumberCheck::Refused;
    nrd = *typed;
    // In new mode a typed number is accepted without checking that it exists.
    if (klucz == 0) return NumberCheck::Found;
    const std::optional<Kind> k = find_kind(rd);
    if (k && has(*k, Keyword::RightOne) && !PRAWA(1)) {
        _OKNO_("Brak praw do " + kind_code(rd));
        return NumberCheck::Refused;
    }
    const bool header = header_exists(rd, nrd), lines = lines_exist(rd, nrd);
    if (header && lines) return NumberCheck::Found;
    // A correction on a kind carrying the number keyword, where the number has no lines, opens a
    // new header whether or not a header record exists.
    if (!lines && klucz == 2 && k && has(*k, Keyword::NumberOnCorrection)) return NumberCheck::NewHeader;
    // Lines without a header also give the "1." message, since only the header's presence picks
    // "2.".
    _OKNO_(header ? "2. NIE MA TAKIEGO DOKUMENTU" : "1. NIE MA TAKIEGO DOKUMENTU");
    return NumberCheck::Refused;
}

bool SPR_NRD() {
    std::string nrd = M_NRD;
    const NumberCheck c = check_typed_number(M_RD, nrd, KLUCZ);
    // On refusal, M_NRD keeps the text as typed.
    if (c != NumberCheck::Refused) M_NRD = nrd;
    return c != NumberCheck::Refused;
}

bool change_kind_of_lines(const Kind& to, std::string& nrd) {
    if (!entry_open() || SELECT("slow") == 0) return false;
    long long n = 0;
    {
        // The kind is read again from `slow`, so the current counter is used rather than the copy
        // passed in: a counter of 41 starts the search at 42.
        const std::optional<Kind> now = find_kind(to.rd);  // the counter as it is now
        n = (now ? now->nrd : to.nrd) + 1;
    }
    if (n > kLastNumber) return false;
    // Nothing is written before this search ends, so giving up at 30000 steps or at kLastNumber
    // leaves the lines untouched.
    for (int steps = 0; header_exists(to.rd, nrd8(n)); ++steps, ++n)
        if (steps >= 30000 || n >= kLastNumber) return false;
    nrd = nrd8(n);
    TableScope dd("dd");
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        // The old price mode is read before NB and S_Z are overwritten; a line was gross when NB
        // is "B" and S_Z is "S".
        const bool was_gross = field_text("NB") == "B" && field_text("S_Z") == "S";
        FIELDPUT("RD", to.rd);
        FIELDPUT("NRD", nrd);
        FIELDPUT("R_P", std::string(1, to.r_p));
        FIELDPUT("S_Z", std::string(1, to.s_z));
        FIELDPUT("KTO", std::string(1, to.kto));
        FIELDPUT("NB", std::string(1, to.nb));
        if (was_gross != to.gross()) convert_line(to.gross());
    }
    // The changes are committed once, after every line has been re-stamped.
    DBCOMMIT();
    return true;
}

}  // namespace sklad
