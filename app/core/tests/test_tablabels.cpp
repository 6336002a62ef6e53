// The texts of the main frame's tabs: short titles whole, long ones without
// what they share with the most alike other title, never longer than asked.

#include "app/core/tablabels.h"

#include <gtest/gtest.h>

#include "platform/textencoding.h"

namespace
{
std::size_t Characters(const std::string& text)
{
  std::size_t count = 0;
  for (char c : text)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}
} // namespace

TEST(TabLabels, ALongTitleShowsWhatTellsItFromTheMostAlikeTitle)
{
  const std::string map = "Inventory 2021 - Gross emission to water - Zinc - ";
  const struct
  {
    const char* what;
    std::vector<std::string> titles;
    std::vector<std::string> labels;
  } cases[] = {
    {"short titles whole", {"Sources", "Emission flow diagram"}, {"Sources", "Emission flow diagram"}},
    {"alike up to the source",
     {"Sources", map + "Households and commerce", map + "Industry and crafts"},
     {"Sources", "…Households and commerce", "…Industry and crafts"}},
    {"alike up to the output, cut at the end without a bare separator",
     {"Inventory 2021 - Gross emission to water - Zinc - All sources",
      "Inventory 2021 - Drain untreated - Zinc - All sources"},
     {"…Gross emission to water - Zinc…", "…Drain untreated - Zinc - All s…"}},
    {"like no other: its beginning",
     {"Sources", "Inventory 2021 - Gross emission to water - Zinc - All sources"},
     {"Sources", "Inventory 2021 - Gross emission…"}},
    {"one title the other's first parts",
     {"Emission inventory of the Alzette basin 2021", "Emission inventory of the Alzette basin 2021 - Zinc"},
     {"Emission inventory of the Alzet…", "…Zinc"}},
    {"equal titles, equal texts",
     {map + "Industry", map + "Industry"},
     {"Inventory 2021 - Gross emission…", "Inventory 2021 - Gross emission…"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> labels = TabLabels(c.titles, 32);
    EXPECT_EQ(labels, c.labels);
    for (const std::string& label : labels)
      EXPECT_LE(Characters(label), 32u) << label;
  }
}

TEST(TabLabels, TitlesThatEachResembleAnotherMoreStillComeOutApart)
{
  // Left to themselves, the first two would both show "…Q".
  const std::vector<std::string> labels = TabLabels({"P - x - Q", "R - x - Q", "P - x - Z", "R - x - W"}, 8);
  EXPECT_EQ(labels, (std::vector<std::string>{"P - x…", "R - x…", "…Z", "…W"}));
  // Past the first title's last part, the second goes on with the same text.
  EXPECT_EQ(TabLabels({"P - x", "P - x - x"}, 4), (std::vector<std::string>{"…x", "…x…"}));
}

TEST(TabLabels, ACutNeverSplitsACharacter)
{
  // Two-byte characters throughout, so that a cut by bytes would land inside one.
  const std::string title = "Éénéééééééééééééééééééééééééé";
  for (std::size_t length : {5u, 6u, 7u, 12u})
  {
    SCOPED_TRACE(length);
    const std::string label = TabLabels({title}, length).front();
    EXPECT_TRUE(ArdentaLib::IsValidUtf8(label)) << label;
    EXPECT_EQ(Characters(label), length) << label;
  }
}
