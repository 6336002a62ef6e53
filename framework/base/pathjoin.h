#pragma once
// Joining a path and a part below it with the native separator '/':
//   "a" ^ "b" == "a/b", "a/" ^ "/b" == "a/b", "." ^ "b" == "b", "a" ^ "./b" == "a/b".
// Both '/' and '\\' count as separators on either side (paths read from
// Windows-made files keep their backslashes until they are made native).

#include <string>

namespace ArdentaLib
{

// Joins right to left (see above) and answers left.
std::string& operator^=(std::string& left, const std::string& right);

// A copy of left with right joined to it.
std::string operator^(const std::string& left, const std::string& right);

} // namespace ArdentaLib

// std::string lives in std, so argument-dependent lookup does not find the
// operators in ArdentaLib; make them visible everywhere.
using ArdentaLib::operator^;
using ArdentaLib::operator^=;
