// F3 of the settlement list: the payment document (or letter) for the marked entries, and
// PP_DODAJ, which records it: a header, an open entry in fa_N with the contractor's totals, and
// the same entry marked in the list so that F10 pairs it with what it pays.
#include "contractors/classes.h"
#include "contractors/fa_n_list.h"
#include "contractors/lookup.h"
#include "contractors/pending.h"
#include "data/access.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "session/data.h"
#include "session/operator.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/lists.h"

namespace sklad {

namespace {

struct Payment {
    std::string rd;
    std::string nrd;
    Decimal split_vat; // a transfer order paying this VAT apart (split payment); 0: plain
};

std::string number_text(long n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 8 ? 8 - s.size() : 0, ' ') + s;
}

// A document numbered from a firm counter drawn under its lock; nothing when the firm record
// is busy.
std::optional<Payment> numbered(std::string_view rd, std::string_view counter) {
    const long n = draw_cash_counter(counter, rd);
    if (n == 0) {
        _OKNO_("Firma zajeta - sprobuj pozniej");
        return std::nullopt;
    }
    return Payment{std::string(rd), number_text(n), Decimal(0)};
}

// A box of offers framed on rows top..bottom; the chosen number, 0 on Esc.
int offer_box(int top, int left, int bottom, int right, const std::vector<std::string>& offers) {
    const ScreenImage screen = SAVESCREEN();
    DISPBOX(top, left, bottom, right, 1);
    const int choice = ACHOICE(top + 1, left + 1, bottom - 1, right - 1, offers);
    RESTSCREEN(screen);
    return choice;
}

// A transfer order: plain, or (when the marked invoices contain VAT and the installation has no
// MPP.---) split payment carrying that VAT. Transfer orders have no number. Nothing on Esc.
std::optional<Payment> transfer_order(const std::vector<Entry>& marked) {
    Payment p{"PP ", std::string(8, ' '), Decimal(0)};
    if (FILE_X("MPP.---")) return p;
    const Decimal vat = marked_invoices_vat(marked);
    if (vat <= Decimal(0)) return p;
    const int choice = offer_box(12, 50, 15, 67, {std::string("1a. Zwykłe      "_852), "1b. Mechanizm PP"});
    if (choice == 0) return std::nullopt;
    if (choice == 2) p.split_vat = vat;
    return p;
}

// Today inside the open period, otherwise the period's last day.
Date payment_date() {
    const Date today = DATE(), last = period_last_day();
    return today.year() == last.year() && today.month() == last.month() ? today : last;
}

// The header of the payment document (work area 6), when the period's headers are open.
void payment_header(const Entry& e, std::string_view purpose, Decimal amount) {
    if (SELECT("dowod") == 0) return;
    // The contractor's name, and for customers the address and tax number, become the document's.
    std::vector<std::pair<std::string, Value>> party;
    {
        SelectedArea back;
        if (select_class_table(class_of_kto(e.KTO[0]))) {
            KeptPosition kept;
            if (seek_code(e.ODB)) {
                std::vector<const char*> fields = {"NODB"};
                if (e.KTO == "O")
                    fields.insert(fields.end(),
                                  {"NODB1", "NODB2", "KODB", "MODB", "UODB", "NIP_KRAJ", "REGON"});
                for (const char* f : fields)
                    if (FIELDPOS(f) > 0) party.emplace_back(f, FIELDGET(FIELDPOS(f)));
            }
        }
    }
    SelectedArea back;
    DBSELECTAREA("dowod");
    if (!ADD_REC(20)) return;
    // Texts cut or padded to the header's own width: the two layouts need not agree.
    auto put = [](const char* f, const Value& v) {
        if (FIELDPOS(f) == 0) return;
        if (const auto* text = std::get_if<std::string>(&v)) {
            std::string fitted = *text;
            fitted.resize(field_text(f).size(), ' ');
            FIELDPUT(f, fitted);
            return;
        }
        FIELDPUT(f, v);
    };
    put("R_P", e.R_P);
    put("RD", e.RD);
    put("NRD", e.NRD);
    put("DATA", e.DATA);
    put("MAG", e.MAG);
    put("KTO", e.KTO);
    put("ODB", e.ODB);
    for (const auto& [f, v] : party)
        put(f.c_str(), v);
    put("ODBIORCA", std::string(purpose));
    // A payment in a currency carries it as the entry does.
    if (e.KURS > Decimal(0)) {
        put("WALUTA_X", e.WALUTA_X);
        put("WALUTA", e.WALUTA);
        put("KURS", e.KURS);
    }
    put("SPZ", e.SPZ);
    put("KWOTA", amount);
    if (JEST_OPERATOR == "T") put("OPERATOR", M_NR);
    put("R_DATA", DATE());
    put("R_CZAS", TIME().substr(0, 8));
    DBCOMMIT();
    DBUNLOCK();
}

} // namespace

