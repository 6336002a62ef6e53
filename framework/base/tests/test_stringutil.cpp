/*
 * Pins down the edge cases of the string helpers and of the ^ operator that joins paths. Several
 * helpers change a character buffer in place, so the tests copy each input into a writable array
 * first. Others return a new string, and there the limits on length and content are what is
 * checked.
 */
#include "framework/base/pathjoin.h"
#include "framework/base/stringutil.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace ArdentaLib;

TEST(StringUtil, RemoveSurroundingQuotes)
{
  // Quotes go only as a pair: a single quote character is first and last at once, but stays.
  const struct
  {
    const char* in;
    const char* out;
  } cases[] = {
    {"\"\"", ""}, {"\"", "\""}, {"\"abc", "\"abc"}, {"\"a b\"", "a b"}, {"abc\"", "abc\""}, {"", ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.in);
    char buffer[32];
    std::strcpy(buffer, c.in);
    RemoveSurroundingQuotes(buffer);
    EXPECT_STREQ(buffer, c.out);
  }
}

TEST(StringUtil, WhiteSpaceIsBlankAndTabOnly)
{
  char buffer[32];
  std::strcpy(buffer, " \t a b\t \n\t ");
  // Cutting goes backwards over the blank and the tab and stops at the line feed, so the tab
  // before it stays too.
  RemoveTrailingWhiteSpace(buffer);
  EXPECT_STREQ(buffer, " \t a b\t \n") << "a line feed is not white space here";

  std::strcpy(buffer, " \t a  b \t");
  RemoveSurroundingWhiteSpace(buffer);
  EXPECT_STREQ(buffer, "a  b");
  std::strcpy(buffer, " \t \t");
  RemoveSurroundingWhiteSpace(buffer);
  EXPECT_STREQ(buffer, "");

  std::string text = "\t x y \t";
  RemoveTrailingWhiteSpace(text);
  EXPECT_EQ(text, "\t x y");
  RemoveSurroundingWhiteSpace(text);
  EXPECT_EQ(text, "x y");
}

TEST(StringUtil, StrNcpyAlwaysTerminates)
{
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // Size 4 counts the terminating zero, which leaves three characters of the source.
  EXPECT_EQ(strNcpy(buffer, "0123456789", 4), buffer);
  EXPECT_STREQ(buffer, "012");
  EXPECT_EQ(buffer[4], 'x') << "writes no further than size";
}

TEST(StringUtil, ReplaceLowerAndKeepAlphanumerics)
{
  EXPECT_EQ(Replace("a\\b\\c", '\\', '/'), "a/b/c");
  EXPECT_EQ(Replace(std::string("ab\0cd", 5), 'a', 'x'), "xb") << "stops at the first zero";
  // The result is cut at 4095 characters, here from 5000.
  EXPECT_EQ(Replace(std::string(5000, 'a'), 'a', 'b'), std::string(4095, 'b'));

  std::string text = "AbC-1 2_é";
  ToLower(text);
  // Compares the first seven characters and leaves out the é, whose bytes are not plain ASCII.
  EXPECT_EQ(text.substr(0, 7), "abc-1 2");
  RemoveSpacesEtc(text);
  EXPECT_EQ(text, "abc12");
}

TEST(StringUtil, SplitStringDropsEmptyPieces)
{
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(SplitString(",a,,b,", ","), (Pieces{"a", "b"}));
  EXPECT_EQ(SplitString("", ","), Pieces{});
  // The second argument is a set of single separators, not one separator string.
  EXPECT_EQ(SplitString(",;,", ",;"), Pieces{});
  EXPECT_EQ(SplitString("a b\tc", " \t"), (Pieces{"a", "b", "c"}));
}

TEST(StringUtil, FormatValue)
{
  EXPECT_EQ(FormatValue("%d", 42), "42");
  EXPECT_EQ(FormatValue("%05d", -7), "-0007");
  EXPECT_EQ(FormatValue("%.2f", 1.005e2), "100.50");
  EXPECT_EQ(FormatValue("%0100d", 1).size(), 100u) << "longer than the first buffer";
}

TEST(PathJoin, JoinsWithNativeSeparator)
{
  // One separator is left at the joint, and a backslash already there is kept as it is. A leading
  // "./" or ".\" on the right goes, but ".", ".." and names such as ".b" stay. An empty right side
  // still adds the separator, while an empty left side adds none.
  const struct
  {
    const char* left;
    const char* right;
    const char* joined;
  } cases[] = {
    {"a", "b", "a/b"},
    {"a/", "/b", "a/b"},
    {"a\\", "\\b", "a\\b"},
    {"", "b", "b"},
    {"a", "", "a/"},
    {".", "b", "b"},
    {"./", "b", "b"},
    {".\\", "b", "b"},
    {"a", "./b", "a/b"},
    {"a", ".\\b", "a/b"},
    {"a", ".", "a/."},
    {"/", "b", "/b"},
    {"/data", "x/y", "/data/x/y"},
    {"a", "..\\b", "a/..\\b"},
    {"a", ".b", "a/.b"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.left) + " ^ " + c.right);
    EXPECT_EQ(std::string(c.left) ^ c.right, c.joined);
  }

  // The parentheses are needed because ^= groups from the right. The first step returns the path
  // itself, so the second adds to "root/a".
  std::string path = "root";
  (path ^= "a") ^= "b.txt";
  EXPECT_EQ(path, "root/a/b.txt");
}
