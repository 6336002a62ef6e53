// The diagrams without a window: the flow diagram's boxes and their labels
// in English and Dutch, the titles and legend names of the maps their live
// boxes open, the values the boxes show and the unit of a selection.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "app/core/maplayerrules.h"
#include "app/docview/diagramrules.h"
#include "framework/base/resourcetext.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/tests/programtexts.h"
#include "project/unit.h"
#include "project/version.h"
#include "testsupport/tempfolder.h"

using namespace ArdentaLib;

namespace
{

class DiagramRules : public ::testing::Test
{
protected:
  // The emissions folder is the temporary one, so the grids written by the tests stay inside it.
  // Copper is in kg and zinc in g, so a test can tell whose unit was taken, and the '/' in the
  // source's name checks how names become folder names.
  DiagramRules()
  {
    m_Doc.emissionsFolder = m_Folder.Path().string();
    m_Doc.SetCurrentVersion(m_Doc.AddVersion(nullptr, "Base"));
    m_Doc.currentVersionName = "Base";
    m_Doc.GetUnitTable()["g"] = std::make_unique<QuaskoUnit>("g", "gram", 1.0);
    m_Doc.GetUnitTable()["kg"] = std::make_unique<QuaskoUnit>("kg", "kilogram", 1000.0);
    m_Group = m_Doc.AddSubstanceGroup("Metals");
    m_Cu = m_Doc.AddSubstance(m_Group, "Cu", "copper", "");
    m_Cu->SetUnit("kg");
    m_Zn = m_Doc.AddSubstance(m_Group, "Zn", "zinc", "");
    m_Zn->SetUnit("g");
    m_Sector = m_Doc.AddSector("Traffic", &m_Doc.GetRootSector());
    m_Source = m_Doc.NewDiffuseSource("Tyres/brakes", m_Sector);
  }

  // An output grid of 2 by 2 cells of that value in the node's folder.
  void WriteOutput(const QuaskoSubstance* substance, const std::string& fileName, float value)
  {
    std::string folder;
    // This has to be the folder that MakeDiagramContext leads to for the same node and substance,
    // otherwise the totals would find no grid.
    m_Doc.MakeNodeDataPath(nullptr, folder, m_Source, substance);
    std::filesystem::create_directories(folder);
    // Four cells, so a grid's total is four times the value.
    quasko::DenseGrid<float> grid(2, 2);
    std::fill(grid.MutableCells(), grid.MutableCells() + grid.CellCount(), value);
    quasko::WriteGridFile((std::filesystem::path(folder) / fileName).string(), grid);
  }

  TempFolder m_Folder;
  QuaskoBaseDoc m_Doc;
  QuaskoSubstanceGroup* m_Group = nullptr;
  QuaskoSubstance* m_Cu = nullptr;
  QuaskoSubstance* m_Zn = nullptr;
  QuaskoSector* m_Sector = nullptr;
  QuaskoDiffuseSource* m_Source = nullptr;
};

std::string Caption(unsigned id)
{
  // Gives every id a text of its own without a language library, so the titles can be compared
  // with fixed strings.
  return id == 20529 ? "Net emission" : "Caption " + std::to_string(id);
}

bool Overlap(const ArdentaLib::DiagramRect& a, const ArdentaLib::DiagramRect& b)
{
  // Rectangles that only share an edge do not overlap: one ending at 100 and one starting at 100
  // are clear of each other.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The sizes of the labels in the current language in a font that draws
// every character charWidth wide.
std::vector<QuaskoTextSize> LabelSizes(int charWidth, int height)
{
  // The labels come from the language loaded at the time of the call, so a ProgramTexts must be
  // alive. "Gross emission", 14 characters at 6 each, becomes 84 wide.
  std::vector<QuaskoTextSize> sizes;
  for (const std::string& label : FlowDiagramLabels())
    sizes.push_back({charWidth * static_cast<int>(label.size()), height});
  return sizes;
}

} // namespace

TEST(FlowDiagramBoxes, TwentySevenBoxesOfAHundredByTwentyTwoInsideThePictureNoneOverlapping)
{
  const auto& boxes = FlowDiagramBoxes();
  ASSERT_EQ(boxes.size(), 27u);
  // A box's index is one less than the number in its file name; other tests rely on this when they
  // use index 10 for runoff and 26 for net emission.
  EXPECT_EQ(boxes[0].fileName, "1_grossemission.bin");
  EXPECT_EQ(boxes[26].fileName, "27_netEmission.bin");
  EXPECT_EQ(boxes[26].rect, (ArdentaLib::DiagramRect{427, 608, 527, 630}));
  EXPECT_EQ(boxes[10].rect, (ArdentaLib::DiagramRect{851, 525, 951, 547}));
  for (std::size_t i = 0; i < boxes.size(); ++i)
  {
    SCOPED_TRACE(boxes[i].fileName);
    EXPECT_EQ(boxes[i].rect.Width(), 100);
    EXPECT_EQ(boxes[i].rect.Height(), 22);
    EXPECT_LE(boxes[i].rect.right, kFlowDiagramWidth);
    EXPECT_LE(boxes[i].rect.bottom, kFlowDiagramHeight);
    // Comparing with the earlier boxes only checks each pair once and never a box with itself.
    for (std::size_t j = 0; j < i; ++j)
    {
      const auto& a = boxes[i].rect;
      const auto& b = boxes[j].rect;
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) << boxes[j].fileName;
    }
  }
  // A caption id therefore does not tell whether a box can be clicked; the flag has to be asked.
  EXPECT_EQ(boxes[17].captionId, 20543u);
  EXPECT_FALSE(boxes[17].clickable) << "box 18 has a caption but is not live";
}

