// The summary, detailed, treatment-plant and single-output windows over a
// copy of the demo project after a model run of its first substance: what
// each table shows for a choice in the pane, checked against the run's
// output files totalled apart; a unit change and a region map; the pie's
// pixels; the plant window's hidden tree and rebuild at every activation;
// the single-output table in the demo's gross-emission twin.

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "viewer/ui/tests/screenpixels.h"
#include "app/core/commandids.h"
#include "app/core/singlecolumns.h"
#include "app/core/summaryrecords.h"
#include "app/docview/commandroute.h"
#include "app/docview/detailedtable.h"
#include "app/docview/planttable.h"
#include "app/docview/toolbarcombos.h"
#include "app/shell/detailedtableview.h"
#include "app/shell/planttableview.h"
#include "app/shell/quaskougctrl.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/shell/singletable.h"
#include "app/shell/summarytable.h"
#include "app/shell/toolbarcombobox.h"
#include "project/dorvikdoc.h"
#include "project/mapdefinitions.h"
#include "project/modeloutput.h"
#include "project/quaskodoc.h"
#include "project/rootsector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/unit.h"
#include "project/wwtp.h"
#include "shelltesting.h"

namespace
{
// A test opens its window with Show, which fills m_Window and m_Pane, then makes its choices
// through Choose and ChooseInCombo and compares the table with RootTotals. Show has to come before
// Choose, because Choose works on m_Pane without a null check. The root's data folder is worked
// out once in SetUp, for the substance that was run, so the totals fit substance 0 of group 0 at
// the root sector.
class ResultWindowTest : public DemoRunShellTest
{
protected:
  void SetUp() override
  {
    // A fatal assertion in the base's SetUp returns from that function alone. This wrapper stops
    // here as well, before the next line dereferences m_Doc and m_Substance.
    ASSERT_NO_FATAL_FAILURE(DemoRunShellTest::SetUp());
    m_Doc->MakeNodeDataPath(nullptr, m_RootFolder, &m_Doc->GetRootSector(), m_Substance);
  }

  // Returns null when the window or its table view is not of the type asked for, so a caller
  // asserts on the result before using it. The idle events are handled first, so that a test sees
  // the window as it stands after opening.
  template <class Frame, class View>
  View* Show(int viewKind)
  {
    m_Window = dynamic_cast<Frame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(viewKind)));
    EXPECT_NE(m_Window, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
    // above and the null is handled here.
    if (!m_Window)
      return nullptr;
    m_Pane = m_Window->GetSelectionPane();
    PumpIdle();
    return dynamic_cast<View*>(m_Window->GetTableView());
  }

  // The user's choice of substance 0 of group 0 and of the node (none:
  // the tree is left alone).
  void Choose(QuaskoNode* node)
  {
    for (auto [combo, index] : {std::pair{m_Pane->GetGroupCombo(), 0}, std::pair{m_Pane->GetSubstanceCombo(), 0}})
    {
      // wxChoice sends no event for a selection made in code, so the event a user's click would
      // cause is built and sent by hand, with the index in it.
      combo->SetSelection(index);
      wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
      chosen.SetInt(index);
      combo->ProcessWindowEvent(chosen);
    }
    if (!node)
      return;
    QuaskoSectorTreeCtrl* tree = m_Pane->GetTree();
    // Unlike the combos, the tree control sends its own selection event here, so none is made by
    // hand.
    tree->SelectItem(tree->FindItem(node, tree->GetRootItem()));
  }

  // Another unit of the table than the substance's, with its factor.
  QuaskoUnit* OtherUnit(double& factor)
  {
    // Takes the first unit with another symbol and a value above zero. The factor turns an amount
    // in the substance's unit into one in the returned unit; with a null result it is left
    // untouched.
    for (const auto& [symbol, unit] : m_Doc->GetUnitTable())
      if (symbol != m_Substance->GetUnit() && unit->GetValue() > 0)
      {
        factor = UnitConversionFactor(m_Doc->GetUnitTable(), m_Substance->GetUnit(), symbol);
        return unit.get();
      }
    return nullptr;
  }

