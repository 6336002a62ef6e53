/*
 * Drives a grid layer as a viewer would: string properties are set, a reader is attached, then
 * mouse events, legend changes and cell changes go in, and the resulting cells, signals and
 * command history are checked. The shared fixture supplies a reader over rows in memory, the layer
 * and a history, and its X and Y turn a column and a row into mouse positions at ten units per
 * cell. Attaching comes before any edit or cell read-out, since it gives the layer its grid. Mouse
 * edits arrive as commands in the history, so the tests count commands as well as reading cells.
 */
#include "gridlayerfixture.h"

#include "framework/base/textconstants.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvgridcommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class GridLayer : public testing::Test
{
protected:
  // GoogleTest runs this once, before the suite's first test. The cursor test depends on it,
  // because it expects a non-null resource for the pen and the flood fill.
  static void SetUpTestSuite() { LoadViewerResources(); }
};

// Every read-out a layer emits, by signal.
struct ReadOuts
{
  std::vector<GvGridLayer::CellInfo> cursor;
  std::vector<GvGridLayer::CellInfo> clicked;

  // The slots hold this, so the object must stay at its address, and the layer must not emit a
  // read-out after it is gone.
  explicit ReadOuts(GvGridLayer& layer)
  {
    layer.CellUnderCursor.connect([this](const GvGridLayer::CellInfo& info) { cursor.push_back(info); });
    layer.CellClicked.connect([this](const GvGridLayer::CellInfo& info) { clicked.push_back(info); });
  }
};

// Four rows of three cells, top row first. The zeros stay joined around the 2 at (1,1) and the 3
// at (2,2): a flood fill from (3,0) climbs the left column and runs along row 0 to (0,2).
const std::vector<std::vector<double>> kFourByThree = {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 0, 0}};
} // namespace

TEST_F(GridLayer, NewLayerHasNoToolNoGridAndTheGridKindsDefaults)
{
  GvGridLayer::GvGridLayerInfo info;
  // The descriptor returns a raw pointer that the caller owns, so it goes straight into a
  // unique_ptr. The cast below then shows that a real grid layer was made.
  std::unique_ptr<GvLayer> made(info.CreateLayer());
  auto* layer = dynamic_cast<GvGridLayer*>(made.get());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetEditTool(), GvGridLayer::TOOL_NONE);
  EXPECT_EQ(layer->GetCursor().kind, GvLayerCursor::STANDARD_ARROW);
  EXPECT_EQ(layer->GetProperty("visible"), "true");
  EXPECT_EQ(layer->GetProperty("useradiobuttonlegend"), "true");
  EXPECT_EQ(layer->GetWorldRect(), WorldRect{});
  EXPECT_TRUE(layer->DrawsInCellUnits());
  EXPECT_EQ(layer->GetLegends(), std::vector<GvMapLegend*>{&layer->GetLegend()});
  EXPECT_EQ(layer->CreateLegendDataProvider(0), nullptr);
  EXPECT_EQ(layer->GetTypeName(), "GvGridLayer");
  GvTypeId id{};
  layer->GetLayerInfo().GetTypeId(id);
  EXPECT_TRUE(EqualTypeIds(id, kGridLayerTypeId));
}

