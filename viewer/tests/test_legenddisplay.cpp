/*
 * Checks which legends the legend bar gathers from a list of layers, which tab stays chosen, and
 * how a legend's name and line width are prepared for drawing. LegendLayer supplies layers whose
 * legend names are known beforehand, and Names turns the collected entries into "name#index"
 * strings. One comparison therefore covers the order of the entries, the legend each one points to
 * and its index within its layer.
 */
#include "viewer/legenddisplay.h"

#include "fakelayer.h"
#include "framework/maps/gvmaplegend.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A layer with n legends named "<mapname> 0", "<mapname> 1", ...
class LegendLayer : public FakeLayer
{
public:
  LegendLayer(const std::string& name, int n) : FakeLayer(GridInfo(), kGridLayerDefaults)
  {
    SetProperty("mapname", name);
    for (int i = 0; i < n; ++i)
    {
      m_Owned.push_back(std::make_unique<GvMapLegend>());
      m_Owned.back()->SetName(name + " " + std::to_string(i));
      m_Legends.push_back(m_Owned.back().get());
    }
  }

private:
  // Growth of this vector moves the unique_ptrs but not the legends, so the raw pointers in
  // m_Legends stay valid.
  std::vector<std::unique_ptr<GvMapLegend>> m_Owned;
};

std::vector<std::string> Names(const std::vector<LegendBarEntry>& entries)
{
  std::vector<std::string> names;
  for (const LegendBarEntry& entry : entries)
    names.push_back(entry.legend->GetName() + "#" + std::to_string(entry.legendIndex));
  return names;
}
} // namespace

TEST(LegendBarEntries, SelectedLayerOnlyOrEveryVisibleLayerInListOrder)
{
  LegendLayer roads("roads", 2);
  LegendLayer soil("soil", 1);
  LegendLayer hidden("hidden", 1);
  hidden.SetProperty("visible", "false");
  const std::vector<GvLayer*> layers = {&roads, &hidden, &soil};

  EXPECT_EQ(Names(CollectLegendBarEntries(layers, &hidden, true)), std::vector<std::string>{"hidden 0#0"})
    << "the selected layer's legends even when it is hidden";
  EXPECT_TRUE(CollectLegendBarEntries(layers, nullptr, true).empty());
  EXPECT_EQ(Names(CollectLegendBarEntries(layers, &hidden, false)),
            (std::vector<std::string>{"roads 0#0", "roads 1#1", "soil 0#0"}));
}

TEST(LegendBarEntries, LegendsTheLayerHidesFromTheBarAreLeftOutWithTheirIndexKept)
{
  LegendLayer network("network", 3);
  network.SetLegendVisible(0, false);
  // Legend 1 is left unset, so its presence in the result shows that a legend counts as shown by
  // default.
  network.SetLegendVisible(2, true);
  EXPECT_EQ(Names(CollectLegendBarEntries({&network}, &network, true)),
            (std::vector<std::string>{"network 1#1", "network 2#2"}));
}

TEST(LegendBarEntries, TheChosenTabStaysWhileThereAreEnoughEntries)
{
  EXPECT_EQ(KeptLegendTab(2, 3), 2);
  EXPECT_EQ(KeptLegendTab(3, 3), 0);
  EXPECT_EQ(KeptLegendTab(-1, 3), 0);
}

TEST(LegendLabel, UnderscoresAroundANameUnderlineIt)
{
  struct Case
  {
    const char* name;
    const char* text;
    bool underlined;
  };
  // Both underscores are needed with at least one character between them, otherwise the name is
  // shown unchanged.
  const Case cases[] = {
    {"_wells_", "wells", true}, {"_x_", "x", true},          {"__", "__", false},
    {"_", "_", false},          {"_wells", "_wells", false}, {"a_b_", "a_b_", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const LegendLabel label = MakeLegendLabel(c.name);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.underlined, c.underlined);
  }
}

TEST(LegendLabel, LineSamplesAreNoThickerThanTheBox)
{
  EXPECT_EQ(LineSampleWidth(3, 11), 3);
  EXPECT_EQ(LineSampleWidth(200, 11), 11);
  // 0x0205 is 517 as a whole and would be cut to 11; its low byte alone gives 5.
  EXPECT_EQ(LineSampleWidth(0x0205, 11), 5) << "the pen style byte is not the width";
}
