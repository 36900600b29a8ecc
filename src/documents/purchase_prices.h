#pragma once
// The screens of purchase documents in the line list: the selling prices set from the purchase
// (Shift-F2) and the rounding difference (F6).

namespace sklad {

// The box "Jaki ustalasz narzut %"; the prices are set only when it is left with Enter. The count
// of cards changed (0 after Esc).
int selling_prices_box();
// The rounding difference M_RESZTA on rows 20 to 22 (only shown while the document is viewed).
void ED_RESZTY();

}  // namespace sklad
