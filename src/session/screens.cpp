/*
 * Builds the start-up set of type-ahead search characters, which ZNAKI takes as its starting
 * value.
 */
#include "session/screens.h"

#include "platform/text/cp852.h"

namespace sklad {

std::string search_characters_start() {
    std::string z = "[]#^*+-_/\\.\"@";
    z += static_cast<char>(177);  // the shade
    for (char c = 'A'; c <= 'Z'; ++c) z += c;
    for (char c = 'a'; c <= 'z'; ++c) z += c;
    for (char c = '0'; c <= '9'; ++c) z += c;
    z += ' ';
    z += platform::text::kPolish852;
    z += platform::text::kPolishOld;
    return z;
}

}  // namespace sklad
