#include "documents/posting.h"

#include "ui/dialogs.h"

namespace sklad {

PostOutcome post_current_entry(const PostOptions&) {
    function_unavailable();
    return {.posted = false, .nrd = {}, .busy = "Funkcja niedostepna w tej wersji"};
}

bool REP_DOW_WITH_D() { return post_current_entry().posted; }

}  // namespace sklad
