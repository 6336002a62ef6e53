/*
 * Joins two path texts so that one '/' stands at the seam; the copying operator builds on the
 * in-place one, so both keep the same rules.
 */
#include "framework/base/pathjoin.h"

namespace ArdentaLib
{

namespace
{
bool IsSeparator(char c)
{
  return c == '/' || c == '\\';
}
} // namespace

std::string& operator^=(std::string& left, const std::string& right)
{
  if (left == "." || left == "./" || left == ".\\")
    left.clear();
  if (!left.empty() && !IsSeparator(left.back()))
    left += '/';
  // The separator is already added, so "a" with an empty right gives "a/".
  if (right.empty())
    return left;
  if (right.size() > 1 && right[0] == '.' && IsSeparator(right[1]))
    left.append(right, 2, std::string::npos);
  else if (IsSeparator(right[0]))
    left.append(right, 1, std::string::npos);
  else
    left += right;
  return left;
}

std::string operator^(const std::string& left, const std::string& right)
{
  std::string result(left);
  result ^= right;
  return result;
}

} // namespace ArdentaLib
