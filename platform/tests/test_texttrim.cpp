/*
 * Checks Trim with a table of texts and sets, including texts that are empty or hold nothing but
 * the set.
 */
#include <gtest/gtest.h>

#include "platform/texttrim.h"

using ArdentaLib::kBlanksAndTabs;
using ArdentaLib::Trim;

TEST(Trim, TakesTheSetFromBothEndsOnly)
{
  // With blanks and tabs alone, "\r\n a \n" stays whole: its line ends shield the blanks further
  // in.
  const struct
  {
    const char* text;
    std::string_view set;
    const char* trimmed;
  } cases[] = {
    {"  a b \t", kBlanksAndTabs, "a b"},
    {"\r\n a \n", kBlanksAndTabs, "\r\n a \n"}, // line ends are not blanks here
    {"\r\n a \v\f", ArdentaLib::kWhiteSpace, "a"},
    {" \t \t", kBlanksAndTabs, ""},
    {"", kBlanksAndTabs, ""},
    {"a", kBlanksAndTabs, "a"},
    {"\xC2\xA0name\xC2\xA0", ArdentaLib::kWhiteSpace, "\xC2\xA0name\xC2\xA0"}, // no-break space is a character
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Trim(c.text, c.set), c.trimmed);
  }
}