  QuaskoRegionMapDefinition* Cantons()
  {
    for (QuaskoRegionMapDefinition* map : m_Doc->GetRegionMaps().Items())
      if (map->GetName() == "Cantons")
        return map;
    return nullptr;
  }

  // The run's totals of the output files below the root, by another road
  // than the tables'.
  QuaskoModelOutputSet RootTotals()
  {
    return QuaskoModelOutput::BuildOutputSets(nullptr, {}, {m_RootFolder}, true).front();
  }

  // An empty cell gives NaN, which makes a sum NaN too and fails EXPECT_NEAR, so a missing number
  // cannot pass as zero. Other text without a leading number makes std::stod throw.
  static double Number(const std::string& text) { return text.empty() ? NAN : std::stod(text); }

  std::string m_RootFolder;
  QuaskoResultTableFrame* m_Window = nullptr;
  QuaskoSelectSubstanceAndSourceView* m_Pane = nullptr;
};

std::string Css(const wxColour& colour)
{
  // Gives an opaque colour as text such as "rgb(200, 0, 0)", so a failed comparison prints both
  // colours readably.
  return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}
} // namespace

TEST_F(ResultWindowTest, ATableComputesFirstWhenThePaneSendsANodeTheUserChose)
{
  // A substance chosen earlier in another window: the new pane starts with
  // it, with no node, and the tree does not pick one by itself.
  RememberChoice(0, 0);
  auto* view = Show<QuaskoSummaryTableFrame, QuaskoSummaryTableView>(kViewKindSummaryTable);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(m_Pane->GetSubstanceCombo()->GetSelection(), 0);
  EXPECT_FALSE(m_Pane->GetTree()->GetSelection().IsOk()) << "no node";
  EXPECT_EQ(m_Pane->GetChoice().node, nullptr);
  EXPECT_EQ(view->GetState().GetRebuildCount(), 0) << "nothing computed on opening";

  Choose(nullptr);
  PumpIdle();
  EXPECT_EQ(view->GetState().GetRebuildCount(), 0) << "a substance alone";
  EXPECT_EQ(view->GetTable().RowCount(), 0);

  Choose(&m_Doc->GetRootSector());
  // Choose sent the group and the substance again before the node, so a count of exactly 1 also
  // shows that those two events caused no rebuild of their own.
  EXPECT_EQ(view->GetState().GetRebuildCount(), 1);
  EXPECT_GT(view->GetTable().RowCount(), 1);
}

