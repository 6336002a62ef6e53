/*
 * Tests the messages between the library and its host's main window. A recording window registers
 * itself, keeps a copy of each event and fills in the answers to the sends; the tests then compare
 * what arrived with what was called. Posts wait in the event queue until the UI thread processes
 * it, while sends come back with their answer, at once on the UI thread and by way of the pumped
 * queue from a worker. A worker that sends therefore needs the UI thread to keep processing
 * events, or to have declared that it is waiting.
 */
#include "framework/ui/ardentamessages.h"

#include "platform/wx/testing/wxtesting.h"
#include "platform/wx/wxmessageservice.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <future>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

using boost::posix_time::ptime;

namespace
{
// A copy of one event's contents, since the event itself does not outlive its handling. The step
// keeps its default when the event carries none.
struct Received
{
  int message;
  uintptr_t wParam;
  intptr_t lParam;
  std::string text;
  GvSimulationStep step;
};

// Three different times, so that a start, current or end time put into the wrong slot shows in the
// comparisons.
const ptime kStart(boost::gregorian::date(2020, 1, 1));
const ptime kNow(boost::gregorian::date(2020, 6, 1));
const ptime kEnd(boost::gregorian::date(2021, 1, 1));

// A host main window that records what it receives and answers the sends;
// registered for its lifetime.
class Host
{
public:
  Host() : m_Frame(new wxFrame(nullptr, wxID_ANY, "host"))
  {
    m_Frame->Bind(EVT_ARDENTA_MESSAGE, [this](GvArdentaMessageEvent& event) { Handle(event); });
    GvPostArdentaMessage::SetMainWindow(m_Frame);
  }
  ~Host()
  {
    // Unregisters before the window goes, so that later posts and sends no longer have it as their
    // target.
    GvPostArdentaMessage::SetMainWindow(nullptr);
    m_Frame->Destroy();
  }

  std::vector<Received> received;
  // When set, the start and end slots stay not-a-date-time and only the current time is answered.
  bool onlyCurrentTime = false;
  // An address to recognise in answers and in wParam; no engine lies behind it.
  GvSimulationEngine* engine = reinterpret_cast<GvSimulationEngine*>(uintptr_t(0x1234));

private:
  void Handle(GvArdentaMessageEvent& event)
  {
    EXPECT_TRUE(wxThread::IsMain());
    Received r{event.GetMessage(), event.GetWParam(), event.GetLParam(), event.Text(), {}};
    if (event.Step())
      r.step = *event.Step();
    received.push_back(r);
    switch (event.GetMessage())
    {
    case 32836:
      event.SetAnswerText("/legends");
      break;
    case 32839:
      // Slot 0 is the start, 1 the current time, 2 the end. ASSERT leaves Handle when there is no
      // array, before the lines below index it.
      ASSERT_TRUE(event.Times());
      EXPECT_TRUE(event.Times()[0].is_not_a_date_time()) << "each time starts as not-a-date-time";
      if (!onlyCurrentTime)
        event.Times()[0] = kStart;
      event.Times()[1] = kNow;
      if (!onlyCurrentTime)
        event.Times()[2] = kEnd;
      break;
    case 32841:
      // lParam 1 asks for the engine and gets its address; lParam 0 is the release, which carries
      // the engine in wParam and gets no answer.
      if (event.GetLParam() == 1)
        event.SetAnswer(reinterpret_cast<intptr_t>(engine));
      break;
    case 32843:
      event.SetAnswer(1);
      break;
    default:
      break;
    }
  }

  wxFrame* m_Frame;
};

// ExpectEveryKind checks these eight posts by index, so their number and order must match it.
void PostEveryKind(GvModelController* controller)
{
  GvPostArdentaMessage::SimulationStepCompleted(controller, kNow, 17);
  GvPostArdentaMessage::SetMessageText(std::string("standard"), GvPostArdentaMessage::StatusBarPane(2));
  GvPostArdentaMessage::SetMessageText("zero-terminated", GvPostArdentaMessage::eMessagePane);
  GvPostArdentaMessage::SetMessageText(4711u, nullptr);
  GvPostArdentaMessage::ModelInitialised(false);
  GvPostArdentaMessage::ModelInitialised(true);
  GvPostArdentaMessage::ReportErrorMessage();
  GvPostArdentaMessage::UpdateScenarioList();
}

void ExpectEveryKind(const std::vector<Received>& received, GvModelController* controller)
{
  // ASSERT leaves only this function when the count is wrong, before an index could run past the
  // end; the calling test goes on.
  ASSERT_EQ(received.size(), 8u);
  EXPECT_EQ(received[0].message, 32833);
  EXPECT_EQ(received[0].wParam, reinterpret_cast<uintptr_t>(controller));
  EXPECT_EQ(received[0].step.time, kNow);
  EXPECT_EQ(received[0].step.value, 17);
  EXPECT_EQ(received[1].message, 32835);
  EXPECT_EQ(received[1].text, "standard");
  EXPECT_EQ(received[1].lParam, 2);
  EXPECT_EQ(received[2].text, "zero-terminated");
  EXPECT_EQ(received[3].message, 32834);
  EXPECT_EQ(received[3].lParam, 4711);
  EXPECT_EQ(received[4].message, 32837);
  EXPECT_EQ(received[4].lParam, 0);
  EXPECT_EQ(received[5].lParam, 1);
  EXPECT_EQ(received[6].message, 32838);
  EXPECT_EQ(received[7].message, 32840);
}
} // namespace