TEST(FlowDiagramLabels, ComeFromTheLanguageLibraryAndNameARouteAsItsMapAndTheDetailedTableDo)
{
  const struct
  {
    std::size_t box;
    const char* english;
    const char* dutch;
  } cases[] = {
    {0, "Gross emission", "Bruto-emissie"},   {2, "Gross to water", "Bruto naar water"},
    {6, "Water network", "Oppervlaktewater"}, {20, "Drain leakage", "Lekkage afvoer"},
    {26, "Net emission", "Netto-emissie"},
  };
  const auto& boxes = FlowDiagramBoxes();
  // The labels, and the captions of the maps of the boxes that have one.
  struct Texts
  {
    std::vector<std::string> labels, captions;
  };
  // The language is loaded only while the lambda runs. Both lists are copies of the texts, so the
  // English ones can still be compared after the Dutch library has taken its place. A box with
  // caption id 0 gets an empty caption, which keeps labels, captions and boxes aligned by index.
  const auto textsIn = [&boxes](const char* library) {
    const ProgramTexts language(library);
    Texts texts{FlowDiagramLabels(), {}};
    for (const QuaskoFlowDiagramBox& box : boxes)
      texts.captions.push_back(box.captionId ? LoadResourceString(box.captionId) : std::string());
    return texts;
  };
  const Texts english = textsIn(ProgramTexts::kEnglish);
  const Texts dutch = textsIn(ProgramTexts::kDutch);
  for (const Texts* texts : {&english, &dutch})
  {
    const std::vector<std::string>& labels = texts->labels;
    ASSERT_EQ(labels.size(), boxes.size());
    // A set drops duplicates, so its size equals the number of boxes only if no two labels are the
    // same.
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), boxes.size()) << "a text of its own each";
    EXPECT_EQ(std::count(labels.begin(), labels.end(), std::string()), 0) << "none missing";
  }
  for (const auto& c : cases)
  {
    EXPECT_EQ(english.labels[c.box], c.english);
    EXPECT_EQ(dutch.labels[c.box], c.dutch);
  }
  // A label that is its map's caption in English is it in Dutch too: the
  // maps and the detailed table name those routes by the captions.
  int captions = 0;
  // Boxes without a caption are skipped, and so are those whose label differs from the caption in
  // English, where the two texts may differ in Dutch as well.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!english.captions[i].empty() && english.labels[i] == english.captions[i])
    {
      ++captions;
      EXPECT_EQ(dutch.labels[i], dutch.captions[i]) << english.labels[i];
    }
  // Without this count the loop would also pass if no label matched its caption at all.
  EXPECT_EQ(captions, 4) << "water network, runoff, sewer overflow and net emission";
}

