#pragma once
// The card-file screen: the maintenance screen of a master table. Rows 0 to 13 show the form of
// the current record in display colours, row 14 is the title bar (title, the index key in force
// at column 33, the month when the open period is not the current one at column 65), rows 15 to
// 23 list the records one per line through the record-list control (DBEDIT), and row 24 names the
// function keys.
//
// A screen states only what is its own (a CardFile): title, key line, columns, form fields and form
// routines, the type-ahead of its index orders and its keys. card_file does the rest: the screen
// state, the form of the record under the pointer after every move (the list row repainted in the
// row colour), Tab and Alt-I for the next order, the type-ahead search, F1, the filter mark,
// Esc, and the keys that change data left out in a month other than the current one. A key's
// action works over a saved screen that is restored afterwards; the list and the form are then
// drawn again from the table, the same record lit.
//
// Routines of the screen run with its table selected.

#include <functional>
#include <string>
#include <vector>

#include "platform/text/cp852.h"
#include "screens/record_form.h"
#include "screens/znaki.h"
#include "session/screens.h"
#include "ui/lists.h"

namespace sklad {


// One key of a screen beyond the moves, type-ahead, Tab, F1 and Esc. A screen's own key wins over
// the type-ahead, so a printable character may be a key ("*").
struct CardKey {
    int key = 0;
    // DE_CONT or DE_REFRESH: back to the list, drawn again; DE_ABORT: the list ends (and starts
    // again while FILTRUJ is set, e.g. after a filter was chosen).
    std::function<int()> action;
    bool changes_data = false;  // does nothing in a month other than the current one
    bool window = true;         // works over a saved screen, restored afterwards
    // When set and false, the key is not the screen's now and goes on as if it had none (e.g. a
    // digit that is a scanner's only while a scanner mode is on, the type-ahead otherwise).
    std::function<bool()> active{};
};

struct CardFile {
    std::string title;               // the title bar, from column 0
    int title_row = 14;
    bool order_in_title = true;      // the index key in force at column 33
    std::string keys_line;           // row 24
    std::string keys_line_readonly;  // row 24 in a month other than the current one
    std::string keys_line2;          // row 23, when the screen has a second key line
    int list_top = 15;
    int list_bottom = 23;
    std::string title_colour;  // the title bar's; "" = the frame colour
    // The list: a value expression, a picture and a heading per column; a set entry of `code`
    // gives a column's value instead of its expression.
    std::vector<std::string> columns, pictures, headings;
    std::vector<std::function<platform::Value()>> code;
    std::string head_sep{"┼─"_852}, col_sep{"│"_852}, foot_sep{"┴─"_852};
    // The form: the fields held in M_ variables while the screen is open, and the routines that
    // create their entry fields.
    std::vector<std::string> fields;
    std::vector<FormRoutine> form;
    std::function<void()> read;            // record into the form (default: form_read of the fields)
    std::function<void()> start;           // order and first record (default: order 1, first record)
    std::function<void()> default_filter;  // the filter outside one the operator chose (default: none)
    std::vector<SearchOrder> search;       // type-ahead per index order (search[0]: order 1)
    std::vector<CardKey> keys;  // a screen's own Tab or Alt-I comes before the switch of order
    std::function<void()> help;            // F1 on the list
};

// Runs the screen on the selected table until Esc; afterwards the table is in order 1 with its
// default filter on its first record. True.
bool card_file(const CardFile& screen);

}  // namespace sklad
