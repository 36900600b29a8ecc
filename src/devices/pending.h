#pragma once
// The fiscal printer and the card terminal, whose work is built later. Until its issue replaces
// it here, each says "Funkcja niedostepna w tej wersji".

namespace sklad {

// The fiscal printer menu.
void DF_300();
// The card terminal menu.
void EFT_MENU();

}  // namespace sklad
