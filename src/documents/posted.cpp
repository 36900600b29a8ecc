/*
 * Keeps one process-wide listener in a function-local static; notify_posted calls it only while
 * one is set.
 */
#include "documents/posted.h"

#include <utility>

namespace sklad {

namespace {
PostedListener& listener() {
    static PostedListener current;
    return current;
}
}  // namespace

void set_posted_listener(PostedListener l) { listener() = std::move(l); }

void notify_posted(std::string_view rd, std::string_view nrd) {
    if (listener()) listener()(rd, nrd);
}

}  // namespace sklad
