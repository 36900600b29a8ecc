// Alt-F3 of the stock-card screen: sale prices (and, when asked, new cards) taken from the cards
// table of another folder, e.g. a copy brought from the head office on a pen drive. The source is
// only read, and read whole before anything is written, so a missing, foreign or damaged file
// changes nothing; the cards are then changed under the table lock, all of them or none.
#include <map>
#include <optional>
#include <vector>

#include "platform/text/basic.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "session/memvar.h"
#include "screens/record_form.h"
#include "session/settings.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad::stock {

using platform::Decimal;
using platform::FieldType;
using platform::Value;

// Called when the source table cannot be opened or when the local table lock is not obtained.
void busy();

namespace {

// Only a string that trims to empty counts as blank; a number or a date never does, so a zero code
// in the source is still copied.
bool blank_value(const Value& v) {
    return std::holds_alternative<std::string>(v) && platform::text::trim(std::get<std::string>(v)).empty();
}

// A source that lacks any of these, or holds one with a type other than the local one, is refused
// as foreign. apply reads MAG, INDEKS and CENA with std::get and no check because of this.
const char* const kNeeded[] = {"MAG", "INDEKS", "NAZWA", "CENA", "CENA2"};
// Prices are copied only when the source CENA is above zero. Descriptions go only onto newly added
// cards. Codes are copied when they are not blank and more than prices was asked for.
const char* const kPrices[] = {"CENA", "CENA2", "CENAM", "CENA2M", "CENA3"};
const char* const kDescription[] = {"NAZWA", "JM", "SWW", "PKWIU", "ATEST"};
const char* const kCodes[] = {"PODATEK0", "T_W_O_K", "PODGRUPA", "GR_TOW"};

using SourceCard = std::map<std::string, Value>;

// An empty condition lets every card through. mags is a set of warehouse letters, and the other
// conditions are prefixes of the trimmed field.
struct Conditions {
    std::string mags, prefix, group, supplier;
    bool matches(const SourceCard& c) const {
        // A field that is missing from the card or is not a string reads as empty, so a nonempty
        // prefix on it rejects the card.
        auto text = [&c](const char* f) {
            const auto it = c.find(f);
            return it != c.end() && std::holds_alternative<std::string>(it->second)
                       ? platform::text::trim(std::get<std::string>(it->second))
                       : std::string();
        };
        // rfind(x, 0) == 0 tests "starts with". For example, mags "AC" passes MAG "C" and rejects
        // "B", and prefix "AB" passes INDEKS "AB12" and rejects "XAB1".
        return (mags.empty() || mags.find(text("MAG")) != std::string::npos) && text("INDEKS").rfind(prefix, 0) == 0 &&
               text("T_W_O_K").rfind(group, 0) == 0 && text("ODB").rfind(supplier, 0) == 0;
    }
};

// The source's cards meeting the conditions, or nullopt after the message. Fields the local
// table lacks, or holds with another type, are left out; the five needed ones must be there.
std::optional<std::vector<SourceCard>> read_source(const std::string& folder, const Conditions& cond) {
    // The engine is given the path without an extension, while the messages show the file name
    // with .dbf.
    const std::string path = folder + "\\as";
    const std::string shown = folder + "\\as.dbf";
    if (!table_exists(path)) {
        _OKNO_("Brak pliku " + shown, 3.0);
        return std::nullopt;
    }
    // The local table's field types are read while its area is still selected; after DBUSEAREA the
    // same DBSTRUCT call describes the source.
    std::map<std::string, FieldType> local;
    for (const platform::FieldDef& f : DBSTRUCT()) local[f.name] = f.type;
    SelectedArea keep;
    // Area 0 selects an unused work area, so the source opens beside the local table and does not
    // replace it.
    DBSELECTAREA(0);
    std::vector<SourceCard> cards;
    try {
        // If the open fails, busy() is shown and the function returns before any record is read.
        if (!DBUSEAREA(false, path, "as_import", true, true)) {
            busy();
            return std::nullopt;
        }
        std::vector<std::string> taken;
        bool fits = true;
        for (const platform::FieldDef& f : DBSTRUCT())
            if (local.count(f.name) && local[f.name] == f.type) taken.push_back(f.name);
        for (const char* f : kNeeded)
            if (std::find(taken.begin(), taken.end(), f) == taken.end()) fits = false;
        if (!fits) {
            DBCLOSEAREA();
            _OKNO_("Plik " + shown + " ma inna strukture", 3.0);
            return std::nullopt;
        }
        // Every source record is visited, and only the matching cards are kept in memory. The
        // whole selection is therefore known before the local lock is asked for.
        DBEVAL([&] {
            SourceCard c;
            for (const std::string& f : taken) c[f] = FIELDGET(f);
            if (cond.matches(c)) cards.push_back(std::move(c));
        });
        DBCLOSEAREA();
    } catch (const std::exception& e) {
        // The alias test closes the area only if it is still the source (the alias reads back
        // upper-cased), so the local table stays open.
        if (USED() && ALIAS() == "AS_IMPORT") DBCLOSEAREA();
        table_failure("Plik " + shown + " jest uszkodzony", e, 3.0);
        return std::nullopt;
    }
    return cards;
}

// A field that is missing locally, or already equal, is not written and returns false, so the
// count reflects real changes only.
bool put_if_changed(const std::string& field, const Value& v) {
    if (!has(field) || FIELDGET(field) == v) return false;
    FIELDPUT(field, v);
    return true;
}

// One source card onto the local cards (the table lock held); whether a card changed or was added.
bool apply(const SourceCard& c, bool prices_only) {
    // nullptr when the field was left out in read_source because the local table lacks it or types
    // it differently.
    auto get = [&c](const char* f) -> const Value* {
        const auto it = c.find(f);
        return it == c.end() ? nullptr : &it->second;
    };
    // Only the first character of MAG is the warehouse. The seek key is that letter followed by
    // the normalised code, which relies on order 1 being set by import_prices.
    const std::string mag = std::get<std::string>(*get("MAG")).substr(0, 1);
    const std::string code = as_code(std::get<std::string>(*get("INDEKS")));
    if (platform::text::trim(code).empty() || !own_warehouse(mag)) return false;
    const bool priced = std::get<Decimal>(*get("CENA")) > Decimal(0);
    bool added = false;
    // A card that is not found is never added in prices-only mode. If ADD_REC fails within its 5
    // seconds, the card is skipped.
    if (!DBSEEK(mag + code)) {
        if (prices_only || !ADD_REC(5.0)) return false;
        added = true;
        FIELDPUT("MAG", mag);
        FIELDPUT("INDEKS", code);
        for (const char* f : kDescription)
            if (const Value* v = get(f)) FIELDPUT(f, *v);
        if (has("OP")) FIELDPUT("OP", Decimal(1));
        if (has("DATA_INI")) FIELDPUT("DATA_INI", DATE());
    }
    // A newly added card counts as changed even if no field is copied afterwards.
    bool changed = added;
    if (priced)
        for (const char* f : kPrices)
            if (const Value* v = get(f)) changed |= put_if_changed(f, *v);
    if (!prices_only) {
        for (const char* f : kCodes)
            if (const Value* v = get(f); v && !blank_value(*v)) changed |= put_if_changed(f, *v);
        // A barcode from a priced source card overwrites the local one; from an unpriced card it
        // only fills an empty local barcode.
        if (const Value* v = get("KOD13"); v && !blank_value(*v) && (priced || platform::text::trim(field_text("KOD13")).empty()))
            changed |= put_if_changed("KOD13", *v);
    }
    // cap_card_fields is evaluated first, so it runs on every card that reaches this point, and
    // its own change also counts.
    return cap_card_fields() || changed;
}

}  // namespace

