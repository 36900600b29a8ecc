#pragma once
// Saving a document into the books: the entry table and the header variables become the stored
// header, its lines, the stock cards' movements and the settlement entry, whole or not at all.

#include <string>

namespace sklad {

struct PostOptions {
    std::string entry;  // the entry table consumed ("" the workstation's own, rob\dNN)
};

struct PostOutcome {
    bool posted = false;
    std::string nrd;   // the number the document was stored under
    std::string busy;  // what stood in the way (already shown); empty when posted
};

// Posts the entry being edited (`dd` and the M_ header variables), without questions on screen
// other than what was busy. Nothing is written unless everything is.
PostOutcome post_current_entry(const PostOptions& options = {});

// The save step of the save dialog: the offer question, then the posting. True when stored.
bool REP_DOW_WITH_D();

}  // namespace sklad
