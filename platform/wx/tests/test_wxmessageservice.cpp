// Proves the GUI test harness: a real message box under Xvfb, dismissed by
// the test, shown on the UI thread also when a worker asks for it, and never
// left waiting for a UI thread that cannot show it.
#include "platform/wx/testing/wxtesting.h"
#include "platform/wx/wxmessageservice.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/thread.h>
#include <wx/timer.h>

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

TEST(WxMessageService, ClosingAnAbortRetryIgnoreBoxAnswersAbort)
{
  const struct
  {
    const char* how;
    std::function<void(wxDialog&)> act;
    int answer;
  } cases[] = {
    {"close button", [](wxDialog& d) { d.Close(); }, IDABORT},
    {"Escape",
     [](wxDialog& d) {
       wxKeyEvent escape(wxEVT_CHAR_HOOK);
       escape.m_keyCode = WXK_ESCAPE;
       escape.SetEventObject(&d);
       d.ProcessWindowEvent(escape);
     },
     IDABORT},
    {"Abort", [](wxDialog& d) { d.EndModal(wxID_YES); }, IDABORT},
    {"Retry", [](wxDialog& d) { d.EndModal(wxID_NO); }, IDRETRY},
    {"Ignore", [](wxDialog& d) { d.EndModal(wxID_CANCEL); }, IDIGNORE},
  };
  WxMessageService service;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.how);
    TulmorTesting::ActOnNextModal(c.act);
    EXPECT_EQ(service.Show("Disk error", "c", MB_ABORTRETRYIGNORE), c.answer);
  }
}

namespace
{
// Ends every modal dialog that opens while it lives, and counts them.
class DialogCatcher : public wxTimer
{
public:
  DialogCatcher() { Start(10); }
  void Notify() override
  {
    if (wxDialog* dialog = TulmorTesting::FindModalDialog())
    {
      ++caught;
      dialog->EndModal(wxID_OK);
    }
  }
  int caught = 0;
};
} // namespace

TEST(WxMessageService, AWorkerIsDeclinedWhileTheUiThreadWaitsForIt)
{
  WxMessageService service;
  DialogCatcher catcher;
  std::atomic<int> before{0};
  std::atomic<int> during{0};
  // Asked before the UI thread waits: the box is queued, then declined when
  // the wait begins.
  std::thread first([&] { before = service.Show("first", "c", MB_ABORTRETRYIGNORE); });
  std::thread second;
  {
    // Let the first worker queue its box before the wait begins.
    wxMilliSleep(50);
    WxMessageService::WaitingScope waiting;
    first.join();
    // Asked while the UI thread waits: declined at once.
    second = std::thread([&] { during = service.Show("second", "c", MB_YESNOCANCEL); });
    second.join();
  }
  EXPECT_EQ(before.load(), IDABORT);
  EXPECT_EQ(during.load(), IDCANCEL);
  // The declined boxes never show afterwards.
  TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(catcher.caught, 0);

  // Once the wait is over, workers' boxes show again.
  std::atomic<int> after{0};
  std::thread third([&] { after = service.Show("third", "c", MB_OKCANCEL); });
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return after.load() != 0; }));
  third.join();
  EXPECT_EQ(after.load(), IDOK);
  EXPECT_EQ(catcher.caught, 1);
}
