#pragma once
// Who hears of a document once it is stored: the electronic-invoice queue registers itself here at
// start-up (it sits above documents, so posting cannot call it directly).

#include <functional>
#include <string_view>

namespace sklad {

using PostedListener = std::function<void(std::string_view rd, std::string_view nrd)>;

// Replaces the listener; an empty one stops the calls.
void set_posted_listener(PostedListener listener);
// Called by posting after a document is stored and every lock is released.
void notify_posted(std::string_view rd, std::string_view nrd);

}  // namespace sklad
