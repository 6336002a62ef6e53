/*
 * Checks how a grid cell becomes status bar text and how the controller hands that text to its
 * window. CellValueText gets its extent as an argument, while the controller takes it from the
 * global StudyArea, which its test therefore sets first. A recording window stands in for the main
 * frame and keeps the texts in the order they arrive.
 */
#include "app/core/statusbarcontroller.h"

#include "algorithms/studyarea.h"

#include <gtest/gtest.h>

#include <sigc++/signal.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class RecordingWindow : public StatusTextWindow
{
public:
  void SetWindowText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

StudyAreaExtent Extent(int rows, double xll, double yll, double cellSize)
{
  StudyAreaExtent extent;
  extent.rows = rows;
  extent.columns = rows;
  extent.xll = xll;
  extent.yll = yll;
  extent.cellSize = cellSize;
  return extent;
}
} // namespace

// The centre is half a cell in from the corner: for row 0 of 100 rows of size 10, y is 99.5 * 10 =
// 995. In the third case x is -25 + 2.5 * 5 = -12.5, which is cut to -12.
TEST(StatusBar, CellValueTextGivesTheCellCentre)
{
  struct Case
  {
    StudyAreaExtent extent;
    int row, column;
    const char* expected;
  };
  const Case cases[] = {
    // Rows count from the top: row 0 is the top row.
    {Extent(100, 0, 0, 10), 0, 0, "(5, 995) = 7.25"},
    {Extent(100, 0, 0, 10), 99, 3, "(35, 5) = 7.25"},
    // Truncated toward zero, not rounded down.
    {Extent(4, -25, -30, 5), 3, 2, "(-12, -27) = 7.25"},
    {Extent(2, -0.75, 1000000.5, 0.5), 1, 0, "(0, 1000000) = 7.25"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(CellValueText(c.extent, c.row, c.column, "7.25"), c.expected);
  }
  EXPECT_EQ(CellValueText(Extent(100, 0, 0, 10), 0, 0, "NODATA"), "(5, 995) = NODATA");
}

TEST(StatusBar, ControllerWritesItsWindowOnlyOnceItHasOne)
{
  // StudyArea is shared by the whole program, so the old value is put back for the tests that
  // follow.
  const StudyAreaExtent saved = StudyArea;
  StudyArea = Extent(100, 0, 0, 10);
  QuaskoStatusbarController2 controller;
  controller.ShowCellValue(0, 0, "1"); // before the main frame exists
  controller.Clear();

  RecordingWindow window;
  controller.SetWindow(&window);
  controller.ShowCellValue(0, 0, "3.5");
  controller.Clear();
  controller.SetText("ready");
  StudyArea = saved;

  EXPECT_EQ(window.texts, (std::vector<std::string>{"(5, 995) = 3.5", "", "ready"}));
}

TEST(StatusBar, DestroyedControllerIsDisconnected)
{
  sigc::signal<void> mapLeft;
  RecordingWindow window;
  auto controller = std::make_unique<QuaskoStatusbarController2>();
  controller->SetWindow(&window);
  // The slot goes away with the controller because sigc tracks the object behind mem_fun; the
  // second emit must reach nobody and add no text.
  mapLeft.connect(sigc::mem_fun(*controller, &QuaskoStatusbarController2::Clear));
  mapLeft.emit();
  controller.reset();
  mapLeft.emit();
  EXPECT_EQ(window.texts.size(), 1u);
}