TEST_F(ResultWindowTest, TheSummaryShowsGrossAndNetOfEverySourceAndTheirPercentage)
{
  auto* view = Show<QuaskoSummaryTableFrame, QuaskoSummaryTableView>(kViewKindSummaryTable);
  ASSERT_NE(view, nullptr);
  // A reference to the view's own table, so the checks further down read its state after each
  // later choice.
  const QuaskoSummaryTable& table = view->GetTable();
  EXPECT_EQ(table.RowCount(), 0) << "nothing before a choice";
  Choose(&m_Doc->GetRootSector());
  ASSERT_GT(table.RowCount(), 1);
  EXPECT_EQ(view->GetGrid()->GetNumberRows(), table.RowCount());
  EXPECT_EQ(table.Heading(4), "Net emission");
  // A copy: the choices below rebuild the table, which replaces its records.
  const QuaskoSummaryRecord record = table.GetRecords().at(0);
  double gross = 0.0, net = 0.0;
  // The last row is the blank one that ends the block, so it is left out: of 5 rows, 0 to 3 are
  // sources. With a single block the row number is also the index into the record.
  for (int row = 0; row + 1 < table.RowCount(); ++row)
  {
    EXPECT_EQ(table.CellText(row, 0), m_Substance->GetSymbol());
    EXPECT_EQ(table.CellText(row, 1), "Whole area");
    const double g = record.gross[static_cast<std::size_t>(row)];
    const double n = record.net[static_cast<std::size_t>(row)];
    gross += g;
    net += n;
    EXPECT_EQ(table.CellText(row, 3), FormatResultNumber(g, 4));
    // Net as a percentage of gross: 8 gross and 6 net give 75. A source without gross emission has
    // no percentage, and its cell stays empty.
    EXPECT_EQ(table.CellText(row, 5), g > 0 ? FormatResultNumber(n / g * 100, 2) : "") << "row " << row;
  }
  EXPECT_EQ(table.CellText(table.RowCount() - 1, 0), "") << "an empty row ends the block";
  const QuaskoModelOutputSet totals = RootTotals();
  // The tolerance is relative, with a floor for small sums: 0.005 for a gross of 5000, but 1e-6
  // for anything up to 1.
  EXPECT_NEAR(gross, totals.GetValue(kSummaryGrossFile), 1e-6 * std::max(1.0, gross));
  EXPECT_NEAR(net, totals.GetValue(kSummaryNetFile), 1e-6 * std::max(1.0, net));
  EXPECT_GT(net, 0.0) << "the run wrote net emissions";

  double factor = 1.0;
  QuaskoUnit* other = OtherUnit(factor);
  ASSERT_NE(other, nullptr);
  const int rebuilds = view->GetState().GetRebuildCount();
  ChooseInCombo(kCommandUnitCombo, other->GetSymbol());
  EXPECT_EQ(table.CellText(0, 4), FormatResultNumber(record.net[0] * factor, 4));
  EXPECT_EQ(view->GetState().GetRebuildCount(), rebuilds) << "a unit reads no file";

  QuaskoRegionMapDefinition* cantons = Cantons();
  ASSERT_NE(cantons, nullptr);
  ChooseInCombo(kCommandRegionMapCombo, "Cantons");
  const QuaskoSummaryRecords& blocks = table.GetRecords();
  ASSERT_EQ(blocks.size(), cantons->GetRegionNames().size() + 1);
  double regions = 0.0;
  // The last block is the whole area. Adding it to the regions would count the emission twice.
  for (std::size_t r = 0; r + 1 < blocks.size(); ++r)
    for (double value : blocks[r].net)
      regions += value;
  EXPECT_NEAR(regions, net, 1e-6 * net) << "the cantons cover the study area";
  // The last row is blank, so the row before it is the last one with content and belongs to the
  // whole-area block.
  EXPECT_EQ(table.CellText(table.RowCount() - 2, 1), "Whole area");
  // Three levels above the sources, more than the demo's sectors are deep:
  // a row per top sector, the first folder of the sources' paths.
  std::vector<std::string> topSectors;
  for (const std::string& name : record.names)
    topSectors.push_back(name.substr(0, name.find('/', 1)));
  // std::unique drops neighbouring repeats and keeps the order, so this relies on the sources of
  // one top sector standing together in the record.
  topSectors.erase(std::unique(topSectors.begin(), topSectors.end()), topSectors.end());
  ChooseInCombo(kCommandLevelCombo, ComboKeyOfLevel(3));
  EXPECT_EQ(table.GetRecords().front().names, topSectors) << "the top sectors in place of the sources";
  EXPECT_TRUE(m_Messages.Boxes().empty());
}

