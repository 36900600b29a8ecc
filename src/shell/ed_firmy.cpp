// The firm data editor over the one record of the firm table.
#include <map>
#include <vector>

#include "data/access.h"
#include "data/engine.h"
#include "platform/text/cp852.h"
#include "screens/colours.h"
#include "shell/editors.h"
#include "ui/console.h"
#include "ui/forms.h"

namespace sklad {

namespace {

// One form field: the record field it edits, the row its prompt and edit share, the prompt's
// column and text, the edit column and the picture passed to __GET.
struct FieldEntry {
    const char* field;
    int row, prompt_col;
    const char* prompt;
    int field_col;
    const char* picture;
};

// clang-format off
const FieldEntry kPage1[] = {
    {"NODB",     2, 0, "Nazwa firmy (wiersz_1):", 24, ""},
    {"NODB1",    3, 0, " -- || --   (wiersz_2):", 24, ""},
    {"NODB2",    4, 0, " -- || --   (wiersz_3):", 24, ""},
    {"NODB3",    5, 0, " -- || --   (wiersz_4):", 24, ""},
    {"NODB4",    6, 0, " -- || --   (wiersz_5):", 24, ""},
    {"KODB",     7, 0, "Kod pocztowy          :", 24, "99-999"},
    {"MODB",     8, 0, "Miejscowosc           :", 24, ""},
    {"UODB",     9, 0, "Ulica                 :", 24, ""},
    {"REGON",   10, 0, "Nr identyfikacyjny    :", 24, "@!"},
    {"NIP_KRAJ",10, 42, "Kraj   :",               51, "@!"},
    {"ODDZIAL", 11, 0, "Oddzial               :", 24, ""},
    {"BDO",     11, 50, "BDO:",                   55, "@!"},
    {"TEL",     12, 0, "Telefon               :", 24, ""},
    {"BODB",    13, 0, "Nazwa banku   (1)     :", 24, ""},
    {"NRBO",    14, 0, "Numer konta   (1)     :", 24, ""},
    {"BODB1",   15, 0, "Nazwa banku   (2)     :", 24, ""},
    {"NRBO1",   16, 0, "Numer konta   (2)     :", 24, ""},
    {"BODB2",   17, 0, "Nazwa banku   (3)     :", 24, ""},
    {"NRBO2",   18, 0, "Numer konta   (3)     :", 24, ""},
    {"BODB3",   19, 0, "Nazwa banku   (4)     :", 24, ""},
    {"NRBO3",   20, 0, "Numer konta   (4)     :", 24, ""},
    {"BODB4",   21, 0, "Nazwa banku   (5)     :", 24, ""},
    {"NRBO4",   22, 0, "Numer konta   (5)     :", 24, ""},
};
// KRS_SAD has edit column 0 because read_page moves its edit to the row below the prompt, so the
// court name starts at the left edge.
const FieldEntry kPage2[] = {
    {"KRS_NR",   5, 0, "KRS nr           :", 19, ""},
    {"KRS_SAD",  6, 0, "KRS nazwa sadu   :",  0, ""},
    {"KAPITAL",  9, 0, "Kapital zakladowy:", 19, "999999999999"},
    {"REGON0",  10, 0, "Regon            :", 19, ""},
    {"SMTP",    12, 0, "Serwer poczty wychodzacej:", 27, ""},
    {"KOD_POD", 15, 0, "Kod podmiotu     :", 19, "@!"},
};
// clang-format on

using Values = std::map<std::string, Value>;

// Shows a page's prompts and reads the fields the record has; the name under which KRS_SAD is
// edited sits on the row below its prompt.
void read_page(const FieldEntry* begin, const FieldEntry* end, Values& work) {
    // SETCOLOR returns the colour in force, which is put back once the page has been read.
    const std::string colour = SETCOLOR(COLOUR_FORM_EDIT);
    for (const FieldEntry* p = begin; p != end; ++p) {
        // A field that load did not find in the table has no key in the map, so neither its prompt
        // nor its edit appears and older table layouts still work.
        if (!work.count(p->field)) continue;
        DISPOUTAT(p->row, p->prompt_col, p->prompt);
        const int row = std::string_view(p->field) == "KRS_SAD" ? p->row + 1 : p->row;
        // The key is known to exist, so operator[] inserts nothing, and the lambdas keep a pointer
        // into a map node that stays valid while READMODAL writes through it.
        Value* v = &work[p->field];
        __GET(row, p->field_col, p->field, [v] { return *v; }, [v](const Value& x) { *v = x; }, p->picture);
    }
    // The __GET calls only queue the edits; the whole page is read here, in one modal pass.
    READMODAL();
    SETCOLOR(colour);
}

// Copies into the map each listed field the current table has (FIELDPOS > 0); a missing field
// leaves no key.
void load(const FieldEntry* begin, const FieldEntry* end, Values& work) {
    for (const FieldEntry* p = begin; p != end; ++p)
        if (FIELDPOS(p->field) > 0) work[p->field] = FIELDGET(p->field);
}

}  // namespace

// Always returns true. Without an open "firma" table, or with an empty one, it returns at once
// without showing the form.
bool ED_FIRMY() {
    const int area = SELECT("firma");
    if (area == 0) return true;
    const int was = SELECT();
    DBSELECTAREA(area);
    DBGOTOP();
    if (EOF()) {
        DBSELECTAREA(was);
        return true;
    }
    Values loaded;
    load(std::begin(kPage1), std::end(kPage1), loaded);
    // The second page is used only when KRS.TXT exists and the table has KRS_SAD; otherwise its
    // fields are neither loaded nor written.
    const bool krs = FILE_X("KRS.TXT") && FIELDPOS("KRS_SAD") > 0;
    if (krs) load(std::begin(kPage2), std::end(kPage2), loaded);
    // The caller's area is restored before the screen work and selected again only for the write.
    DBSELECTAREA(was);

    const ScreenImage screen = SAVESCREEN();
    // `loaded` keeps the values as read, so the write below can compare each field with its
    // starting value.
    Values work = loaded;
    CLS();
    DISPOUTAT(0, 24, "    EDYCJA DANYCH O FIRMIE    ");
    DISPOUTAT(24, 0, "Esc - wyjscie");
    read_page(std::begin(kPage1), std::end(kPage1), work);
    // Esc on the first page skips the second page.
    if (krs && LASTKEY() != K_ESC) {
        CLS();
        DISPOUTAT(0, 24, "    EDYCJA DANYCH O FIRMIE c.d.");
        DISPOUTAT(2, 0, "Krajowy Rejestr Sadowy");
        DISPOUTAT(3, 0, std::string(22, "─"_852[0]));
        DISPOUTAT(13, 27, "np. poczta.firma.pl");
        DISPOUTAT(24, 0, "Esc - wyjscie");
        read_page(std::begin(kPage2), std::end(kPage2), work);
    }
    // Only SMTP goes back to its old value on Esc; values already changed in other fields still
    // take part in the comparison below.
    if (LASTKEY() == K_ESC && loaded.count("SMTP")) work["SMTP"] = loaded["SMTP"];

    // Only the fields the user changed are written, on the record as it is on disk now.
    DBSELECTAREA(area);
    DBGOTOP();
    bool changed = false;
    // Every key in `work` came from `loaded`, so loaded[field] inserts nothing.
    for (const auto& [field, value] : work) changed |= value != loaded[field];
    // If the table has become empty or the lock is not taken, the edits are dropped without a
    // message.
    if (changed && !EOF() && REC_LOCK(15)) {
        for (const auto& [field, value] : work)
            if (value != loaded[field]) FIELDPUT(field, value);
        // Commit happens before unlock, so the lock is held until the new values are written.
        DBCOMMIT();
        DBUNLOCK();
    }
    DBSELECTAREA(was);
    RESTSCREEN(screen);
    return true;
}

}  // namespace sklad