int import_prices() {
    // Right 7 is required, the same right that the price table needs.
    if (!PRAWA(7)) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    const std::vector<std::pair<const char*, std::size_t>> vars = {
        {"M_KMAG", 10}, {"M_KGRUPA", 8}, {"M_KGR", 8}, {"M_KODB", 8}, {"M_KCENY", 1}, {"M_KSKAD", 40}};
    // Each blank string's width gives its entry field its width.
    for (const auto& [name, width] : vars) memvar_new(name, std::string(width, ' '));
    memvar_put("M_KCENY", std::string("N"));
    const MemvarsReleased release{"M_KMAG", "M_KGRUPA", "M_KGR", "M_KODB", "M_KCENY", "M_KSKAD"};
    {
        // The screen is saved and restored around the prompts on rows 21 to 24, so the form does
        // not stay drawn over the list.
        const ScreenImage under = SAVESCREEN();
        SCROLL(21, 0, 24, 79);
        DISPOUTAT(21, 0, "Mag:");
        __GET(21, 5, "M_KMAG", "@!");
        DISPOUTAT(21, 16, "Indeks grupy:");
        __GET(21, 30, "M_KGRUPA", "@!");
        DISPOUTAT(21, 40, "Gr");
        __GET(21, 43, "M_KGR", "@!");
        DISPOUTAT(22, 0, "Kod dostawcy:");
        __GET(22, 14, "M_KODB", "@!");
        DISPOUTAT(22, 24, "Tylko ceny?");
        __GET(22, 36, "M_KCENY", "!");
        DISPOUTAT(23, 0, "Aktualizowac z (np. A: lub C:\\TEMP)");
        __GET(24, 0, "M_KSKAD", "@!");
        SETCURSOR(SC_NORMAL);
        READMODAL();
        SETCURSOR(SC_NONE);
        RESTSCREEN(under);
    }
    std::string folder = platform::text::trim(memvar_text("M_KSKAD"));
    if (LASTKEY() == K_ESC || folder.empty()) return DE_REFRESH;
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // Only "T" means prices only; the preset "N" and any other answer also allow adding cards and
    // copying codes.
    const bool prices_only = memvar_text("M_KCENY") == "T";
    const Conditions cond{platform::text::trim(memvar_text("M_KMAG")), platform::text::trim(memvar_text("M_KGRUPA")), platform::text::trim(memvar_text("M_KGR")),
                          platform::text::trim(memvar_text("M_KODB"))};
    _OKNO_("Prosze czekac ...", "...");
    const std::optional<std::vector<SourceCard>> cards = read_source(folder, cond);
    if (!cards) return DE_REFRESH;
    if (!FIL_LOCK(5.0)) {  // 10 half-second attempts
        busy();
        return DE_REFRESH;
    }
    // The position and the order are restored after the loop, and order 1 is chosen because apply
    // seeks by warehouse letter followed by code.
    const long here = RECNO();
    const int order = ORDSETFOCUS(1);
    long changed = 0;
    for (std::size_t i = 0; i < cards->size(); ++i) {
        // The progress message shows 0, 200, 400 and so on of the total.
        if (i % 200 == 0)
            _OKNO_("Zmieniam " + std::to_string(i) + " z " + std::to_string(cards->size()) + " ...", "...");
        if (apply((*cards)[i], prices_only)) ++changed;
    }
    // The changes are committed before the lock is released.
    DBCOMMIT();
    DBUNLOCK();
    ORDSETFOCUS(order);
    DBGOTO(here);
    _OKNO_("Zmienilem " + std::to_string(changed) + " pozycji", 2.0);
    return DE_REFRESH;
}

}  // namespace sklad::stock