TEST_F(ResultWindowTest, TheDetailedTableSplitsTheLoadIntoItsRoutesWithAPie)
{
  auto* view = Show<QuaskoDetailedTableFrame, QuaskoDetailedTableView>(kViewKindDetailedTable);
  ASSERT_NE(view, nullptr);
  const QuaskoDetailedTable& table = view->GetTable();
  Choose(&m_Doc->GetRootSector());
  // Rows 0 to 9 are the routes, row 10 is the net emission, and one more row closes the block.
  ASSERT_EQ(table.RowCount(), 12);
  EXPECT_EQ(table.CellText(0, 2), "Water network");
  EXPECT_EQ(table.CellText(10, 2), "Net emission");
  EXPECT_EQ(table.CellText(10, 4), "100.00");
  const QuaskoModelOutputSet totals = RootTotals();
  double shares = 0.0;
  for (int row = 0; row < 10; ++row)
  {
    const std::string& file = QuaskoDetailedTable::LoadFileNames()[static_cast<std::size_t>(row)];
    EXPECT_NEAR(table.LoadValue(row), totals.GetValue(file), 1e-6 * std::max(1.0, table.LoadValue(row))) << file;
    shares += Number(table.CellText(row, 4));
  }
  // Ten shares rounded to two decimals can each be off by 0.005, together by 0.05, so 0.06 leaves
  // a little room.
  EXPECT_NEAR(shares, 100.0, 0.06);
  const double net = totals.GetValue(kSummaryNetFile);
  EXPECT_NEAR(Number(table.CellText(10, 3)), net, 1e-6 * net) << "the net emission is the sum of the routes";

  // The largest slice shows in its colour on the screen, half-way out from
  // the pie's centre in the middle of its angle.
  QuaskoUGCtrl& grid = *view->GetGrid();
  EXPECT_EQ(grid.GetColSize(QuaskoDetailedTable::kPieColumn), 200);
  const std::vector<QuaskoPieSlice> slices = table.BlockSlices(0);
  ASSERT_FALSE(slices.empty());
  // The largest slice gives the most room around the tested point. Of equal slices the first is
  // kept.
  QuaskoPieSlice largest = slices.front();
  for (const QuaskoPieSlice& slice : slices)
    if (slice.share > largest.share)
      largest = slice;
  // Other test programs share the display: this one reads it in its turn,
  // its frame above theirs.
  const auto turn = ScreenTesting::ShowAside(*m_Frame);
  grid.MakeCellVisible(9, QuaskoDetailedTable::kPieColumn);
  wxWindow* cells = grid.GetGridWindow();
  cells->Refresh();
  cells->Update();
  wxRect pie = grid.CellToRect(0, QuaskoDetailedTable::kPieColumn);
  // CellToRect answers in the grid's unscrolled coordinates, while the pixel is read in those of
  // the window.
  pie.SetPosition(grid.CalcScrolledPosition(pie.GetPosition()));
  const double angle = (largest.from + largest.to) / 2 * M_PI / 180;
  // Four pixels on either side are margin, and a quarter of the remaining width is half the
  // radius. A cell 200 wide and at least as high gives (200 - 8) / 4 = 48. For a slice from 0 to
  // 90 degrees the angle is 45, and the point lies 34 pixels right of the centre and 34 above it;
  // y is subtracted because window rows count downwards.
  const double radius = (std::min(pie.width, pie.height) - 8) / 4.0;
  const int x = pie.x + pie.width / 2 + static_cast<int>(std::lround(radius * std::cos(angle)));
  const int y = pie.y + pie.height / 2 - static_cast<int>(std::lround(radius * std::sin(angle)));
  ASSERT_TRUE(x >= 0 && y >= 0 && x < cells->GetClientSize().x && y < cells->GetClientSize().y) << x << "," << y;
  auto shown = [&] {
    // Raised and redrawn at each reading, since another window may have come to lie over the cells
    // since the last one.
    m_Frame->Raise();
    cells->Refresh();
    cells->Update();
    wxBitmap shot(1, 1, 24);
    {
      // The inner block ends the memory DC before the bitmap is converted, because a bitmap should
      // not be used elsewhere while a DC has it selected.
      wxMemoryDC memory(shot);
      wxClientDC screen(cells);
      memory.Blit(0, 0, 1, 1, &screen, x, y);
    }
    const wxImage image = shot.ConvertToImage();
    return Css(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)));
  };
  const QuaskoDetailedLoad& load = QuaskoDetailedTable::Loads()[largest.index];
  const std::string expected = Css(wxColour(load.red, load.green, load.blue));
  // The screen may need some time to show the drawing, so the pixel is read until it fits or the
  // wait ends. The result is not used here: the check below reads once more and prints the colour
  // found.
  TulmorTesting::PumpEventsUntil([&] { return shown() == expected; });
  EXPECT_EQ(shown(), expected);

  // A unit changes the loads, not the shares.
  double factor = 1.0;
  QuaskoUnit* other = OtherUnit(factor);
  ASSERT_NE(other, nullptr);
  const std::string share = table.CellText(0, 4);
  ChooseInCombo(kCommandUnitCombo, other->GetSymbol());
  // LoadValue stays in the substance's unit; the chosen unit affects the cell's text alone.
  EXPECT_EQ(table.CellText(0, 3), FormatResultNumber(table.LoadValue(0) * factor, 4));
  EXPECT_EQ(table.CellText(0, 4), share);

  ChooseInCombo(kCommandRegionMapCombo, "Cantons");
  EXPECT_EQ(table.BlockCount(), Cantons()->GetRegionNames().size() + 1);
  EXPECT_EQ(table.CellText(table.RowCount() - 2, 1), "Whole area");
  EXPECT_TRUE(m_Messages.Boxes().empty());
}

