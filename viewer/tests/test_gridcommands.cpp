/*
 * Runs the pen and flood fill commands against small in-memory grids and compares the cells before
 * and after. A fixture supplies the layer, its legend and a command history; Attach has to come
 * before a command is built, and its argument is the class the command will paint. Commands are
 * driven directly through Do and Undo, through the history, from XML or by mouse events on the
 * layer. Besides cell values, the tests pin down how many change signals are sent and which input
 * is refused.
 */
#include "gridlayerfixture.h"

#include "platform/exception.h"
#include "testsupport/tempfolder.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvgridcommands.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

namespace
{
// The suite's set-up runs once, before the first test, so the tests share the loaded viewer
// resources.
class GridCommands : public testing::Test
{
protected:
  static void SetUpTestSuite() { LoadViewerResources(); }
};

// The values of the layer's grid, row by row.
std::vector<std::vector<double>> Values(const GvGridLayer& layer)
{
  // The layer must have a grid attached, as the pointer is dereferenced unchecked.
  const GvGridBase& grid = *layer.GetGrid();
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(grid.GetRows()));
  for (int row = 0; row < grid.GetRows(); ++row)
    for (int column = 0; column < grid.GetColumns(); ++column)
      rows[static_cast<std::size_t>(row)].push_back(grid.GetValue(row, column));
  return rows;
}

// A region of 0 bounded by 1, with a 0 diagonal to it at the top right.
const std::vector<std::vector<double>> kRegion = {
  {0, 0, 1, 0},
  {0, 1, 0, 1},
  {0, 0, 1, 1},
};
} // namespace

TEST_F(GridCommands, PenPaintsTheClassAndUndoRestoresTheValueItFound)
{
  GridLayerFixture<int> fixture({{0, 0}});
  fixture.Attach(2);
  GvGridLayer& layer = fixture.m_Layer;
  int changed = 0;
  int gridChanged = 0;
  layer.Changed.connect([&](GvLayer*) { ++changed; });
  layer.GetGrid()->Changed.connect([&](GvGridBase*) { ++gridChanged; });

  GvGridLayerPenToolCommand pen({0, 1}, layer);
  // The pen took class 2 when it was built. Selecting another class before Do shows that the
  // command paints its own class and not the one selected at that moment.
  layer.GetLegend().SetSelectedIndex(0);
  pen.Do();
  EXPECT_EQ(fixture.Cell(0, 1), 2);
  EXPECT_EQ(layer.GetLegend().GetSelectedIndex(), 2) << "the command's class is selected again";
  // One painted cell gives one signal from the layer and one from the grid. Signals must also be
  // enabled again afterwards, or later edits would go unnoticed.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(gridChanged, 1);
  EXPECT_TRUE(layer.GetGrid()->GetSignalsEnabled());

  pen.Undo();
  EXPECT_EQ(fixture.Cell(0, 1), 0);
  EXPECT_EQ(pen.GetDescription(), "Pen on cell (0,1) to c2");
}

TEST_F(GridCommands, PenCommandsGoThroughTheirXmlForm)
{
  // Xerces has to be initialised before any document is made. Declared first, the scope is also
  // destroyed last, after the document below.
  GvCommandXml::XercesScope xerces;
  GridLayerFixture<float> fixture({{0.1, 0}, {0, 0}});
  fixture.Attach(3);
  GvGridLayer& layer = fixture.m_Layer;

  GvGridLayerPenToolCommand pen({0, 0}, layer);
  GvCommandXml::DocumentPtr document = GvCommandXml::NewDocument("commands");
  xercesc::DOMElement* element = GvCommandXml::AppendChildElement(document->getDocumentElement(), "command");
  pen.Write(element);
  EXPECT_EQ(GvCommandXml::GetAttribute(element, "class"), "gridcommand");
  EXPECT_EQ(GvCommandXml::GetAttribute(element, "type"), "pentool");
  // The old value was read from a float cell, so its text is that of the float nearest 0.1 widened
  // to double, not that of the double 0.1.
  EXPECT_EQ(GvCommandXml::GetAttribute(GvCommandXml::FirstDescendant(element, "oldValue"), "value"),
            GvCommandXml::DoubleText(static_cast<float>(0.1)));
  EXPECT_EQ(GvCommandXml::GetAttribute(GvCommandXml::FirstDescendant(element, "newCategory"), "value"), "3");

  // Rebuilt on another cell through the history's factory, with the selected
  // layer as context.
  GvCommandXml::SetAttribute(GvCommandXml::FirstDescendant(element, "rowCol"), "row", "1");
  // The factory only picks the command's type from the element and gives it the layer; Read then
  // fills in the cell, class and old value.
  std::unique_ptr<GvCommand> rebuilt = fixture.History().GetFactory().CreateCommand(element, &layer);
  rebuilt->Read(element);
  auto* read = dynamic_cast<GvGridLayerPenToolCommand*>(rebuilt.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetCell(), (GvCellLocation{1, 0}));
  EXPECT_EQ(read->GetClass(), 3);
  // The old value comes from the element: cell (1, 0) itself holds 0.
  EXPECT_DOUBLE_EQ(read->GetOldValue(), static_cast<float>(0.1));
  rebuilt->Do();
  EXPECT_EQ(fixture.Cell(1, 0), 3);
}

