// The document editor's frame: the header, then the lines, in the three modes, and the entry
// table's state at every exit (a given-up entry leaves no reservation behind).
#include <filesystem>
#include <string>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "documents/header.h"
#include "documents/header_form.h"
#include "documents/header_vars.h"
#include "documents/kind_field.h"
#include "documents/lines.h"
#include "documents/numbering.h"
#include "documents/parked_files.h"
#include "documents/reservations.h"
#include "documents/save_dialog.h"
#include "documents/table_scope.h"
#include "documents/totals.h"
#include "platform/text/basic.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

using platform::text::trim;

namespace {

bool start_on_parked_ = false;  // the next new header begins with the list of parked entries

// The header of a document opened directly: its kind, and its number as typed.
bool open_given(std::string_view rd, std::string_view nrd) {
    M_RD = kind_code(rd);
    std::string number(nrd);
    if (check_typed_number(M_RD, number, KLUCZ) == NumberCheck::Refused) return false;
    M_NRD = number;
    return PELNY_NAG();
}

// A header of the mode from scratch: the defaults and a drawn number for a new document, the kind
// kept and the number blank for one to look up.
void fresh_header(int mode, bool keep_kind) {
    const std::string kind = M_RD;
    PUSTY_NAG();
    if (mode != 0 && keep_kind) {
        if (find_kind(kind)) M_RD = kind_code(kind);
        M_NRD = std::string(8, ' ');
    }
    paint_editor_frame();
    SAY_PELNY_NAG();
    if (mode == 0) SPR_RD();
}

}  // namespace

// ---- seams: the line list and the totals; the save dialog comes with posting

namespace {

// Viewing and correcting show the empty line table until posting can load a stored document's lines.
LineOutcome stored_lines_pending() {
    paint_line_keys();
    for (;;) {
        const int key = INKEY(0);
        if (key == K_ESC) return LineOutcome::Leave;
        if (key == K_F4 && KLUCZ != 1) return LineOutcome::EditHeader;
    }
}

}  // namespace

LineOutcome edit_lines() {
    if (KLUCZ != 0) return stored_lines_pending();
    for (;;) {
        switch (MYDOW()) {
            case LinesEnd::EditHeader:
                return LineOutcome::EditHeader;
            case LinesEnd::Park:
                if (park_entry()) return LineOutcome::Parked;
                break;
            case LinesEnd::Print:
                function_unavailable();
                break;
            case LinesEnd::Finish:
                switch (ZAPISZ_DOW()) {
                    case SaveOutcome::BackToLines: break;
                    case SaveOutcome::Saved: return LineOutcome::Saved;
                    case SaveOutcome::Abandoned: return LineOutcome::Abandoned;
                    case SaveOutcome::Leave: return LineOutcome::Leave;
                }
                break;
        }
    }
}

void compute_totals() { totals_into_header(); }

// ---- the entry table

bool entry_has_lines() {
    if (SELECT("dd") == 0) return false;
    TableScope dd("dd");
    DBGOTOP();
    return !EOF();
}

bool abandon_entry() {
    if (entry_has_lines()) {
        if (!ZW_REZ_WYJSCIE()) return false;
        const SelectedArea back;
        NOWE_DD();
    }
    erase_header_file();
    return true;
}

bool DBU_DOW_parked() {
    start_on_parked_ = true;
    DBU_DOW(0);
    start_on_parked_ = false;
    return true;
}

bool DBU_DOW(int mode, std::string_view rd, std::string_view nrd) {
    KLUCZ = mode;
    const bool given = !rd.empty();
    set_given_document(given);
    const ScreenImage before = SAVESCREEN();
    const SelectedArea back;
    bool fresh = true;
    for (bool first = true;; first = false) {
        if (fresh && given) {
            PUSTY_NAG();
            if (!open_given(rd, nrd)) break;
            paint_editor_frame();
            SAY_PELNY_NAG();
        } else if (fresh) {
            fresh_header(mode, !first);
            if (mode == 0 && start_on_parked_) {
                start_on_parked_ = false;
                if (offer_parked_entries()) SAY_PELNY_NAG();
            }
        }
        fresh = true;
        const HeaderResult h = ED_NAG();
        if (h != HeaderResult::Accepted || !INFO_D_W()) {
            // A given-up entry leaves no reservation behind; while the stock table is busy the
            // entry stays and the header comes back, rather than leaving reservations nobody holds.
            if (mode == 0 && !abandon_entry()) {
                fresh = false;
                continue;
            }
            break;
        }
        if (mode == 0) write_header_file();
        const LineOutcome o = edit_lines();
        compute_totals();
        if (o == LineOutcome::EditHeader) {
            fresh = false;
            continue;
        }
        if (o == LineOutcome::Abandoned && mode == 0) abandon_entry();
        if (o == LineOutcome::Leave) {
            if (mode == 0 && !abandon_entry()) {
                fresh = false;  // the stock table was busy: the entry stays and the header returns
                continue;
            }
            break;
        }
        if (given) break;
    }
    RESTSCREEN(before);
    set_given_document(false);
    return true;
}

}  // namespace sklad