TEST_F(ResultWindowTest, ThePlantTableComparesInfluentAndModelledLoadOfEveryPlant)
{
  auto* view = Show<QuaskoRWZITableFrame, QuaskoRWZITableView>(kViewKindTreatmentPlantTable);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(m_Pane->GetTree()->IsShown()) << "the node does not matter";
  EXPECT_FALSE(m_Pane->GetTree()->IsEnabled());
  EXPECT_FALSE(m_Frame->UpdateCommand(kCommandRegionMapCombo).IsAvailable());
  const QuaskoPlantTable& table = view->GetTable();
  // No node is chosen, yet the table is filled: here the substance is enough.
  Choose(nullptr);
  auto* doc = dynamic_cast<QuaskoDoc*>(m_Doc);
  ASSERT_NE(doc, nullptr);
  ASSERT_GT(table.RowCount(), 0);
  EXPECT_LE(static_cast<std::size_t>(table.RowCount()), doc->GetWwtps().plants.size());
  double modelled = 0.0;
  int previous = -1;
  for (int row = 0; row < table.RowCount(); ++row)
  {
    const QuaskoPlantRow& plant = table.GetRows()[static_cast<std::size_t>(row)];
    // Starting from -1 lets plant id 0 pass, and the strict comparison also rules out the same
    // plant in two rows.
    EXPECT_GT(plant.plantId, previous) << "ascending plant ids";
    previous = plant.plantId;
    EXPECT_EQ(table.CellText(row, 2), doc->GetWwtps().plants.at(plant.plantId)->GetName());
    modelled += plant.modelled;
    // A negative influent stands for no value and leaves the cell empty, while an influent of 0 is
    // still written out.
    EXPECT_EQ(table.CellText(row, 3).empty(), plant.influent < 0);
  }
  EXPECT_GT(modelled, 0.0) << "the plants received the run's waste water";
  EXPECT_LE(modelled, RootTotals().GetValue(kPlantTotalFile) * (1 + 1e-6));

  // Every activation rebuilds.
  const int rebuilds = view->GetState().GetRebuildCount();
  // Another view has to become active first, or activating the plant window would change nothing.
  // The idle events after each switch let the windows react before the count is read.
  ASSERT_NE(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSubstances)), nullptr);
  PumpIdle();
  m_Window->ActivateFrame();
  PumpIdle();
  EXPECT_GT(view->GetState().GetRebuildCount(), rebuilds);
  EXPECT_EQ(table.RowCount(), static_cast<int>(table.GetRows().size()));
  EXPECT_TRUE(m_Messages.Boxes().empty());
}

TEST_F(ResultWindowTest, TheSingleTableSumsTheGrossEmissionPerSource)
{
  auto* view = Show<QuaskoSingleTableFrame, QuaskoSingleTableView>(kViewKindSingleTable);
  ASSERT_NE(view, nullptr);
  const QuaskoSingleTable& table = view->GetTable();
  Choose(&m_Doc->GetRootSector());
  ASSERT_GT(table.RowCount(), 0);
  double gross = 0.0;
  // Without a region map, column 0 of the data holds the whole area, one value per source. The map
  // chosen further down gives a column per canton and one more.
  for (double value : table.GetColumns().at(0).values)
    gross += value;
  EXPECT_NEAR(gross, RootTotals().GetValue(kSingleOutputFile), 1e-6 * std::max(1.0, gross));
  EXPECT_EQ(table.CellText(0, 1), "Whole area");
  ChooseInCombo(kCommandRegionMapCombo, "Cantons");
  EXPECT_EQ(table.GetColumns().size(), Cantons()->GetRegionNames().size() + 1);
  EXPECT_TRUE(m_Messages.Boxes().empty());
}