TEST(FlowDiagramLayout, EveryLabelLiesByItsBoxClearOfEveryBoxAndLabelInsideThePicture)
{
  const auto& boxes = FlowDiagramBoxes();
  // Fonts from small to large: the width of a character and of a line.
  const struct
  {
    int charWidth, height;
  } fonts[] = {{5, 11}, {6, 13}, {7, 15}, {8, 17}};
  for (const char* language : {ProgramTexts::kEnglish, ProgramTexts::kDutch})
  {
    // Has to live through the whole body of the loop, because the labels and their sizes are read
    // from it.
    const ProgramTexts texts(language);
    const std::vector<std::string> labels = FlowDiagramLabels();
    for (const auto& font : fonts)
    {
      SCOPED_TRACE(std::string(language) + ", " + std::to_string(font.charWidth));
      const std::vector<QuaskoTextSize> sizes = LabelSizes(font.charWidth, font.height);
      const QuaskoFlowDiagramLayout layout = LayOutFlowDiagram(sizes);
      ASSERT_EQ(layout.labels.size(), boxes.size());
      EXPECT_GE(layout.width, kFlowDiagramWidth);
      EXPECT_GE(layout.height, kFlowDiagramHeight);
      for (std::size_t i = 0; i < boxes.size(); ++i)
      {
        SCOPED_TRACE(labels[i]);
        const ArdentaLib::DiagramRect& label = layout.labels[i];
        // The rectangle is 2 wider than the text: "Gross emission" in the second font is 84 wide
        // and gets 86.
        EXPECT_EQ(label.Width(), sizes[i].width + 2) << "the text and its patch";
        EXPECT_EQ(label.Height(), sizes[i].height);
        // Moves the label by 5 along each diagonal; one that lies closer than 5 to its box then
        // overlaps it in at least one of the four. A label ending at 83 above a box that starts at
        // 84 reaches 88 when moved down.
        EXPECT_TRUE(Overlap(label.Offset(-5, -5), boxes[i].rect) || Overlap(label.Offset(5, 5), boxes[i].rect) ||
                    Overlap(label.Offset(5, -5), boxes[i].rect) || Overlap(label.Offset(-5, 5), boxes[i].rect))
          << "beside its own box";
        EXPECT_GE(label.left, 0);
        EXPECT_GE(label.top, 0);
        // The limit is the size of the layout, not the least size of the picture, since wide
        // labels may make it grow.
        EXPECT_LE(label.right, layout.width);
        EXPECT_LE(label.bottom, layout.height);
        for (std::size_t j = 0; j < boxes.size(); ++j)
        {
          // The label's own box is included here; only the comparison between labels leaves out
          // the label itself.
          EXPECT_FALSE(Overlap(label, boxes[j].rect)) << "on the box of " << labels[j];
          EXPECT_TRUE(j == i || !Overlap(label, layout.labels[j])) << "on the label of " << labels[j];
        }
      }
    }
  }
}

TEST(FlowDiagramLayout, ALabelGoesCentredAboveItsBoxWhereThatIsClearAndThePictureGrowsToHoldEveryLabel)
{
  const ProgramTexts texts(ProgramTexts::kEnglish);
  std::vector<QuaskoTextSize> sizes = LabelSizes(6, 13);
  // For the first label: the box runs from 399 to 499 with its centre at 449, so a width of 84 + 2
  // = 86 gives 406 to 492. The bottom, 83, stays 1 above the box, and the height 13 puts the top
  // at 70.
  QuaskoFlowDiagramLayout layout = LayOutFlowDiagram(sizes);
  // Gross emission, 14 characters, above its box (399, 84) to (499, 106).
  EXPECT_EQ(layout.labels[0], (ArdentaLib::DiagramRect{406, 70, 492, 83}));
  // Centred above its box (427, 453) to (527, 475), Treated would lie on
  // the box of Removed at plants, (371, 419) to (471, 441).
  ASSERT_EQ(FlowDiagramLabels()[17], "Treated");
  // Seven characters give 42 + 2 = 44, centred on 477 that is 455 to 499. It would cross the other
  // box, which reaches to 471 and down to 441, while the label starts at 439. The layout must
  // therefore choose another place, which this test leaves open.
  EXPECT_NE(layout.labels[17], (ArdentaLib::DiagramRect{455, 439, 499, 452}));
  EXPECT_EQ(layout.width, kFlowDiagramWidth);
  EXPECT_EQ(layout.height, kFlowDiagramHeight);

  // A label of Runoff, on the right edge, too wide for the least picture.
  sizes[10].width = 300;
  layout = LayOutFlowDiagram(sizes);
  EXPECT_GT(layout.width, kFlowDiagramWidth);
  // The picture ends 4 to the right of the label or of its box, whichever reaches further.
  EXPECT_EQ(layout.width, std::max(layout.labels[10].right, FlowDiagramBoxes()[10].rect.right) + 4);

  // Sizes are matched to boxes by index, so 26 sizes for 27 boxes are refused instead of laid out
  // in part.
  sizes.pop_back();
  EXPECT_THROW(LayOutFlowDiagram(sizes), ArdentaLib::LogicException) << "not one size per box";
}

