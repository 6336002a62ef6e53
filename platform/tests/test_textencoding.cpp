/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, with texts to convert, to
 * refuse and to repair.
 */
#include <gtest/gtest.h>

#include "platform/textencoding.h"

using ArdentaLib::Utf16ToUtf8;
using ArdentaLib::Utf8ToUtf16;

TEST(Utf16, RoundTripsEveryLengthOfUtf8)
{
  // One, two, three and four UTF-8 bytes: a, e acute, euro, G clef (a
  // surrogate pair in UTF-16).
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
  std::u16string wide;
  ASSERT_TRUE(Utf8ToUtf16(utf8, wide));
  EXPECT_EQ(wide, (std::u16string{u'a', u'\u00E9', u'\u20AC', char16_t(0xD834), char16_t(0xDD1E)}));
  EXPECT_EQ(Utf16ToUtf8(wide.c_str()), utf8);
  ASSERT_TRUE(Utf8ToUtf16("", wide));
  EXPECT_TRUE(wide.empty());
  EXPECT_EQ(Utf16ToUtf8(nullptr), "");
}

TEST(Utf16, RefusesInvalidUtf8AndReplacesUnpairedSurrogates)
{
  std::u16string wide = u"kept";
  // In turn a sequence cut short, an overlong slash, an encoded surrogate and a byte that UTF-8
  // never uses.
  for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "a\xFF"})
  {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Utf8ToUtf16(bad, wide));
    EXPECT_EQ(wide, u"kept");
  }
  const char16_t lone[] = {u'a', char16_t(0xD834), u'b', char16_t(0xDD1E), 0};
  // The literal is in two parts because "\xBDb" would be read as one hex escape.
  EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD"
                               "b\xEF\xBF\xBD");
}
