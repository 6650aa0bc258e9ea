#include "kelvaris/menus.h"

namespace kelvaris {

void CONFIG(CALCSTATE&) {}
void DATE(CALCSTATE&) {}
void TIME(CALCSTATE&) {}
void COORD(CALCSTATE&) {}
void OTHER(CALCSTATE&) {}

}  // namespace kelvaris