TEST(DiagramPane, AThirdOfTheWindowOrLessDownToTheLeastWhereThatLetsTheDiagramFit)
{
  // A third of 2100 is 700 and leaves 1400, enough for 962. A third of 1401 is 467 and leaves 934,
  // too little, so the pane shrinks to 1401 - 962 = 439. At 1212 that difference is exactly the
  // least, 250. At 1211 it would be 249, below the least, so the pane goes back to a third, 403
  // after the fraction is dropped. At 600 the third is 200: the least does not widen a pane, it
  // only limits the shrinking.
  const struct
  {
    int width, diagramWidth, paneLeast, pane;
  } cases[] = {
    {2100, 962, 250, 700}, // a third leaves the diagram room
    {1401, 962, 250, 439}, // a third would cut the diagram
    {1212, 962, 250, 250}, // the least leaves it room
    {1211, 962, 250, 403}, // not even the least does: it scrolls
    {600, 962, 250, 200},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DiagramPaneWidth(c.width, c.diagramWidth, c.paneLeast), c.pane) << c.width;
}

TEST(DiagramTexts, TitlesLegendNamesAndValues)
{
  EXPECT_EQ(DiagramWindowTitle("Base", "Net emission", "Cu", "Tyres"), "Base - Net emission - Cu - Tyres");
  EXPECT_EQ(DiagramWindowTitle("", "Net emission", "Cu", "Tyres"), "Net emission - Cu - Tyres")
    << "no prefix for an empty version name";
  EXPECT_EQ(DiagramLegendName("Emission", "Metals", "Traffic"), "Emission - Metals - Traffic");
  const struct
  {
    double value;
    const char* text;
  } values[] = {{1234.5678, "1234.57"}, {0.0, "0.00"}, {-0.004, "-0.00"}, {2.005e6, "2005000.00"}, {0.125, "0.12"}};
  // Two decimals without an exponent, however large the value. A small negative value keeps its
  // sign although its digits are zero. 0.125 is held exactly in binary, so it is a true tie and
  // goes to the even digit, 0.12.
  for (const auto& v : values)
    EXPECT_EQ(DiagramValueText(v.value), v.text) << v.value;
}

TEST_F(DiagramRules, ASelectionMakesTheTwelveLiveBoxesWithTheirTitlesFoldersAndSafeLegendFiles)
{
  EXPECT_FALSE(MakeDiagramContext(m_Doc, {nullptr, nullptr, m_Source})) << "a node alone makes nothing live";
  // A group and a substance without a node are not enough either.
  EXPECT_FALSE(MakeDiagramContext(m_Doc, {m_Group, m_Cu, nullptr}));

  const auto context = MakeDiagramContext(m_Doc, {m_Group, m_Cu, m_Source});
  ASSERT_TRUE(context);
  const auto live = FlowDiagramLiveBoxes(*context, Caption);
  // Twelve of the 27 boxes, in the order of the boxes, which is why back() below is net emission.
  ASSERT_EQ(live.size(), 12u);
  std::vector<std::string> files;
  for (const auto& box : live)
    files.push_back(box.gridFileName);
  EXPECT_EQ(files, (std::vector<std::string>{"3_grossemissionwater.bin", "7_waternetwork.bin", "11_runoff.bin",
                                             "13_sewOverflow.bin", "14_sewRainOutfall.bin", "15_sewWasteOutfall.bin",
                                             "17_wwtpUntreated.bin", "20_wwtpResidual.bin", "24_pdResidual.bin",
                                             "25_pdUntreated.bin", "26_pdRain.bin", "27_netEmission.bin"}));
  const auto& net = live.back();
  EXPECT_EQ(net.windowTitle, "Base - Net emission - Cu - Tyres/brakes");
  // The legend name is the window title without the version.
  EXPECT_EQ(net.legendName, "Net emission - Cu - Tyres/brakes");
  EXPECT_EQ(net.rect, (ArdentaLib::DiagramRect{427, 608, 527, 630}));
  ASSERT_EQ(net.folders.size(), 1u);
  // The path runs version, substance, sector, source, and ends in a slash. The '/' inside the
  // source's name is written as %2F, otherwise it would add a folder level.
  EXPECT_EQ(net.folders[0], (m_Folder.Path() / "Base" / "Cu" / "Traffic" / "Tyres%2Fbrakes").string() + "/");
  // The node's '/' must not make the legend file a path below the legends
  // folder.
  EXPECT_EQ(GridLayerLegendFileName(net.legendName, true), "Net emission - Cu - Tyres%2Fbrakes - Total.txt");

  // Without a substance the whole group is selected: its name takes the substance's place in the
  // titles, and the folders follow the order in which the substances were added, copper and then
  // zinc.
  const auto group = MakeDiagramContext(m_Doc, {m_Group, nullptr, m_Sector});
  ASSERT_TRUE(group);
  EXPECT_EQ(group->selectionText, "Metals");
  ASSERT_EQ(group->folders.size(), 2u) << "one folder per substance of the group";
  EXPECT_NE(group->folders[1].find("/Zn/Traffic"), std::string::npos) << group->folders[1];

  // Built from the context alone, without a caption function. Its title says "Emission" although
  // its grid is the gross emission one.
  const QuaskoDiagramLiveBox gross = DorvikDiagramLiveBox(*group);
  EXPECT_EQ(gross.windowTitle, "Base - Emission - Metals - Traffic");
  EXPECT_EQ(gross.legendName, "Emission - Metals - Traffic");
  EXPECT_EQ(gross.gridFileName, "1_grossemission.bin");
  EXPECT_EQ(gross.rect, (ArdentaLib::DiagramRect{8, 7, 92, 81}));
}