// The three place keys count only as a set. If one of them is empty, malformed or, for the cell
// size, not above zero, the grid's own place wins and all three keys are overwritten with it,
// including those that were usable.
TEST_F(GridLayer, AttachPlacesTheGridByItsKeysOrWritesTheGridsPlaceBack)
{
  struct Case
  {
    std::string xll, yll, cellsize;
    WorldRect world;
    std::vector<std::string> keysAfter; // empty: the keys stay as set
  };
  // The grid's own place: lower-left corner (5, 7), cell size 0.1.
  const WorldRect own{5, 7.4, 5.3, 7};
  // Written with 17 significant digits, enough to read the same double back, which is why 0.1 does
  // not come out as "0.1".
  const std::vector<std::string> ownTexts = {"5", "7", "0.10000000000000001"};
  // A world rectangle lists xMin, yMax, xMax, yMin. In the first case three columns of 25 from x
  // 100 end at 175 and four rows of 25 from y 200 end at 300. The trailing blank in "25 " is
  // enough to reject that text.
  const std::vector<Case> cases = {
    {"100", "200", "25", {100, 300, 175, 200}, {}},
    {"100", "200", "", own, ownTexts},
    {"100", "200", "25 ", own, ownTexts},
    {"1e2", "abc", "25", own, ownTexts},
    {"100", "200", "0", own, ownTexts},
    {"100", "200", "-25", own, ownTexts},
  };
  for (const Case& c : cases)
  {
    // A new fixture for each case, because Attach may rewrite the keys and would otherwise leave
    // the next case with changed ones.
    GridLayerFixture<float> fixture(kFourByThree);
    fixture.m_Reader->m_Xll = 5;
    fixture.m_Reader->m_Yll = 7;
    fixture.m_Reader->m_CellSize = 0.1;
    GvGridLayer& layer = fixture.m_Layer;
    layer.SetProperty("xll", c.xll);
    layer.SetProperty("yll", c.yll);
    layer.SetProperty("cellsize", c.cellsize);
    ASSERT_TRUE(layer.Attach());
    const WorldRect world = layer.GetWorldRect();
    EXPECT_DOUBLE_EQ(world.xMin, c.world.xMin) << c.cellsize;
    EXPECT_DOUBLE_EQ(world.yMax, c.world.yMax) << c.cellsize;
    EXPECT_DOUBLE_EQ(world.xMax, c.world.xMax) << c.cellsize;
    EXPECT_DOUBLE_EQ(world.yMin, c.world.yMin) << c.cellsize;
    const std::vector<std::string> keys = {layer.GetProperty("xll"), layer.GetProperty("yll"),
                                           layer.GetProperty("cellsize")};
    const std::vector<std::string> expected =
      c.keysAfter.empty() ? std::vector<std::string>{c.xll, c.yll, c.cellsize} : c.keysAfter;
    EXPECT_EQ(keys, expected);
  }
}

// An unset "editable" counts as not editable here: only the exact text "true" makes Attach select
// class 0, while the other two leave the selection at -1.
TEST_F(GridLayer, AttachNamesTheLegendAndSelectsAClassOnlyWhenEditable)
{
  for (const std::string editable : {"true", "false", ""})
  {
    GridLayerFixture<int> fixture(kFourByThree, editable);
    GvGridLayer& layer = fixture.m_Layer;
    layer.SetProperty("mapname", "Land use");
    layer.SetProperty("unit", "ha");
    ASSERT_TRUE(layer.Attach());
    EXPECT_EQ(layer.GetLegend().GetName(), "Land use");
    EXPECT_EQ(layer.GetLegend().GetUnits(), "ha");
    EXPECT_EQ(layer.GetLegend().GetSelectedIndex(), editable == "true" ? 0 : -1) << editable;
    ASSERT_NE(layer.GetGrid(), nullptr);
    EXPECT_EQ(layer.GetGrid()->m_WorldRows, 4);
  }
}

// Attach reports failure by its return value and leaves both the layer and the reader without a
// grid, so the world rectangle keeps its default value. A layer that was given no reader fails in
// the same way.
TEST_F(GridLayer, AReaderThatFailsLeavesTheLayerWithoutGrid)
{
  GridLayerFixture<int> fixture(kFourByThree);
  fixture.m_Reader->m_Fail = true;
  EXPECT_FALSE(fixture.m_Layer.Attach());
  EXPECT_EQ(fixture.m_Layer.GetGrid(), nullptr);
  EXPECT_EQ(fixture.m_Reader->GetData(), nullptr);
  EXPECT_EQ(fixture.m_Layer.GetWorldRect(), WorldRect{});

  GvGridLayer withoutReader;
  EXPECT_FALSE(withoutReader.Attach());
}

