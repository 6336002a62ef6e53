/*
 * Compares, prints and parses version numbers. ParseString walks the text once with a state that
 * is also the index of the number being read, and StoreNumber converts each token when a dot, a
 * suffix or the end of the text closes it. The comparisons look at major first and at build last.
 */
#include "framework/services/gvversion.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <tuple>

namespace
{
// A decimal number that fits an int; false for an empty or too big text.
bool StoreNumber(const std::string& token, int& number)
{
  // strtol reads an empty text as 0 without an error, so "1..3" has to fail here.
  if (token.empty())
    return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(token.c_str(), &end, 10);
  if (errno == ERANGE || *end || value > INT_MAX)
    return false;
  number = static_cast<int>(value);
  return true;
}
} // namespace

bool GvVersion::operator==(const GvVersion& other) const
{
  return std::tie(m_Major, m_Minor, m_Revision, m_Build) ==
         std::tie(other.m_Major, other.m_Minor, other.m_Revision, other.m_Build);
}

bool GvVersion::operator<(const GvVersion& other) const
{
  return std::tie(m_Major, m_Minor, m_Revision, m_Build) <
         std::tie(other.m_Major, other.m_Minor, other.m_Revision, other.m_Build);
}

bool GvVersion::IsValid() const
{
  return m_Major != Unknown && m_Minor != Unknown && m_Revision != Unknown;
}

std::string GvVersion::AsShort() const
{
  if (!IsValid())
    return "Unknown";
  return std::to_string(m_Major) + "." + std::to_string(m_Minor) + "." + std::to_string(m_Revision);
}

std::string GvVersion::AsFull() const
{
  std::string text = AsShort();
  if (m_Build != Unknown)
    text += "." + std::to_string(m_Build);
  return text;
}

bool GvVersion::ParseString(std::string text)
{
  // States 0 to 3: the number being read; 4: the suffix.
  constexpr int kSuffix = 4;
  // Filled in place of the object, which is assigned only once the whole text is valid.
  GvVersion parsed;
  int* const numbers[] = {&parsed.m_Major, &parsed.m_Minor, &parsed.m_Revision, &parsed.m_Build};
  std::string token;
  int state = 0;
  for (const char c : text)
  {
    if (state == kSuffix || (c >= '0' && c <= '9'))
      token += c;
    else if (c == '.')
    {
      if (!StoreNumber(token, *numbers[state]))
        return false;
      // The dot after the fourth number takes the state to kSuffix.
      ++state;
      token.clear();
    }
    else if (state >= 2)
    {
      if (!StoreNumber(token, *numbers[state]))
        return false;
      token = c;
      state = kSuffix;
    }
    else
      return false;
  }
  // "1.2" ends in state 1 with its last number not stored, so IsValid rejects it; "1.2.3." fails
  // on the empty fourth number.
  if (state == kSuffix)
    parsed.m_Suffix = token;
  else if (state >= 2 && !StoreNumber(token, *numbers[state]))
    return false;
  if (!parsed.IsValid())
    return false;
  *this = parsed;
  return true;
}
