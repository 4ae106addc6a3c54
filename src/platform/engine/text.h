#pragma once

// Letter case in names and titles, which are UTF-8 and often Polish.

#include <string>
#include <string_view>

namespace bb {

// The text with its capitals made small: ASCII, the Latin letters of the European languages
// (Polish among them), Greek and Cyrillic. Other code points and broken sequences stay as they are.
std::string LowerCase(std::string_view text);

// Whether `part` occurs in `text`, letter case ignored as LowerCase ignores it.
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace bb