TEST_F(GridLayer, ReadOutsAndToolTipsOfCells)
{
  GridLayerFixture<int> fixture({{1, -9999, 2}});
  fixture.m_Reader->m_HasNoData = true;
  fixture.Attach();
  GvGridLayer& layer = fixture.m_Layer;

  // Asks by row and column, with no mouse involved. The cell holds 2, and the read-out takes its
  // text from the legend class for that value, "c2".
  GvGridLayer::CellInfo data = layer.BuildCellInfo(0, 2);
  EXPECT_EQ(data.value, 2);
  EXPECT_EQ(data.label, "c2");
  EXPECT_EQ(data.valueText, "c2");
  EXPECT_EQ(data.layer, &layer);
  GvGridLayer::CellInfo noData = layer.BuildCellInfo(0, 1);
  EXPECT_EQ(noData.label, ArdentaLib::NODATA);
  EXPECT_EQ(noData.valueText, ArdentaLib::NODATA);
  // Row 1 does not exist in this one-row grid. The read-out still carries the row asked for, but
  // its value is the no-data value and its label the no-data text, so callers need no range check
  // of their own.
  GvGridLayer::CellInfo outside = layer.BuildCellInfo(1, 0);
  EXPECT_EQ(outside.value, -9999);
  EXPECT_EQ(outside.label, ArdentaLib::NODATA);
  EXPECT_EQ(outside.row, 1);

  // Tool tips at world points: the cell's class label for this categoric
  // legend, the "no data" text on a no-data cell and outside.
  EXPECT_EQ(layer.GetToolTipText(2.5, 0.5), "c2");
  EXPECT_EQ(layer.GetToolTipText(1.5, 0.5), "No data");
  EXPECT_EQ(layer.GetToolTipText(3.5, 0.5), "No data");

  // A numeric legend shows the value; one without classes reads NOLEGEND.
  layer.GetLegend().SetLegendType(GvMapLegend::NUMERIC);
  // Cells are one world unit wide here, so x 0.5 falls in column 0, which holds 1. The same cell
  // under the categoric legend would give a class label instead.
  EXPECT_EQ(layer.GetToolTipText(0.5, 0.5), "1");
  layer.GetLegend().ClearLegend();
  GvGridLayer::CellInfo noLegend = layer.BuildCellInfo(0, 0);
  EXPECT_EQ(noLegend.label, ArdentaLib::NOLEGEND);
  EXPECT_EQ(noLegend.valueText, ArdentaLib::NOLEGEND);
}

// The no-data value is set to 7, which the last cell holds, so that cell turns white whatever the
// legend says about 7.
TEST_F(GridLayer, NoDataCellsAreWhiteAndALegendChangeRecolours)
{
  GridLayerFixture<int> fixture({{0, 1, 7}});
  fixture.m_Reader->m_HasNoData = true;
  fixture.m_Reader->m_NoData = 7;
  fixture.Attach();
  GvGridLayer& layer = fixture.m_Layer;
  int changed = 0;
  layer.Changed.connect([&](GvLayer*) { ++changed; });

  EXPECT_EQ(layer.GetCellColorRowCol(0, 2), RGB(255, 255, 255));
  EXPECT_EQ(layer.GetCellColorAt({0, 1}), kClassColours[1]);
  // Setting the colour alone does not reach the layer, which goes on answering from its cached
  // colours. HasChanged is the step that drops them, and the two calls together make the layer
  // emit Changed once.
  layer.GetLegend().SetItemColor(1, RGB(1, 2, 3));
  EXPECT_EQ(layer.GetCellColorAt({0, 1}), kClassColours[1]) << "cached until the legend tells";
  layer.GetLegend().HasChanged();
  EXPECT_EQ(layer.GetCellColorAt({0, 1}), RGB(1, 2, 3));
  EXPECT_EQ(changed, 1);
}

