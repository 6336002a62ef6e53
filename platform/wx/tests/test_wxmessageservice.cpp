// Proves the GUI test harness: a real message box under Xvfb, dismissed by
// the test, shown on the UI thread also when a worker asks for it.
#include "platform/wx/testing/wxtesting.h"
#include "platform/wx/wxmessageservice.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/thread.h>

using namespace ArdentaLib;

TEST(WxMessageService, ShowsBoxWithCaptionAndMapsAnswer)
{
  WxMessageService service;
  wxString seenTitle;
  TulmorTesting::EndNextModal(wxID_OK, [&](wxDialog& d) { seenTitle = d.GetTitle(); });
  EXPECT_EQ(service.Show("File:\n\tx", "Error: Cannot open file", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
  EXPECT_EQ(seenTitle, wxString::FromUTF8("Error: Cannot open file"));

  TulmorTesting::EndNextModal(wxID_NO);
  EXPECT_EQ(service.Show("Save?", "c", MB_YESNOCANCEL), IDNO);
  TulmorTesting::EndNextModal(wxID_CANCEL);
  EXPECT_EQ(service.Show("Save?", "c", MB_YESNOCANCEL), IDCANCEL);
}

TEST(WxMessageService, WorkerThreadWaitsForUiThreadBox)
{
  WxMessageService service;
  std::atomic<int> answer{0};
  std::atomic<bool> shownOnMainThread{false};
  TulmorTesting::EndNextModal(wxID_YES, [&](wxDialog&) { shownOnMainThread = wxIsMainThread(); });
  std::thread worker([&] { answer = service.Show("from worker", "c", MB_YESNO); });
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return answer.load() != 0; }));
  worker.join();
  EXPECT_EQ(answer.load(), IDYES);
  EXPECT_TRUE(shownOnMainThread.load());
}