TEST_F(GridCommands, PenElementsThatDoNotFitTheLayerAreRefused)
{
  GvCommandXml::XercesScope xerces;
  GridLayerFixture<int> fixture({{0, 0}});
  fixture.Attach();
  GvGridLayer& layer = fixture.m_Layer;
  // Only the row and the new class vary; the column stays 1 and the old value 0, so each refusal
  // below can be put down to one cause.
  auto element = [](const std::string& row, const std::string& newClass) {
    return "<command class=\"gridcommand\" type=\"pentool\"><rowCol row=\"" + row +
           "\" col=\"1\"/><oldValue value=\"0\"/><newCategory value=\"" + newClass + "\"/></command>";
  };
  TempFolder folder;
  GvGridLayer notAttached;
  struct Case
  {
    std::string content;
    GvLayer* context;
  };
  const std::vector<Case> cases = {
    {element("1", "0"), &layer},       // row outside the grid
    {element("0", "4"), &layer},       // no such legend class
    {element("0", "-1"), &layer},      // no class
    {element("0", "1"), nullptr},      // no layer
    {element("0", "1"), &notAttached}, // no grid
    {element("0 ", "1"), &layer},      // not a whole number
  };
  for (const Case& c : cases)
  {
    const std::string path = folder.Write("pen.xml", c.content);
    EXPECT_ANY_THROW(fixture.History().ReadCommandFile(c.context, path)) << c.content;
  }
  // A refused file leaves no trace, neither a group in the history nor a changed cell.
  EXPECT_EQ(fixture.History().GetCommandGroupCount(), 0);
  EXPECT_EQ(Values(layer), (std::vector<std::vector<double>>{{0, 0}}));

  // The same element with fitting values is accepted, which shows that the refusals came from the
  // varied parts and not from the form of the element.
  const std::string path = folder.Write("pen.xml", element("0", "1"));
  ASSERT_TRUE(fixture.History().ReadCommandFile(&layer, path));
  fixture.History().GetCommandGroup(0).Do();
  EXPECT_EQ(fixture.Cell(0, 1), 1);
}

TEST_F(GridCommands, FloodFillStaysInsideItsFourConnectedRegion)
{
  GridLayerFixture<int> fixture(kRegion);
  fixture.Attach(2);
  GvGridLayer& layer = fixture.m_Layer;
  int changed = 0;
  int cellSignals = 0;
  layer.Changed.connect([&](GvLayer*) { ++changed; });
  layer.GetGrid()->CellChanged.connect([&](GvGridBase*, GvCellLocation) { ++cellSignals; });

  // Adding the command to the history also carries it out, so the cells can be checked straight
  // away.
  fixture.History().Add(std::make_unique<GvGridLayerFloodFillCommand>(layer, GvCellLocation{2, 0}));
  const std::vector<std::vector<double>> filled = {{2, 2, 1, 0}, {2, 1, 0, 1}, {2, 2, 1, 1}};
  EXPECT_EQ(Values(layer), filled);
  EXPECT_EQ(cellSignals, 0) << "no signal per cell";
  EXPECT_EQ(changed, 1);
  // The history owns the command. The pointer is used again after Undo and Redo, which keep the
  // same object.
  auto* fill = static_cast<GvGridLayerFloodFillCommand*>(fixture.History().GetCommand(0));
  // The five cells are (0, 0), (0, 1), (1, 0), (2, 0) and (2, 1). The zeros at (0, 3) and (1, 2)
  // touch no filled cell along an edge and stay as they are.
  EXPECT_EQ(fill->GetCells().size(), 5u) << "each cell listed once";
  EXPECT_EQ(fill->GetCells().front(), (GvCellLocation{2, 0}));

  fixture.History().Undo();
  EXPECT_EQ(Values(layer), kRegion);
  // Undo cuts the list back to a single cell, and Redo fills the whole region again from that
  // state.
  EXPECT_EQ(fill->GetCells().size(), 1u);
  fixture.History().Redo();
  EXPECT_EQ(Values(layer), filled);
  EXPECT_EQ(fill->GetDescription(), "Flood fill ");
}