// The press opens a group in the history and paints the first cell; moves with the button down add
// to that same group. The history therefore counts one entry, and one Undo takes back the whole
// stroke.
TEST_F(GridLayer, APenStrokeIsOneGroupWithACommandPerCellEntered)
{
  GridLayerFixture<int> fixture(kFourByThree);
  GvGridLayer& layer = fixture.AttachWithPen(3);
  using F = GridLayerFixture<int>;

  layer.OnLButtonDown(GV_MK_LBUTTON, F::X(0), F::Y(0));
  // The list names (0,1) twice: the second move stays in the cell it is already in and must add no
  // command. The offsets of 2 keep the point off the exact position that X and Y give, yet inside
  // the same cell.
  for (auto [row, column] : {std::pair{0, 1}, {0, 1}, {1, 1}})
    layer.OnMouseMove(GV_MK_LBUTTON, F::X(column) + 2, F::Y(row) - 2);
  layer.OnLButtonUp(0, F::X(1), F::Y(1));

  ASSERT_EQ(fixture.History().GetCommandCount(), 1);
  auto* group = dynamic_cast<GvCommandGroup*>(fixture.History().GetCommand(0));
  ASSERT_NE(group, nullptr);
  std::vector<GvCellLocation> cells;
  // The static_cast holds because the pen was the only tool in use, so the group contains nothing
  // but pen commands.
  for (GvCommand* command : group->GetCommands())
    cells.push_back(static_cast<GvGridLayerPenToolCommand*>(command)->GetCell());
  EXPECT_EQ(cells, (std::vector<GvCellLocation>{{0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(fixture.Cell(0, 0), 3);
  EXPECT_EQ(fixture.Cell(0, 1), 3);
  EXPECT_EQ(fixture.Cell(1, 1), 3);

  // Cell (1,1) must return to 2, not to 0, so the command has to remember the value it painted
  // over.
  fixture.History().Undo();
  EXPECT_EQ(fixture.Cell(0, 1), 0);
  EXPECT_EQ(fixture.Cell(1, 1), 2);
}

// The layer keeps a pointer to the group of the current stroke, while the history owns the group
// and may delete it. The pointer must therefore be cleared when the button goes up, or a later
// move would write to a deleted group.
TEST_F(GridLayer, AStrokeEndsWithItsButton)
{
  GridLayerFixture<int> fixture(kFourByThree);
  GvGridLayer& layer = fixture.AttachWithPen(3);
  using F = GridLayerFixture<int>;

  layer.OnLButtonDown(GV_MK_LBUTTON, F::X(0), F::Y(0));
  layer.OnLButtonUp(0, F::X(0), F::Y(0));
  EXPECT_EQ(layer.GetCurrentPenGroup(), nullptr);
  // Undo and a new command drop the stroke from the history; a drag that
  // enters the grid with the button down must not reach it.
  fixture.History().Undo();
  layer.SetEditTool(GvGridLayer::TOOL_FLOOD_FILL);
  // This new command replaces the undone stroke, so the count below stays at 1. The fill has
  // already put 3 into (0,2), and the pen move that follows adds nothing to the history.
  layer.OnLButtonDown(GV_MK_LBUTTON, F::X(0), F::Y(3));
  layer.SetEditTool(GvGridLayer::TOOL_PEN);
  layer.OnMouseMove(GV_MK_LBUTTON, F::X(2), F::Y(0));
  EXPECT_EQ(fixture.Cell(0, 2), 3) << "filled by the flood fill";
  EXPECT_EQ(fixture.History().GetCommandCount(), 1);

  // A press outside the grid ends a stroke too.
  layer.OnLButtonDown(GV_MK_LBUTTON, F::X(1), F::Y(1));
  ASSERT_NE(layer.GetCurrentPenGroup(), nullptr);
  // Column 9 lies beyond the three columns. No button-up came for the stroke begun at (1,1), so it
  // is this press that has to clear the group.
  layer.OnLButtonDown(GV_MK_LBUTTON, F::X(9), F::Y(1));
  EXPECT_EQ(layer.GetCurrentPenGroup(), nullptr);
}

TEST_F(GridLayer, EditsNeedEditableCellsInsideTheGrid)
{
  using F = GridLayerFixture<int>;
  {
    // "editable" unset: the press paints, the moves do not.
    GridLayerFixture<int> fixture(kFourByThree, "");
    fixture.AttachWithPen(3);
    fixture.m_Layer.OnLButtonDown(GV_MK_LBUTTON, F::X(0), F::Y(0));
    fixture.m_Layer.OnMouseMove(GV_MK_LBUTTON, F::X(1), F::Y(0));
    EXPECT_EQ(fixture.Cell(0, 0), 3);
    EXPECT_EQ(fixture.Cell(0, 1), 0);
  }
  {
    GridLayerFixture<int> fixture(kFourByThree, "false");
    fixture.AttachWithPen(3);
    fixture.m_Layer.OnLButtonDown(GV_MK_LBUTTON, F::X(0), F::Y(0));
    EXPECT_EQ(fixture.History().GetCommandCount(), 0);
  }
  {
    // The right and bottom edges of the world rectangle belong to it but
    // lie just outside the last column and row; the permission refuses the
    // left half of the grid.
    GridLayerFixture<int> fixture(kFourByThree);
    fixture.AttachWithPen(3);
    // The permission is asked in world coordinates. Column 0 has its centre at 0.5 and is refused,
    // column 2 at 2.5 is allowed. The two edge presses, at x 3 and x 2.5, would pass it too, so
    // they are stopped by the cell range: 30 / 10 is column 3 and 40 / 10 is row 4.
    fixture.m_Layer.SetEditPermission([](double x, double) { return x >= 1.5; });
    fixture.m_Layer.OnLButtonDown(GV_MK_LBUTTON, 30, F::Y(0));
    fixture.m_Layer.OnLButtonDown(GV_MK_LBUTTON, F::X(2), 40);
    fixture.m_Layer.OnLButtonDown(GV_MK_LBUTTON, F::X(0), F::Y(0));
    EXPECT_EQ(fixture.History().GetCommandCount(), 0);
    fixture.m_Layer.OnLButtonDown(GV_MK_LBUTTON, F::X(2), F::Y(0));
    EXPECT_EQ(fixture.History().GetCommandCount(), 1);
  }
}

// The layer remembers the last cell it reported and stays silent while the cursor remains there:
// (11,11) and (18,18) both fall in cell (1,1). ResetCursorCell forgets that cell, so the next move
// reports it again.
TEST_F(GridLayer, TheCursorCellIsReportedOncePerCellEntered)
{
  GridLayerFixture<int> fixture(kFourByThree);
  fixture.Attach();
  GvGridLayer& layer = fixture.m_Layer;
  ReadOuts readOuts(layer);
  layer.OnMouseMove(0, 11, 11);
  layer.OnMouseMove(0, 18, 18);
  ASSERT_EQ(readOuts.cursor.size(), 1u);
  EXPECT_EQ(readOuts.cursor[0].value, 2);
  layer.ResetCursorCell();
  layer.OnMouseMove(0, 12, 12);
  EXPECT_EQ(readOuts.cursor.size(), 2u);

  // Less than a cell left of the grid still truncates to column 0; further
  // out nothing is reported.
  layer.OnMouseMove(0, -5, 25);
  ASSERT_EQ(readOuts.cursor.size(), 3u);
  EXPECT_EQ(readOuts.cursor.back().column, 0);
  EXPECT_EQ(readOuts.cursor.back().row, 2);
  layer.OnMouseMove(0, -15, 25);
  layer.OnMouseMove(0, 25, 45);
  EXPECT_EQ(readOuts.cursor.size(), 3u);
}

// With no edit tool chosen, the release of the button is what emits the click. A click outside
// still emits one, with row -1 and question marks, so a listener can clear its old read-out.
TEST_F(GridLayer, AClickReadsItsCellOrAQuestionMarkOutsideTheLayer)
{
  GridLayerFixture<int> fixture(kFourByThree);
  fixture.Attach();
  GvGridLayer& layer = fixture.m_Layer;
  ReadOuts readOuts(layer);
  layer.OnLButtonUp(0, 25, 25);
  layer.OnLButtonUp(0, 45, 25);
  ASSERT_EQ(readOuts.clicked.size(), 2u);
  EXPECT_EQ(readOuts.clicked[0].label, "c3");
  EXPECT_EQ(readOuts.clicked[1].row, -1);
  EXPECT_EQ(readOuts.clicked[1].label, "?");
  EXPECT_EQ(readOuts.clicked[1].valueText, "?");
}

TEST_F(GridLayer, ChangedCellsGoToTheViewsDirtyRectangles)
{
  GridLayerFixture<int> fixture(kFourByThree);
  fixture.m_Reader->m_Xll = 100;
  fixture.m_Reader->m_Yll = 200;
  fixture.m_Reader->m_CellSize = 10;
  fixture.Attach();
  GvGridLayer& layer = fixture.m_Layer;
  int changed = 0;
  int redraws = 0;
  layer.Changed.connect([&](GvLayer*) { ++changed; });
  layer.Redraw.connect([&] { ++redraws; });

  // Values 5 and 6 differ on purpose: setting a cell to what it already holds makes the grid
  // signal nothing, and the second call would then prove nothing.
  layer.GetGrid()->SetValue({1, 2}, 5);
  EXPECT_EQ(changed, 0) << "nothing to tell without a view";
  std::vector<WorldRect> dirty;
  layer.DirtyRects.connect([&]() { return &dirty; });
  layer.GetGrid()->SetValue({1, 2}, 6);
  // The rectangle is a single point, the upper-left corner of the cell: x is 100 + 2 * 10 = 120,
  // and y is 200 + 4 * 10 - 1 * 10 = 230.
  EXPECT_EQ(dirty, (std::vector<WorldRect>{{120, 230, 120, 230}}));
  EXPECT_EQ(changed, 1);
  // The grid's signal for a change as a whole turns into Redraw and leaves the count of dirty
  // rectangles to single-cell changes.
  layer.GetGrid()->EmitChanged();
  EXPECT_EQ(redraws, 1);
}

// The signal has to go out while the object is still a GvGridLayer. Once only the base class
// destructor is running, the dynamic_cast in the slot gives null and rows would become -1.
TEST_F(GridLayer, TheDeletedSignalMeetsTheWholeGridLayer)
{
  auto* layer = new GvGridLayer;
  layer->SetReader(std::make_unique<RowsReader<float>>(kFourByThree));
  ASSERT_TRUE(layer->Attach());
  int rows = 0;
  layer->Deleted.connect([&](GvLayer* deleted) {
    auto* grid = dynamic_cast<GvGridLayer*>(deleted);
    rows = grid && grid->GetGrid() ? grid->GetGrid()->GetRows() : -1;
  });
  // Drops the one reference a new layer starts with and so deletes it; the pointer must not be
  // used afterwards.
  layer->Release();
  EXPECT_EQ(rows, 4);
}

TEST_F(GridLayer, CursorsComeFromTheViewersLibraryByTool)
{
  GvGridLayer layer;
  // Tool 9 stands for a number the layer does not know: it yields no cursor at all, unlike
  // TOOL_NONE, which yields the arrow.
  const std::vector<std::pair<int, GvLayerCursor::Kind>> cases = {
    {GvGridLayer::TOOL_PEN, GvLayerCursor::RESOURCE},
    {GvGridLayer::TOOL_FLOOD_FILL, GvLayerCursor::RESOURCE},
    {GvGridLayer::TOOL_NONE, GvLayerCursor::STANDARD_ARROW},
    {9, GvLayerCursor::NONE}};
  for (const auto& [tool, kind] : cases)
  {
    layer.SetEditTool(tool);
    const GvLayerCursor cursor = layer.GetCursor();
    EXPECT_EQ(cursor.kind, kind) << tool;
    EXPECT_EQ(cursor.resource != nullptr, kind == GvLayerCursor::RESOURCE) << tool;
  }
}

// A tool object only makes the command; the layer passes it to the history, which runs it. A press
// with no object registered for the tool does nothing.
TEST_F(GridLayer, ExternalToolsHandTheirCommandsToTheHistory)
{
  struct Paint : GvGridLayer::ToolObject
  {
    std::unique_ptr<GvCommand> MakeCommand(unsigned, int, int, GvGridLayer& layer) override
    {
      // Ignores the pressed cell and fills from (0,0), so the 3 found at (3,0) can only come from
      // this command.
      return std::make_unique<GvGridLayerFloodFillCommand>(layer, GvCellLocation{0, 0});
    }
  };
  GridLayerFixture<int> fixture(kFourByThree);
  fixture.Attach(3);
  GvGridLayer& layer = fixture.m_Layer;
  layer.SetEditTool(GvGridLayer::TOOL_EXTERNAL_3);
  layer.OnLButtonDown(GV_MK_LBUTTON, 25, 25);
  EXPECT_EQ(fixture.History().GetCommandCount(), 0) << "no tool object registered";
  layer.SetToolObject(GvGridLayer::TOOL_EXTERNAL_3, std::make_unique<Paint>());
  layer.OnLButtonDown(GV_MK_LBUTTON, 25, 25);
  EXPECT_EQ(fixture.History().GetCommandCount(), 1);
  EXPECT_EQ(fixture.Cell(3, 0), 3);
}
