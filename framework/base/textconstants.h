#pragma once
// Texts shown where a value has nothing to show.

#include <string>

namespace ArdentaLib
{

// The text of a cell without data.
inline const std::string NODATA = "NODATA";
// The text of a value of a legend without classes.
inline const std::string NOLEGEND = "NOLEGEND";

} // namespace ArdentaLib