Date period_last_day() {
    // Without a period folder named, the month of today.
    const Date today = DATE();
    const bool named = HH.size() >= 5;
    const int year = named ? 2000 + std::atoi(HH.substr(0, 2).c_str()) : today.year();
    const std::string mm = named ? HH.substr(3, 2) : STR2(today.month());
    const int day = std::atoi(K_MIES(mm, std::to_string(year)).c_str());
    return Date::from_ymd(year, std::atoi(mm.c_str()), day);
}

bool PP_DODAJ(std::string_view purpose, std::string_view rd, std::string_view nrd, Entry* recorded) {
    SettlementList& s = settlement_list();
    // In currency mode a selection at a rate other than 0 and 1 is paid in its currency.
    const Entry* rated = nullptr;
    const std::vector<Entry> marked = marked_entries();
    for (const Entry& m : marked)
        if (m.KURS > Decimal(0) && m.KURS != Decimal(1)) rated = &m;
    Entry e = payment_entry(s.marks, rd, nrd, payment_date(), purpose, s.kto, s.odb, rated != nullptr);
    if (rated != nullptr) {
        e.WALUTA_X = rated->WALUTA_X;
        e.WALUTA = rated->WALUTA;
        e.KURS = rated->KURS;
    }
    std::vector<Entry> one{e};
    if (!add_open_entries(s.kto, s.odb, one)) return false;
    payment_header(e, purpose, (e.OBWN - e.OBMA).abs());
    DBSELECTAREA("nn");
    if (DBAPPEND()) {
        e.ZAP = "X";
        write_entry(e);
        DBCOMMIT();
    }
    count_mark(s.marks, e, 1);
    if (recorded != nullptr) *recorded = e;
    return true;
}

int payment_or_letter() {
    if (is_restricted()) return DE_CONT;
    SettlementList& s = settlement_list();
    const std::vector<std::string> offers = payment_offers(s.marks);
    if (offers.empty()) {
        TONE(1000, 1);
        _OKNO_("ZAZNACZ COS");
        return DE_CONT;
    }
    const bool firm_owes = s.marks.LWN < s.marks.LMA;
    const int choice = offer_box(10, 38, firm_owes ? 14 : 15, 60, offers);
    std::optional<Payment> p;
    if (firm_owes) {
        if (choice == 1) p = transfer_order(marked_entries());
        if (choice == 2) p = numbered(J_XKW, "KW");
        if (choice == 3) p = numbered("NOO", "NO");
    } else {
        if (choice == 1) p = numbered(J_XKP, "KP");
        if (choice == 2) {
            if (PRAWA2("-NOU")) {
                _OKNO_("Brak praw -NOU");
                return DE_CONT;
            }
            p = numbered("NOU", "NO");
        }
        if (choice == 3) WEZWANIE();
        if (choice == 4) PRZYPOMNIENIE();
    }
    if (p) {
        Entry paid;
        if (PP_DODAJ(payment_purpose(marked_entries()), p->rd, p->nrd, &paid)) {
            if (p->rd == "PP ")
                print_transfer_order((paid.OBWN - paid.OBMA).abs(), p->split_vat);
            else
                KW_KP_DRUK(p->rd);
        }
    } else {
        // A letter, or Esc: every mark cleared.
        DBSELECTAREA("nn");
        for (DBGOTOP(); !EOF(); DBSKIP(1))
            if (field_text("ZAP") == "X") FIELDPUT("ZAP", std::string(" "));
        s.marks = Marks{};
    }
    draw_list_totals();
    return DE_REFRESH;
}

} // namespace sklad
