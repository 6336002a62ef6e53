/*
 * Checks the IDRISI palette file: an 18-byte header followed by three bytes for each colour,
 * filled up with zeros to 256 entries. The writer is tested against the raw bytes, the reader
 * against files put together from Header and a few triples. The header names a first and a last
 * entry, and these decide how many colours come back.
 */
#include "framework/maps/colours.h"

#include "platform/messageservice.h"
#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// The length 14 is given because the literal contains a zero byte, at which the string would
// otherwise end. The first entry then lies at offset 14 and the last at 16, each followed by a
// zero byte.
std::string Header(unsigned char first, unsigned char last)
{
  return std::string("[IDRISI]\x01\x0A\x08\x12\xFF\x00", 14) + std::string(1, char(first)) + '\0' +
         std::string(1, char(last)) + '\0';
}
} // namespace

TEST(IdrisiPalette, WritesHeaderEntriesAndZeroPadding)
{
  TempFolder folder;
  ASSERT_TRUE(WriteIdrisiPalette(folder / "two.pal", {RGB(1, 2, 3), RGB(250, 251, 252)}));
  std::string bytes = ReadFileContent(folder / "two.pal");
  ASSERT_EQ(bytes.size(), 18u + 3 * 256);
  EXPECT_EQ(bytes.substr(0, 18), Header(0, 1));
  EXPECT_EQ(bytes.substr(18, 6), std::string("\x01\x02\x03\xFA\xFB\xFC"));
  EXPECT_EQ(bytes.substr(24), std::string(3 * 254, '\0'));

  std::vector<COLORREF> back;
  // The last entry in the header is 1, so the 254 padding triples are not taken for black colours.
  ASSERT_TRUE(ReadIdrisiPalette(folder / "two.pal", back));
  EXPECT_EQ(back, (std::vector<COLORREF>{RGB(1, 2, 3), RGB(250, 251, 252)}));
}

TEST(IdrisiPalette, MoreThan256ColoursKeepEveryTriple)
{
  TempFolder folder;
  std::vector<COLORREF> colours(300);
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = RGB(i % 256, i / 256, 7);
  ASSERT_TRUE(WriteIdrisiPalette(folder / "big.pal", colours));
  std::string bytes = ReadFileContent(folder / "big.pal");
  EXPECT_EQ(bytes.size(), 18u + 3 * 300);
  EXPECT_EQ(static_cast<unsigned char>(bytes[16]), 43) << "299 modulo 256";
}

TEST(IdrisiPalette, ReadKeepsTheEntriesBetweenFirstAndLast)
{
  TempFolder folder;
  // Eleven bytes: three whole triples and two bytes of a fourth.
  std::string entries = "\x01\x01\x01\x02\x02\x02\x03\x03\x03\x04\x04";
  struct Case
  {
    unsigned char first, last;
    std::vector<COLORREF> expected;
  } cases[] = {
    {0, 255, {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)}}, // the incomplete last triple is not read
    {1, 2, {RGB(2, 2, 2), RGB(3, 3, 3)}},
    {2, 1, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.first));
    // The colour put in beforehand must be gone after the read, even where the range 2 to 1 holds
    // no entry.
    std::vector<COLORREF> colours{RGB(9, 9, 9)};
    EXPECT_TRUE(ReadIdrisiPalette(folder.Write("p.pal", Header(c.first, c.last) + entries), colours));
    EXPECT_EQ(colours, c.expected);
  }
}

TEST(IdrisiPalette, Errors)
{
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  TempFolder folder;
  std::vector<COLORREF> colours;

  // Longer than 18 bytes, so the file is refused for its signature and not for its length.
  std::string notPalette = folder.Write("text.pal", "[IDRISX]and more bytes than a header has");
  EXPECT_FALSE(ReadIdrisiPalette(notPalette, colours));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "File '" + notPalette + "' is not an idrisi file");
  EXPECT_EQ(boxes.Last().flags & ArdentaLib::MB_ICONMASK, unsigned(ArdentaLib::MB_ICONERROR));

  boxes.Clear();
  EXPECT_FALSE(ReadIdrisiPalette(folder / "missing.pal", colours));
  ASSERT_EQ(boxes.Count(), 1u) << "the Retry/Cancel box, answered with Cancel";
  EXPECT_EQ(boxes.Last().caption, "Error: Cannot open file");

  boxes.Clear();
  // An empty palette is refused without a box, unlike a file that cannot be created.
  EXPECT_FALSE(WriteIdrisiPalette(folder / "empty.pal", {}));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(WriteIdrisiPalette(folder / "no/such/folder.pal", {RGB(1, 1, 1)}));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Error: Cannot create file");
}
