/*
 * Checks the status bar inside a real, shown frame: that its message pane takes the free width and
 * displays what a controller writes, and that its indicators follow the lock keys. Most checks
 * replace the key query with a lambda, so they don't depend on the keyboard; the last one uses the
 * toolkit's own query.
 */
#include "app/ui/quaskostatusbar.h"

#include "algorithms/studyarea.h"
#include "platform/wx/testing/wxtesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <set>

namespace
{
// Gives each test a fresh frame; the status bar is its child and is destroyed with it.
class MainFrameStatusBar : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, "Tulmor", wxDefaultPosition, wxSize(640, 480));
    m_Frame->Show();
  }
  void TearDown() override { m_Frame->Destroy(); }

  QuaskoStatusBar* AddStatusBar(QuaskoStatusBar::LockState lockState)
  {
    auto* bar = new QuaskoStatusBar(m_Frame, wxID_ANY, std::move(lockState));
    m_Frame->SetStatusBar(bar);
    // Forces a layout now, so that the pane rectangles have their real widths when a test reads
    // them.
    m_Frame->SendSizeEvent();
    return bar;
  }

  wxFrame* m_Frame = nullptr;
};
} // namespace

TEST_F(MainFrameStatusBar, ControllerWritesTheMessagePane)
{
  QuaskoStatusBar* bar = AddStatusBar([](wxKeyCode) { return false; });
  ASSERT_EQ(bar->GetFieldsCount(), 4);
  wxRect message, indicator;
  bar->GetFieldRect(0, message);
  bar->GetFieldRect(1, indicator);
  EXPECT_GT(message.width, 3 * indicator.width) << "the message pane takes the free room";

  // StudyArea is shared by the whole process, so it is put back before the checks that follow.
  const StudyAreaExtent saved = StudyArea;
  StudyArea.rows = 100;
  StudyArea.xll = 0;
  StudyArea.yll = 0;
  StudyArea.cellSize = 10;
  QuaskoStatusbarController2 controller;
  controller.SetWindow(bar);
  controller.Clear();
  controller.ShowCellValue(0, 0, "NODATA");
  StudyArea = saved;
  // The numbers fit the centre of the top left cell: x is 10 / 2 = 5, and y is 100 rows * 10 - 5 =
  // 995.
  EXPECT_EQ(bar->GetStatusText(0), "(5, 995) = NODATA");
  controller.Clear();
  EXPECT_EQ(bar->GetStatusText(0), "");
}

TEST_F(MainFrameStatusBar, IndicatorsFollowTheLockKeys)
{
  std::set<int> on = {WXK_CAPITAL};
  // The set is captured by reference, so assigning to it later changes what the bar reads.
  QuaskoStatusBar* bar = AddStatusBar([&on](wxKeyCode key) { return on.count(key) > 0; });
  // No events are needed yet, as the constructor already updates the indicators once.
  EXPECT_EQ(bar->GetStatusText(1), "CAP");
  EXPECT_EQ(bar->GetStatusText(2), "");
  EXPECT_EQ(bar->GetStatusText(3), "");

  on = {WXK_NUMLOCK, WXK_SCROLL};
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([bar]() { return bar->GetStatusText(2) == "NUM"; }))
    << "updated while the program is idle";
  // One update goes through all three panes, so once pane 2 has changed, the other two can be
  // checked without further waiting.
  EXPECT_EQ(bar->GetStatusText(1), "");
  EXPECT_EQ(bar->GetStatusText(3), "SCRL");
}

TEST_F(MainFrameStatusBar, ReadsTheRealLockKeysOfTheDisplay)
{
  // The virtual display has every lock off; this proves the toolkit answers
  // for all three keys without an assert.
  QuaskoStatusBar* bar = new QuaskoStatusBar(m_Frame);
  m_Frame->SetStatusBar(bar);
  for (int pane = 1; pane <= 3; ++pane)
    EXPECT_EQ(bar->GetStatusText(pane), "") << "pane " << pane;
}
