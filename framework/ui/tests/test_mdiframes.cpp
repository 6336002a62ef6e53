#include "framework/ui/mdiframes.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "platform/wx/testing/wxtesting.h"

// The test main fails a test on any critical message of the toolkit: a child
// frame of the toolkit's own AUI class printed one as it was realised (and
// another while the busy cursor showed).
TEST(AuiMDIChildFrame, IsRealisedAsTheChildWindowItIsWithoutComplaintFromTheToolkit)
{
  auto* parent = new wxAuiMDIParentFrame(nullptr, wxID_ANY, "mdi", wxDefaultPosition, wxSize(500, 400));
  parent->Show();
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([parent] { return parent->IsShownOnScreen(); }));

  auto* first = new ArdentaLib::AuiMDIChildFrame;
  ASSERT_TRUE(first->Create(parent, wxID_ANY, "first"));
  auto* second = new ArdentaLib::AuiMDIChildFrame;
  {
    wxBusyCursor busy;
    ASSERT_TRUE(second->Create(parent, wxID_ANY, "second"));
    TulmorTesting::PumpEventsUntil([second] { return second->IsShownOnScreen(); });
  }
  EXPECT_TRUE(second->IsShownOnScreen());
  EXPECT_EQ(parent->GetClientWindow()->GetPageCount(), 2u);
  EXPECT_EQ(parent->GetActiveChild(), second);

  ArdentaLib::DeleteChildFrames(*parent);
  parent->Destroy();
}
