// The terminal's capabilities from the terminfo database, without the
// macros <term.h> would spread (it names capabilities "lines", "bell", ...).
// Strings come back ready to send: padding marks ("$<5>") are taken out.
#pragma once

#include <string>

namespace console::terminfo {

// Loads the entry of term ($TERM when null) for standard output. False when
// the type is unknown or there is no database.
bool load(const char* term = nullptr);
// Frees the loaded entry.
void unload();

// A string capability ("cup", "sgr0", ...), empty when the terminal has none.
std::string text(const char* name);
// A string capability with its parameters applied, empty when it has none.
std::string text(const char* name, int p1);
std::string text(const char* name, int p1, int p2);
// A numeric capability, -1 when absent.
int number(const char* name);
bool flag(const char* name);

}  // namespace console::terminfo
