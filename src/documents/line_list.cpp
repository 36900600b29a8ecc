// The line list of the document editor (MYDOW): the entry table's lines in record order, the
// current line lit, its information row, and the keys of the list.
#include "data/access.h"
#include "data/engine.h"
#include "documents/line_editing.h"
#include "documents/line_rules.h"
#include "documents/lines.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

namespace {

// Cuts a longer string and pads a shorter one with spaces to exactly n characters, so padded("AB",
// 3) is "AB " and padded("ABCD", 3) is "ABC". The list's columns and the fixed-width code
// comparisons below depend on this.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// The list's geometry and where it is.
struct ListView {
    // Both rows are inclusive. With top 2 and bottom 20 from MYDOW, the lines take rows 4 to 19,
    // and rows() gives 16.
    int first_row, last_row;  // screen rows of the lines
    long top = 1;             // record shown on the first row
    long current = 1;
    int rows() const { return last_row - first_row + 1; }
};

// Lines of their own warehouse (J_DOW1_MAG "N", not on moves) show it in the first column.
bool own_warehouse(const Kind& k) { return J_DOW1_MAG == "N" && !k.moves(); }

// Builds one list row from the record the table is on. Purchases show the net WARTOSC and other
// kinds show BRUTTO. The quantity has three decimals when J_I3 is "3". The widths
// 3+1+8+1+30+1+9+1+9+1+4+1+11 add up to the 80 columns that headers() labels.
std::string line_text(const Kind& k) {
    const Decimal value = k.purchase() ? field_number("WARTOSC") : field_number("BRUTTO");
    const bool three = J_I3 == "3";
    const std::string first = own_warehouse(k) ? padded(field_text("MAG"), 3) : padded(field_text("LP"), 3);
    return first + " " + padded(field_text("INDEKS"), 8) + " " + padded(field_text("NAZWA"), 30) +
           " " + field_number("ILOSC").str(9, three ? 3 : 2) + " " + field_number("CENA").str(9, 2) + " " +
           field_number("UPUST0").str(4, 1) + " " + value.str(11, 2);
}

// Brings current into 1..LASTREC() first, then scrolls top only as far as needed to keep current
// on screen. Every row is redrawn, and the current one is lit with "N/W".
void paint(ListView& v, const Kind& k) {
    const long n = LASTREC();
    if (v.current > n) v.current = n;
    if (v.current < 1) v.current = 1;
    if (v.current < v.top) v.top = v.current;
    // For example, with 16 rows, top 1 and current 20, top becomes 20-16+1 = 5, so the current
    // line sits on the last row.
    if (v.current >= v.top + v.rows()) v.top = v.current - v.rows() + 1;
    for (int r = 0; r < v.rows(); ++r) {
        const long rec = v.top + r;
        SETPOS(v.first_row + r, 0);
        // Rows past the last record are blanked so lines left from a longer list disappear.
        if (rec > n) {
            DEVOUT(std::string(80, ' '));
            continue;
        }
        DBGOTO(rec);
        DEVOUT(padded(line_text(k), 80), rec == v.current ? "N/W" : "");
    }
    // Enter's DOGET and the F-key handlers work on the record the table is left on, so it must end
    // on the current line.
    DBGOTO(v.current);
}

void headers(int row, const Kind& k) {
    SETPOS(row, 0);
    DEVOUT(padded(own_warehouse(k) ? "MAG INDEKS   NAZWA" : " Lp INDEKS   NAZWA", 44) + "  ILOSC     CENA    %      WARTOSC  ");
}

void key_line(const Kind& k) {
    SETPOS(24, 0);
    // F4 is left out while viewing (KLUCZ 1) because MYDOW ignores F4 there.
    std::string keys = KLUCZ == 1 ? "F1-Pomoc                                     F5-DRUK               "
                                  : "F1-Pomoc                F4-Edycja nag\x9Dowka   F5-DRUK               ";
    // F2 is advertised only for the kinds where list_key opens the discount dialog.
    if (k.sale() || k.combined() || k.moves()) keys.replace(11, 10, " F2-Rabat ");
    // The whole row: the frame's "Esc-Wyjscie" of the header ends in the last column.
    DEVOUT(padded(keys, 80));
}

// Moves the table to the last record. It counts as complete only with a non-blank item code and a
// non-zero quantity, so Down never piles up empty lines.
bool last_line_complete() {
    DBGOTO(LASTREC());
    return !ALLTRIM(field_text("INDEKS")).empty() && !field_number("ILOSC").is_zero();
}

// The new record's LP is derived from its record number through line_number.
void append_line() {
    DBAPPEND();
    FIELDPUT("LP", line_number(RECNO()));
    DBCOMMIT();
}

// Shift-F7: the first line of a warehouse and item.
void find_line(ListView& v) {
    // The warehouse starts as the document's own and the item code as eight blanks. Esc leaves the
    // list where it was.
    std::string mag = padded(M_MAG, 1), indeks(8, ' ');
    const ScreenImage saved = SAVESCREEN(23, 0, 23, 79);
    SETPOS(23, 0);
    DEVOUT(padded("Co szukasz, podaj MAG i INDEKS:", 79));
    __GET(23, 32, "MAG", [&] { return Value(mag); }, [&](const Value& x) { mag = std::get<std::string>(x); }, "!");
    __GET(23, 34, "INDEKS", [&] { return Value(indeks); }, [&](const Value& x) { indeks = std::get<std::string>(x); }, "@!");
    READMODAL();
    RESTSCREEN(23, 0, 23, 79, saved);
    if (LASTKEY() == K_ESC) return;
    // The scan runs in record order and stops at the first match. MAG is compared on its first
    // character and INDEKS on all eight padded characters.
    for (long r = 1; r <= LASTREC(); ++r) {
        DBGOTO(r);
        if (padded(field_text("MAG"), 1) == padded(mag, 1) && field_text("INDEKS") == padded(indeks, 8)) {
            v.current = r;
            return;
        }
    }
    _OKNO_("Nie znalazlem");
}

// Alt-F4: a new code typed over the line's code.
void recode(int row, const Kind& kind) {
    // Nothing happens unless the kind allows recoding and the line already has a code.
    if (!recode_allowed(kind) || ALLTRIM(field_text("INDEKS")).empty()) return;
    std::string code = field_text("INDEKS");
    __GET(row, 4, "INDEKS", [&] { return Value(code); }, [&](const Value& x) { code = std::get<std::string>(x); }, "@!");
    READMODAL();
    if (LASTKEY() == K_ESC) return;
    // recode_line asks its questions through OKNO with "T" as the default. A busy result means the
    // item cards were taken, and the user is told to try again.
    if (recode_line(code, kind, [](const std::string& q) { return OKNO(q, "T"); }) == Recode::busy)
        _OKNO_("Zajete kartoteki towarow - sprobuj ponownie");
}

}  // namespace

