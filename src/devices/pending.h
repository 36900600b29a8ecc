#pragma once
// The fiscal printer and the card terminal, whose work is built later. Each returns at once
// until its issue replaces it here.

namespace sklad {

// The fiscal printer menu.
void DF_300();
// The card terminal menu.
void EFT_MENU();

}  // namespace sklad