namespace
{
// The demo's gross-emission twin after a run of its first substance.
class SingleTwinTest : public ShellTest
{
protected:
  void SetUp() override
  {
    // Opening fills m_Doc, which the lines below dereference, so a failure has to end the set-up
    // here.
    ASSERT_NO_FATAL_FAILURE(OpenGrossEmissionTwin(m_Doc));
    ASSERT_NE(dynamic_cast<DorvikDoc*>(m_Doc), nullptr);
    m_Frame = m_App->GetMainFrame();
    m_Substance = m_Doc->GetSubstances().GetGroups().at(0)->GetSubstances().at(0);
    ASSERT_TRUE(RunOverTheTree(*m_Doc, m_Substance));
    // Drops what opening and running may have reported, so the test's last check sees messages
    // from its own steps.
    m_Messages.Clear();
  }

  // As members, these two exist before SetUp opens the project and last until the fixture is
  // destroyed after the test.
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
  QuaskoBaseDoc* m_Doc = nullptr;
  CMainFrame* m_Frame = nullptr;
  QuaskoSubstance* m_Substance = nullptr;
};
} // namespace

TEST_F(SingleTwinTest, TheGrossEmissionProjectsTableListsTheGrossEmissionOfEverySource)
{
  RememberChoice(0, 0);
  auto* window = dynamic_cast<QuaskoSingleTableFrame*>(
    m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSingleTable)));
  ASSERT_NE(window, nullptr);
  auto* view = dynamic_cast<QuaskoSingleTableView*>(window->GetTableView());
  ASSERT_NE(view, nullptr);
  PumpIdle();
  // The view gets the choice directly, in place of events from the pane's combos and tree.
  view->OnSelectionChanged(m_Substance->GetGroup(), m_Substance, &m_Doc->GetRootSector());
  const QuaskoSingleTable& table = view->GetTable();
  ASSERT_GT(table.RowCount(), 0);
  EXPECT_EQ(view->GetGrid()->GetNumberRows(), table.RowCount());
  EXPECT_EQ(table.CellText(0, 0), m_Substance->GetSymbol());
  EXPECT_EQ(table.Heading(3), "Emission");
  std::string folder;
  m_Doc->MakeNodeDataPath(nullptr, folder, &m_Doc->GetRootSector(), m_Substance);
  double gross = 0.0;
  for (double value : table.GetColumns().at(0).values)
    gross += value;
  const double total =
    QuaskoModelOutput::BuildOutputSets(nullptr, {}, {folder}, true).front().GetValue(kSingleOutputFile);
  // Needed beside the next check: with a total of 0 the tolerance would be 0 too, and an empty
  // table would agree with an empty output.
  EXPECT_GT(total, 0.0) << "the twin's run wrote gross emissions";
  EXPECT_NEAR(gross, total, 1e-6 * total);
  EXPECT_TRUE(m_Messages.Boxes().empty());
}

TEST_F(ResultWindowTest, EveryHeadingIsReadInFullBeforeTheTableHasRows)
{
  // A heading narrower than its text showed the middle of it ("oss emissi")
  // until the first rows came.
  auto check = [](QuaskoResultTableView* view) {
    // A failed assertion leaves just this lambda, so the other window is still checked.
    ASSERT_NE(view, nullptr);
    QuaskoUGCtrl* grid = view->GetGrid();
    wxClientDC dc(grid->GetGridColLabelWindow());
    // Text is measured in the font of the headings; with the DC's own font the widths would not be
    // those the user sees.
    dc.SetFont(grid->GetLabelFont());
    ASSERT_GT(grid->GetNumberCols(), 0);
    for (int column = 0; column < grid->GetNumberCols(); ++column)
    {
      wxCoord width = 0;
      wxCoord height = 0;
      // A heading may have several lines: the width is that of the widest line, the height that of
      // all lines together.
      dc.GetMultiLineTextExtent(grid->GetColLabelValue(column), &width, &height);
      EXPECT_GE(grid->GetColSize(column), width) << "column " << column << ": " << grid->GetColLabelValue(column);
      EXPECT_GE(grid->GetColLabelSize(), height) << "column " << column;
    }
  };
  // No Choose comes before these checks, so the tables have no rows that could have widened the
  // columns.
  check(Show<QuaskoSummaryTableFrame, QuaskoSummaryTableView>(kViewKindSummaryTable));
  check(Show<QuaskoDetailedTableFrame, QuaskoDetailedTableView>(kViewKindDetailedTable));
}
