// Whole and decimal numbers as the observer types them or a settings file
// holds them: the usual syntax only, with nothing left over.
#pragma once

#include <optional>
#include <string_view>

namespace vosk {

// A signed whole number, optional sign, digits only, with blanks allowed
// around it. Empty or anything else gives no value. Values that do not fit
// in a long are refused as well.
std::optional<long> parseWhole(std::string_view text);

// A signed decimal number: sign, digits, optional fraction, optional decimal
// exponent ("2000", "-0.5", "1.5e3", ".25"), blanks allowed around it.
// Hexadecimal, inf and nan are refused, and so is a value that overflows.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace vosk
