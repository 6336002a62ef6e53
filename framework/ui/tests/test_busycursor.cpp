/*
 * Checks that wait cursors nest: the display stays busy until the outermost of them goes out of
 * scope.
 */
#include "framework/base/waitcursor.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

TEST(WaitCursor, ShowsTheDisplaysBusyCursorWhileItLives)
{
  ASSERT_FALSE(wxIsBusy());
  {
    ArdentaLib::CWaitCursor outer;
    EXPECT_TRUE(wxIsBusy());
    {
      ArdentaLib::CWaitCursor inner;
    }
    EXPECT_TRUE(wxIsBusy()) << "nested cursors end with the outermost";
  }
  EXPECT_FALSE(wxIsBusy());
}