TEST_F(DiagramRules, TheUnitIsTheSubstancesOrTheGroupsFirst)
{
  // Comparing pointers checks that the result is the table's own entry and not a copy; the table
  // keeps the ownership.
  EXPECT_EQ(DiagramSelectedUnit(m_Doc, {m_Group, m_Zn, m_Source}), m_Doc.GetUnitTable()["g"].get());
  // With the whole group selected its first substance decides: copper's kg, although zinc is in g.
  EXPECT_EQ(DiagramSelectedUnit(m_Doc, {m_Group, nullptr, m_Source}), m_Doc.GetUnitTable()["kg"].get());
  EXPECT_EQ(DiagramSelectedUnit(m_Doc, {nullptr, nullptr, m_Source}), nullptr);
  EXPECT_EQ(DiagramSelectedUnit(m_Doc, {m_Doc.AddSubstanceGroup("Empty"), nullptr, m_Source}), nullptr);
  // SetUnit accepts a name that the table does not hold; the lookup then finds nothing and gives
  // null.
  m_Zn->SetUnit("ton");
  EXPECT_EQ(DiagramSelectedUnit(m_Doc, {m_Group, m_Zn, m_Source}), nullptr) << "a unit not in the table";
}

TEST_F(DiagramRules, TotalsSumTheGroupsFoldersAMissingGridIsZeroAndADamagedFileIsToldOnce)
{
  // Written in the source's folder while the context below is made for its sector, so Build must
  // also read the folders under the ones it is given.
  WriteOutput(m_Cu, "27_netEmission.bin", 1.5f);
  WriteOutput(m_Zn, "27_netEmission.bin", 0.25f);
  const auto context = MakeDiagramContext(m_Doc, {m_Group, nullptr, m_Sector});
  QuaskoFlowDiagramTotals totals;
  EXPECT_FALSE(totals.HasValues());
  // Before the first Build a box shows zero, so the text alone does not tell whether there are
  // values; HasValues does.
  EXPECT_EQ(totals.BoxText("27_netEmission.bin", 1.0), "0.00");
  RecordingMessageService messages;
  // Must be in place before Build, whose messages the test counts.
  ScopedMessageService scope(messages);
  ASSERT_TRUE(totals.Build(context->folders));
  EXPECT_EQ(messages.Count(), 0u);
  // Four cells of 1.5 and four of 0.25, one grid per substance, make 7.
  EXPECT_DOUBLE_EQ(totals.ValueOf("27_netEmission.bin"), 4 * 1.75);
  // The factor multiplies the total: 7 times 1000.
  EXPECT_EQ(totals.BoxText("27_netEmission.bin", 1000.0), "7000.00");
  EXPECT_EQ(totals.BoxText("3_grossemissionwater.bin", 1.0), "0.00") << "no file in any folder";

  std::string folder;
  m_Doc.MakeNodeDataPath(nullptr, folder, m_Source, m_Zn);
  // The unnamed stream is destroyed at the end of this statement, which closes the file before
  // Build reads it.
  std::ofstream(std::filesystem::path(folder) / "3_grossemissionwater.bin") << "not a grid";
  // The valid net emission grids are still there, yet one damaged file fails the whole Build.
  EXPECT_FALSE(totals.Build(context->folders));
  EXPECT_EQ(messages.Count(), 1u);
  // A failed Build still counts as having values, but the 7 from the earlier one is gone: net
  // emission now shows zero too.
  EXPECT_TRUE(totals.HasValues());
  EXPECT_EQ(totals.BoxText("27_netEmission.bin", 1.0), "0.00") << "every box shows zero";
}
