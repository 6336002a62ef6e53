#include "framework/services/gvcheckversiononline.h"
#include "framework/ui/versioncheckevent.h"

#include "framework/services/tests/loopbackhttpserver.h"
#include "platform/wx/testing/wxtesting.h"

#include <optional>

#include <wx/frame.h>
#include <wx/thread.h>

#include <gtest/gtest.h>

TEST(VersionCheckEvent, TheResultArrivesOnTheUIThreadAsACopy)
{
  LoopbackHttpServer server([](int socket, const std::string&, const std::atomic<bool>&) {
    LoopbackHttpServer::Send(socket, LoopbackHttpServer::Answer("4.5.6.7\n"));
  });
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  std::optional<GvVersionCheckResult> received;
  bool onUIThread = false;
  frame->Bind(
    wxEVT_THREAD,
    [&](wxThreadEvent& event) {
      onUIThread = wxThread::IsMain();
      received = event.GetPayload<GvVersionCheckResult>();
    },
    GvCheckVersionOnline::NotificationMessage);

  {
    GvCheckVersionOnline check;
    check.SetUrl(server.Url());
    check.SetApplicationVersion("4.5.6");
    ArdentaLib::UI::SetWindowToNotify(check, frame);
    ASSERT_EQ(check.Start(), 1);
    ASSERT_EQ(check.WaitForThread(10000), 1);
  } // the check is gone before its event is handled: the event holds its own copy
  // Waiting for the check's thread does not deliver the event, which sits in the frame's queue
  // until the main thread processes events. That is why the loop is pumped here.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return received.has_value(); }));
  ASSERT_TRUE(received);
  EXPECT_TRUE(onUIThread);
  EXPECT_FALSE(received->m_Equal);
  EXPECT_EQ(received->m_MostRecentVersion, GvVersion(4, 5, 6, 7));
  EXPECT_EQ(received->m_Message,
            "Versions are different.\nVersion of application: 4.5.6\nMost recent version: 4.5.6.7\n");
  frame->Destroy();
}