TEST_F(GridCommands, FloodFillLeavesWhatThePermissionRefusesAndWhatLiesBehindIt)
{
  GridLayerFixture<int> fixture({{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 0, 0, 0}});
  fixture.Attach(2);
  GvGridLayer& layer = fixture.m_Layer;
  // Cell (1, 0), centred at (0.5, 1.5), is refused: the bottom row is
  // reached only through it.
  layer.SetEditPermission([](double x, double y) { return !(x < 1 && y > 1 && y < 2); });
  // The fill runs left along the top row to (0, 0), whose lower neighbour is the refused cell. The
  // bottom row therefore keeps its zeros, though they equal the start value.
  GvGridLayerFloodFillCommand fill(layer, {0, 3});
  fill.Do();
  EXPECT_EQ(Values(layer), (std::vector<std::vector<double>>{{2, 2, 2, 2}, {0, 1, 1, 1}, {0, 0, 0, 0}}));
}

TEST_F(GridCommands, FloodFillWithAValueTheCellsCannotTellFromTheirOwnChangesNothing)
{
  // These used to push the same cells for ever: the legend's value of the
  // class differs from the start cell's, but the grid stores it as the
  // same value.
  {
    // An int grid truncates 2.5 to 2.
    GridLayerFixture<int> fixture({{2, 2}, {2, 0}});
    fixture.Attach(0);
    GvMapLegend& legend = fixture.m_Layer.GetLegend();
    // The mapping leads from a value to a class, so this entry makes 2.5 the value that class 0,
    // the selected one, paints.
    legend.NumericMapping()[2.5] = 0;
    GvGridLayerFloodFillCommand fill(fixture.m_Layer, {0, 0});
    fill.Do();
    // An empty list means that not even the start cell was taken.
    EXPECT_TRUE(fill.GetCells().empty());
    EXPECT_EQ(Values(fixture.m_Layer), (std::vector<std::vector<double>>{{2, 2}, {2, 0}}));
    // 3.5 is stored as 3, which differs: the region is filled once.
    legend.NumericMapping().clear();
    legend.NumericMapping()[3.5] = 0;
    // A new command is built after the mapping has changed. It fills the three cells holding 2 and
    // leaves the 0 at (1, 1).
    GvGridLayerFloodFillCommand fillThree(fixture.m_Layer, {0, 0});
    fillThree.Do();
    EXPECT_EQ(Values(fixture.m_Layer), (std::vector<std::vector<double>>{{3, 3}, {3, 0}}));
  }
  {
    // A float grid rounds the double 0.1 to the float it holds.
    GridLayerFixture<float> fixture({{0.1, 0.1}, {0.1, 0.1}});
    fixture.Attach(0);
    fixture.m_Layer.GetLegend().NumericMapping()[0.1] = 0;
    GvGridLayerFloodFillCommand fill(fixture.m_Layer, {1, 1});
    fill.Do();
    EXPECT_TRUE(fill.GetCells().empty());
  }
}

TEST_F(GridCommands, FloodFillsHaveNoXmlForm)
{
  GridLayerFixture<int> fixture({{0, 0}});
  fixture.Attach();
  GvGridLayerFloodFillCommand fill(fixture.m_Layer, {0, 0});
  // A null element will do here, since the exception is thrown whatever is passed.
  EXPECT_THROW(fill.Read(nullptr), ArdentaLib::LogicException);
  // Caught by hand instead of with EXPECT_THROW, so that the message can be compared too.
  try
  {
    fill.Write(nullptr);
    ADD_FAILURE() << "no exception";
  }
  catch (const ArdentaLib::LogicException& error)
  {
    EXPECT_STREQ(error.what(), "Not implemented");
  }
}

TEST_F(GridCommands, PenCommandsOfTheLayersAreKeptUntilDeleted)
{
  GridLayerFixture<int> fixture({{0, 0}});
  GvGridLayer& layer = fixture.AttachWithPen(1);
  // The count covers pen commands beyond this layer's, and earlier tests may have left some, so
  // only the difference is checked.
  const std::size_t before = GridPenCommandCount();
  // One stroke over two cells: the press paints the first and the move the second, while the
  // release adds no command.
  layer.OnLButtonDown(GV_MK_LBUTTON, 5, 5);
  layer.OnMouseMove(GV_MK_LBUTTON, 15, 5);
  layer.OnLButtonUp(0, 15, 5);
  EXPECT_EQ(GridPenCommandCount(), before + 2);
  // A single Undo clears both cells, so the stroke's two commands form one step in the history.
  fixture.History().Undo();
  EXPECT_EQ(Values(layer), (std::vector<std::vector<double>>{{0, 0}}));
  fixture.History().Redo();
  EXPECT_EQ(Values(layer), (std::vector<std::vector<double>>{{1, 1}}));
  // Deleted only after the last Undo and Redo, which still work on these commands.
  DeleteGridPenCommands();
  EXPECT_EQ(GridPenCommandCount(), 0u);
}