TEST(ArdentaMessages, InertWithoutAHost)
{
  PostEveryKind(nullptr);
  EXPECT_EQ(GvSendArdentaMessage::GetLegendsDirectory(), "");
  EXPECT_TRUE(GvSendArdentaMessage::GetSimulationStartTime().is_not_a_date_time());
  EXPECT_TRUE(GvSendArdentaMessage::GetSimulationTime().is_not_a_date_time());
  EXPECT_EQ(GvSendArdentaMessage::GetSimulationEngine(), nullptr);
  EXPECT_FALSE(GvSendArdentaMessage::IsSimulationCalculating());
  // Filled in beforehand, since only values that stay can show that nothing was written.
  ptime start = kStart, end = kEnd;
  GvSendArdentaMessage::GetSimulationStartAndEndTime(start, end);
  EXPECT_EQ(start, kStart);
  EXPECT_EQ(end, kEnd);
  GvSendArdentaMessage::SetModified();

  Host host; // registered only now: nothing posted before arrives
  // Runs whatever is queued. Without it the empty list would prove nothing, as posts are not
  // handled at once.
  wxTheApp->Yield(true);
  EXPECT_TRUE(host.received.empty());
}

TEST(ArdentaMessages, PostsArriveInOrderFromTheUiThreadAndFromAWorker)
{
  Host host;
  auto* controller = reinterpret_cast<GvModelController*>(uintptr_t(0xC0));
  PostEveryKind(controller);
  EXPECT_TRUE(host.received.empty()) << "posted, not handled at once";
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return host.received.size() >= 8; }));
  ExpectEveryKind(host.received, controller);

  host.received.clear();
  std::thread worker([controller] { PostEveryKind(controller); });
  // Joined before pumping, so a post that waited for the UI thread would hang here.
  worker.join();
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return host.received.size() >= 8; }));
  ExpectEveryKind(host.received, controller);
}

TEST(ArdentaMessages, SendsAreAnsweredOnTheUiThreadAndFromAWorker)
{
  Host host;
  EXPECT_EQ(GvSendArdentaMessage::GetLegendsDirectory(), "/legends");
  ASSERT_EQ(host.received.size(), 1u) << "handled at once on the UI thread";
  EXPECT_EQ(GvSendArdentaMessage::GetSimulationStartTime(), kStart);
  EXPECT_EQ(GvSendArdentaMessage::GetSimulationEndTime(), kEnd);
  EXPECT_EQ(GvSendArdentaMessage::GetSimulationEngine(), host.engine);
  EXPECT_TRUE(GvSendArdentaMessage::IsSimulationCalculating());
  GvSendArdentaMessage::ReleaseSimulationEngine(*host.engine);
  EXPECT_EQ(host.received.back().message, 32841);
  EXPECT_EQ(host.received.back().lParam, 0);
  EXPECT_EQ(host.received.back().wParam, reinterpret_cast<uintptr_t>(host.engine));
  GvSendArdentaMessage::SetModified();
  EXPECT_EQ(host.received.back().message, 32844);

  host.onlyCurrentTime = true;
  EXPECT_TRUE(GvSendArdentaMessage::GetSimulationStartTime().is_not_a_date_time());
  EXPECT_EQ(GvSendArdentaMessage::GetSimulationTime(), kNow);

  host.onlyCurrentTime = false;
  // The worker's sends are handled by the pumping below; calling get() straight away would stop
  // it. The launch policy matters too, because a deferred task would never become ready by polling
  // with wait_for.
  auto answers = std::async(std::launch::async, [] {
    ptime start, end;
    GvSendArdentaMessage::GetSimulationStartAndEndTime(start, end);
    return std::make_tuple(GvSendArdentaMessage::GetLegendsDirectory(), start, end,
                           GvSendArdentaMessage::IsSimulationCalculating());
  });
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil(
    [&] { return answers.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  const auto [legends, start, end, calculating] = answers.get();
  EXPECT_EQ(legends, "/legends");
  EXPECT_EQ(start, kStart);
  EXPECT_EQ(end, kEnd);
  EXPECT_TRUE(calculating);
}

TEST(ArdentaMessages, AWorkersSendIsDeclinedWhileTheUiThreadWaitsForIt)
{
  Host host;
  std::string legends = "unchanged";
  {
    // Marks the UI thread as waiting, so the worker's send is given up with an empty answer
    // instead of waiting for events that the join keeps from being processed.
    ArdentaLib::WxMessageService::WaitingScope waiting;
    std::thread worker([&legends] { legends = GvSendArdentaMessage::GetLegendsDirectory(); });
    worker.join();
  }
  EXPECT_EQ(legends, "");
  // The declined send must not arrive late from the queue either.
  wxTheApp->Yield(true);
  EXPECT_TRUE(host.received.empty());
}
