#pragma once
// The store's text form (internal to the store): a JSON object of entries
//   "KEY": {"int": 5} | {"float": 1.5} | {"string": "text"}
// Floats are written in their shortest exact form, always with a '.' or an exponent; NaN and the
// infinities, which JSON has no numbers for, as the strings "nan", "inf" and "-inf".
#include <string>
#include <string_view>

#include "platform/prefs/prefs.h"

namespace nb::prefs_format {

// Replaces `out` with the text of `values`.
void write(const PrefMap& values, std::string& out);
// Parses a whole store. On failure returns false, leaves `out` unspecified and says why in `reason`.
// Anything but the exact shape above is a failure: a duplicate key, an unknown type name, an
// integer outside 32 bits or with a fraction, trailing text. A float entry takes any JSON number,
// rounded to the nearest float (denormals and zeros below the range, infinities beyond it).
bool read(std::string_view text, PrefMap& out, std::string& reason);
// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(std::string_view s);

}  // namespace nb::prefs_format
