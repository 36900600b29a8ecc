/*
 * Draws one page of the settings list as entry fields and checks each field as it is left.
 * edit_settings_page walks the list, skips settings of other pages or whose condition fails,
 * writes each prompt and registers a get whose reader, writer and check act on the setting itself;
 * READMODAL then runs them all. check_setting picks its rule from the setting's check text.
 * pad_settings widens character values to their field widths, as the header says the entry fields
 * need.
 */
#include "shell/settings_form.h"

#include "data/access.h"
#include "data/vat.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "screens/colours.h"
#include "shell/editors.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

using platform::text::trim;

namespace {

using platform::Value;

// A value that holds no string reads as empty, so a numeric setting gives "" here.
std::string text_of(const SettingDef& d) {
    Value v = d.get();
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return "";
}

// A value that holds no Decimal reads as zero.
Decimal number_of(const SettingDef& d) {
    Value v = d.get();
    if (auto n = std::get_if<Decimal>(&v)) return *n;
    return Decimal(0);
}

// Empty shows the field; R1 needs right 1; NZ shows it only while its own number is non-zero; any
// other text is a marker file whose presence shows it.
bool shown(const SettingDef& d) {
    if (d.when.empty()) return true;
    if (d.when == "R1") return PRAWA(1);
    if (d.when == "NZ") return !number_of(d).is_zero();
    return FILE_X(d.when);
}

// The prompt of the fiscal printer field names the model in use.
std::string prompt_of(const SettingDef& d) {
    std::string p(d.prompt);
    // FP-600 is tested before ORHMET, so a name containing both picks FP-600; with neither, the
    // prompt ends in "fiskalnej :".
    if (std::string_view(d.name) == "J_DF") {
        const char* model = J_DF_NAZWA.find("FP-600") != std::string::npos   ? "FP-600"
                            : J_DF_NAZWA.find("ORHMET") != std::string::npos ? "ORHMET"
                                                                             : "fiskalnej";
        p += std::string(" ") + model + " :";
    }
    return p;
}

std::string picture_of(const SettingDef& d, int col) {
    if (d.type == 'N') {
        // Width counts the point and decimals: width 8 with 2 decimals gives 8-(2+1)=5 nines plus
        // ".99", that is 99999.99.
        std::string p(static_cast<std::size_t>(d.width - (d.decimals ? d.decimals + 1 : 0)), '9');
        if (d.decimals) p += "." + std::string(static_cast<std::size_t>(d.decimals), '9');
        return p;
    }
    // A one-character field gets the "!" picture, which upper-cases it.
    if (d.width == 1) return "!";
    std::string p = d.check.empty() ? "" : "@!";
    // A field that would pass column 80 scrolls in the space left: at column 60 with width 30 it
    // gains S20, or @S20 when no function came before.
    if (col + d.width > 80) p += (p.empty() ? "@S" : "S") + std::to_string(80 - col);
    return p;
}

void bell() { TONE(880, 1); }

// Beeps and returns false, so a failing check can be written as condition || refuse().
bool refuse() {
    bell();
    return false;
}

}  // namespace

void pad_settings(SettingPage page) {
    for (const SettingDef& d : setting_list()) {
        if (d.page != page || d.type != 'C') continue;
        std::string v = text_of(d);
        // Only shorter values are rewritten; longer ones are left as they are.
        if (v.size() < static_cast<std::size_t>(d.width)) {
            v.resize(static_cast<std::size_t>(d.width), ' ');
            d.set(v);
        }
    }
}

bool check_setting(const SettingDef& d, const SettingsState& at_start) {
    const std::string_view check = d.check;
    if (check.empty()) return true;
    const std::string v = text_of(d);
    // A check without @ lists the allowed first characters: with "TN", values starting with T or N
    // pass, and an empty value is refused.
    if (check.front() != '@') return !v.empty() && check.find(v[0]) != std::string_view::npos ? true : refuse();
    if (check == "@RD") {
        if (JEST_RD(v)) return true;
        bell();
        bell();
        _OKNO_("BRAK " + v + std::string(" W SŁOWNIKU !"_852));
        return false;
    }
    // The value must begin with KP, KW or F respectively.
    if (check == "@KP") return v.rfind("KP", 0) == 0 || refuse();
    if (check == "@KW") return v.rfind("KW", 0) == 0 || refuse();
    if (check == "@F") return v.rfind("F", 0) == 0 || refuse();
    if (check == "@MAG") return (trim(v) != "" && trim(v) != "0") || refuse();
    // Any 0 refuses the value, wherever it stands.
    if (check == "@NO0") return v.find('0') == std::string::npos || refuse();
    // Exactly one character A to Z; a value padded beyond one character fails.
    if (check == "@LIT") return (v.size() == 1 && v[0] >= 'A' && v[0] <= 'Z') || refuse();
    if (check == "@OPA") return !trim(v).empty() || refuse();
    // The result is whatever VAT_DOMYSLNY returns; the typed value is not looked at here.
    if (check == "@VAT") return VAT_DOMYSLNY();
    // SPR_PTU may rewrite a copy of the value, which is stored back; this check never refuses.
    if (check == "@PTU") {
        std::string slot = v;
        SPR_PTU(slot);
        d.set(slot);
        return true;
    }
    if (check == "@KOD13W") {
        // A blank value becomes XX, and the field is accepted.
        if (trim(v).empty()) d.set(std::string("XX"));
        return true;
    }
    // The remaining checks read the setting as a number; an unrecognised check is accepted.
    const Decimal n = number_of(d);
    if (check == "@GE0") return !n.negative() || refuse();
    if (check == "@POZIOM") return (n >= Decimal(1) && n <= Decimal(10)) || refuse();
    if (check == "@MARZA") {
        // A margin below 0 or above 200 is refused before any password is asked.
        if (n.negative() || n > Decimal(200)) return refuse();
        auto old = at_start.find(d.name);
        // The old margin comes from the start snapshot, 0 when the setting has no entry there.
        const Decimal was = old == at_start.end() ? Decimal(0) : Decimal::val(old->second);
        // A wrong supervisor password puts the old margin back, without a word.
        if (n != was && !HASLO(J_BOSS)) d.set(was);
        return true;
    }
    return true;
}

void edit_settings_page(SettingPage page, const SettingsState& at_start) {
    // The field being typed into stands out black on white; the others in bright white.
    const std::string colour = SETCOLOR(COLOUR_FORM_EDIT);
    for (const SettingDef& d : setting_list()) {
        if (d.page != page || !shown(d)) continue;
        const std::string prompt = prompt_of(d);
        if (!prompt.empty()) DISPOUTAT(d.row, d.prompt_col, prompt);
        int col = d.field_col;
        // When VAT_13_5.TXT exists, the @VAT field starts two columns further left.
        if (d.check == "@VAT" && FILE_X("VAT_13_5.TXT")) col -= 2;
        // The reader, writer and check capture this pointer to the list entry; at_start is
        // captured by reference and stays valid because READMODAL runs inside this call.
        const SettingDef* s = &d;
        __GET(
            d.row, col, d.name, [s] { return s->get(); }, [s](const Value& v) { s->set(v); }, picture_of(d, col),
            [s, &at_start] { return check_setting(*s, at_start); });
    }
    // Runs every get registered above; the colour in force before is then restored.
    READMODAL();
    SETCOLOR(colour);
}

}  // namespace sklad
