#pragma once
// The one trim of the system: leading and trailing characters of a set are
// taken away, inner ones stay. The sets are fixed byte sets, so the result
// is the same whatever locale the program or a library has set.

#include <string>
#include <string_view>

namespace ArdentaLib
{

// The blank and the tab: what the settings files, legend files and the
// framework's string helpers call white space.
constexpr std::string_view kBlanksAndTabs = " \t";
// White space as the "C" locale has it: blank, tab, line feed, vertical
// tab, form feed and carriage return. Names of stored objects are trimmed
// of these.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The text without the leading and trailing characters of the set.
std::string Trim(std::string_view text, std::string_view characters = kWhiteSpace);

} // namespace ArdentaLib