// Reads the contractor's own price level from its POZIOM field. The code is padded to eight
// characters for the seek, and the level is combined with the kind's and J_POZIOM through
// document_level into M_POZIOM.
void set_document_level(const Kind& kind) {
    int own = 0;
    const std::string alias = kind.contractor_alias();
    if (SELECT(alias) != 0 && !ALLTRIM(M_ODB).empty()) {
        TableScope zo(alias, 1);
        std::string code = M_ODB;
        code.resize(8, ' ');
        if (DBSEEK(Value(code)) && FIELDPOS("POZIOM")) own = std::stoi(field_number("POZIOM").to_string(0));
    }
    M_POZIOM = document_level(kind.poziom, J_POZIOM, own);
    // The double tone and the warning appear only when the contractor's own level is set, J_POZIOM
    // is above 1 and the document is not being viewed.
    if (own > 0 && J_POZIOM > 1 && KLUCZ != 1) {
        TONE(800, 1);
        TONE(800, 1);
        _OKNO_("UWAGA !   Poziom cen = " + std::to_string(M_POZIOM));
    }
}

// The area and order are set again on every pass because the handlers and TableScope may leave
// another area selected. F4, F5, Alt-F2, F9 and Esc end the list with a LinesEnd for the caller.
LinesEnd MYDOW(int top, int /*left*/, int bottom, int /*right*/) {
    const Kind kind = find_kind(M_RD).value_or(Kind{});
    DBSELECTAREA("dd");
    ORDSETFOCUS(0);
    // The first two rows of the frame are taken by the top rule and the headers, and the bottom
    // row by the lower rule.
    ListView v{top + 2, bottom - 1};
    SETPOS(top, 0);
    DEVOUT(std::string(80, '\xC4'));
    headers(top + 1, kind);
    SETPOS(bottom, 0);
    DEVOUT(std::string(80, '\xC4'));
    key_line(kind);
    const bool viewing = KLUCZ == 1;
    set_document_level(kind);
    DBSELECTAREA("dd");
    // An empty table gets a first line at once, and outside viewing its entry starts without a key
    // press.
    if (LASTREC() == 0) {
        append_line();
        if (!viewing) {
            paint(v, kind);
            DOGET(v.first_row);
        }
    }
    for (;;) {
        DBSELECTAREA("dd");
        ORDSETFOCUS(0);
        paint(v, kind);
        SAY_P_ZNALEZIONE();
        const int key = INKEY(0);
        // Computed before the keys move current. With first_row 4, top 5 and current 7, the row is
        // 6.
        const int row = v.first_row + static_cast<int>(v.current - v.top);
        switch (key) {
            case K_ENTER:
                if (!viewing) DOGET(row);
                break;
            case K_DOWN:
                if (v.current < LASTREC()) {
                    ++v.current;
                } else if (!viewing && last_line_complete()) {
                    append_line();
                    v.current = LASTREC();
                    paint(v, kind);
                    DOGET(v.first_row + static_cast<int>(v.current - v.top));
                }
                break;
            // Up, PgUp and PgDn may leave current out of range; the next paint() brings it back.
            case K_UP: --v.current; break;
            case K_PGDN: v.current += v.rows(); break;
            case K_PGUP: v.current -= v.rows(); break;
            case K_CTRL_PGDN: v.current = LASTREC(); break;
            case K_CTRL_PGUP: v.current = 1; break;
            case K_F8:
                if (viewing) break;
                if (!may_correct_lines()) {
                    _OKNO_("9. Blokada kombinacji przy SD");
                    break;
                }
                DBGOTO(v.current);
                // After a deletion current follows RECNO(). If only one empty line is left, its
                // entry is opened.
                if (KASUJ_POZYCJE()) {
                    v.current = RECNO();
                    if (LASTREC() == 1 && ALLTRIM(field_text("INDEKS")).empty()) {
                        paint(v, kind);
                        DOGET(v.first_row);
                    }
                }
                break;
            case K_F7:
                // Reversal works only in new documents (KLUCZ 0) of receipt kinds and is blocked
                // while a file STORNO.NOT exists. The reversing line becomes the last one.
                if (!viewing && KLUCZ == 0 && is_receipt_kind(kind.rd) && !FILE_X("STORNO.NOT")) {
                    DBGOTO(v.current);
                    if (reverse_line()) v.current = LASTREC();
                }
                break;
            case K_SH_F7: find_line(v); break;
            case K_ALT_F4:
                if (!viewing) {
                    DBGOTO(v.current);
                    recode(row, kind);
                }
                break;
            case K_ALT_B:
                if (viewing) break;
                // Receiving and order kinds are processed without a question; other kinds first
                // ask whether to merge lines. Either way the list returns to its first line.
                if (kind.receives() || is_order_kind(kind.rd)) {
                    SD_ZABIEG(kind, true);
                } else if (OKNO("Scalac pozycje ?", " ")) {
                    SD_ZABIEG(kind, false);
                }
                v.current = 1;
                break;
            case K_F4:
                if (!viewing) return LinesEnd::EditHeader;
                break;
            case K_F5: return LinesEnd::Print;
            case K_ALT_F2:
                if (!viewing) return LinesEnd::Park;
                break;
            case K_F9:
            case K_ESC: return LinesEnd::Finish;
            default:
                DBGOTO(v.current);
                // Any other key goes to list_key, and a key it does not handle gets a low tone.
                if (!line_entry::list_key(key, kind, row)) TONE(300, 1);
                break;
        }
    }
}

}  // namespace sklad
