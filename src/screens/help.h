#pragma once
// The F1 key of every input wait: HELP opens what the session variable POMOC names for the
// screen that is open, over a saved screen that it restores afterwards. The pickers (items,
// contractors, document kinds) belong to their subsystems, which register them here by number;
// the help texts of 999 and 2000 are shown in a read-only viewer.

#include <functional>

#include "session/screens.h"

namespace sklad {


// A picker opened by F1. On a choice it fills the form's session variables and may feed Enter
// keys so that the read moves past the filled fields.
using HelpPicker = std::function<void()>;

// Registers the picker F1 opens while POMOC holds `pomoc` (an empty one removes it).
void help_register(int pomoc, HelpPicker picker);
// Registers the document-kind picker, opened whenever the field being read is M_RD.
void help_register_kinds(HelpPicker picker);

// The viewer of the help texts (the print preview, registered by the program at start); without
// one they are shown in the read-only editor.
using HelpViewer = std::function<void(std::string_view file)>;
void help_register_viewer(HelpViewer viewer);

// What F1 opens now (bound to F1 with SETKEY). Screen, colour and cursor are restored afterwards.
void HELP();

// A text file in the help viewer over the whole screen, restored afterwards; "Brak pliku " and
// the name when the file does not exist.
void help_text(std::string_view file);

}  // namespace sklad
