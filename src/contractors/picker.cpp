// ZO_HELP: the contractor picker that F1 opens in documents. A framed list over the class table
// of the current document kind; Enter fills the document's contractor variables.
#include "contractors/contractors.h"
#include "contractors/internal.h"
#include "contractors/lookup.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "screens/browse_list.h"
#include "screens/help.h"
#include "screens/record_form.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/lists.h"

namespace sklad {

namespace {

constexpr std::string_view kHelpLine = "Enter - wybor                                                       ESC - powrot";

// The contractor class of the document kind M_RD (its KTO in the kind table); customers when the
// kind names none of the four settlement classes.
char kind_kto() {
    const int area = SELECT("SLOW");
    if (area == 0) return 'O';
    SelectedArea back;
    DBSELECTAREA(area);
    KeptPosition kept;
    ORDSETFOCUS(1);
    if (!DBSEEK(M_RD) || FIELDPOS("KTO") == 0) return 'O';
    const std::string kto = field_text("KTO");
    return !kto.empty() && std::string_view("ODPF").find(kto[0]) != std::string_view::npos ? kto[0] : 'O';
}

Value text_or_blank(const char* field, std::size_t width) {
    return FIELDPOS(field) > 0 ? field_text(field) : std::string(width, ' ');
}

// The list starts on the code typed so far, or on the nearest one before it.
void start_at(const std::string& typed) {
    std::string prefix = platform::text::trim(typed);
    while (!prefix.empty() && !DBSEEK(prefix)) prefix.pop_back();
    if (prefix.empty()) DBGOTOP();
}

// F3: the whole form of the lit contractor until a key is pressed; the document's variables, which
// the form shares, are given back.
void show_form(const ContractorClass& c) {
    FormVariablesKept kept(contractor_fields());
    const int k = K_KONTRAHENCI;
    K_KONTRAHENCI = c.number;
    const ScreenImage under = SAVESCREEN();
    SCROLL(0, 0, contractor_form_last_row(), 79);
    ZO_READ();
    form_show({ZO_ED_KOD, ZO_ED_RESZTA});
    INKEY(0);
    RESTSCREEN(under);
    K_KONTRAHENCI = k;
}

void take_chosen() {
    M_ODB = field_text("ODB");
    M_NODB = std::get<std::string>(text_or_blank("NODB", 50));
    M_NODB1 = std::get<std::string>(text_or_blank("NODB1", 50));
    M_NODB2 = std::get<std::string>(text_or_blank("NODB2", 50));
    M_KODB = std::get<std::string>(text_or_blank("KODB", 6));
    M_MODB = std::get<std::string>(text_or_blank("MODB", 20));
    M_UODB = std::get<std::string>(text_or_blank("UODB", 25));
    M_REGON = std::get<std::string>(text_or_blank("REGON", 13));
    M_NIP_KRAJ = std::get<std::string>(text_or_blank("NIP_KRAJ", 2));
    M_RABAT = FIELDPOS("RABAT") > 0 ? field_number("RABAT") : Decimal(0);
}

}  // namespace

bool ZO_HELP(char kto) {
    const ContractorClass& c = class_of_kto(kto == 0 ? kind_kto() : kto);
    if (c.kto == 'D' && !PRAWA(8)) {
        _OKNO_("NIE MASZ PRAWA");
        return false;
    }
    SelectedArea back;
    if (!select_class_table(c)) return false;
    // The list covers the form it was called from; what follows the choice draws on that form.
    const ScreenImage under = SAVESCREEN();
    const int order = INDEXORD();
    ORDSETFOCUS(1);
    start_at(M_ODB);

    BrowseList l = make_browse_list(3, 1, 22, 78);
    Browse& b = *l.browse;
    b.add_column(TBCOLUMNNEW("Kod", [] { return Value(field_text("ODB")); }));
    b.add_column(TBCOLUMNNEW("Nazwa", [] { return text_or_blank("NODB", 50); }));
    b.add_column(TBCOLUMNNEW("Miejscowosc", [] {
        std::string town = std::get<std::string>(text_or_blank("MODB", 20));
        if (FIELDPOS("KIER") > 0) town = town.substr(0, 16) + " " + field_text("KIER");
        town.resize(20, ' ');
        return Value(town);
    }));
    b.add_column(TBCOLUMNNEW(".", [] { return text_or_blank("K_E", 1); }));
    b.add_column(TBCOLUMNNEW("Notes", [] { return Value(std::get<std::string>(text_or_blank("NOTES", 41)).substr(0, 41)); }));
    b.add_column(TBCOLUMNNEW("NIP", [] { return text_or_blank("REGON", 13); }));
    l.search.orders = {{8, 11, "", false, {}}, {13, 11, "", false, {}}};
    l.key_text = [] { return INDEXORD() == 2 ? std::string("Klucz : NIP + odb") : std::string(kHelpLine); };
    l.keys = [&c](int key) {
        if (key != K_F3) return BL_UNKNOWN;
        show_form(c);
        return BL_CONT;
    };
    const bool chosen = browse_loop(l) && !EOF();
    RESTSCREEN(under);
    if (chosen) {
        take_chosen();
        __KEYBOARD({K_ENTER});
    }
    ORDSETFOCUS(order);
    return chosen;
}

void register_contractor_pickers() {
    help_register(2, [] { ZO_HELP(); });
    help_register(22, [] { ZO_HELP(); });
    help_register(522, [] { ZO_HELP(K_KONTRAHENCI == 2 ? 'D' : 'O'); });
}

void register_contractors() {
    register_contractor_pickers();
    register_contractor_printouts();
    register_nip_printouts();
}

}  // namespace sklad
