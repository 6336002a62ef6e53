/*
 * Turns calls from library code into numbered events for the one registered main window, and
 * brings answers back. The posting functions queue a heap event through Post and return at once;
 * the asking ones build an event on the stack, and Send waits while the window processes it.
 * Answers travel through storage that the event points to, so defaults set before sending are what
 * a caller gets when nobody replies. SetMainWindow has to run first, since without a window posts
 * are dropped and sends fail.
 */
#include "framework/ui/ardentamessages.h"

#include "platform/processhooks.h"
#include "platform/wx/wxmessageservice.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

wxDEFINE_EVENT(EVT_ARDENTA_MESSAGE, GvArdentaMessageEvent);

namespace
{
// The number becomes the wxEvent id, which the host reads back with GetMessage and binds by, so a
// changed value breaks hosts built against the old one.
enum Message : int
{
  kStepCompleted = 32833,
  kMessageTextById = 32834,
  kMessageText = 32835,
  kLegendsDirectory = 32836,
  kModelInitialised = 32837,
  kReportErrorMessage = 32838,
  kSimulationTimes = 32839,
  kUpdateScenarioList = 32840,
  kSimulationEngine = 32841,
  kIsCalculating = 32843,
  kSetModified = 32844,
};

// The host's main window: one per process, however the library is linked.
ArdentaLib::ProcessHook<wxEvtHandler*>& MainWindow()
{
  // Built on first use, so static initialisers elsewhere can already post or register a window.
  static ArdentaLib::ProcessHook<wxEvtHandler*> window;
  return window;
}

template <class T>
uintptr_t Address(T* pointer)
{
  return reinterpret_cast<uintptr_t>(pointer);
}
} // namespace

GvArdentaMessageEvent::GvArdentaMessageEvent(int message, uintptr_t wParam, intptr_t lParam)
    : wxEvent(message, EVT_ARDENTA_MESSAGE),
      m_WParam(wParam),
      m_LParam(lParam)
{
}

// ---- posts ---------------------------------------------------------------------

void GvPostArdentaMessage::SetMainWindow(wxEvtHandler* window)
{
  MainWindow().Exchange(window);
}

wxEvtHandler* GvPostArdentaMessage::GetMainWnd()
{
  return MainWindow().Get();
}

// Takes ownership of event: wxQueueEvent hands it to the window's queue, and without a window it
// is deleted here. The window is looked up again although callers have checked, as it may be
// unregistered in between.
void GvPostArdentaMessage::Post(GvArdentaMessageEvent* event)
{
  if (wxEvtHandler* window = GetMainWnd())
    wxQueueEvent(window, event);
  else
    delete event;
}

// Only the controller's address is queued, so the controller must still exist when the host
// handles the event; time and value are copied into the step.
void GvPostArdentaMessage::SimulationStepCompleted(GvModelController* controller, const boost::posix_time::ptime& time,
                                                   int value)
{
  if (!GetMainWnd())
    return;
  auto* event = new GvArdentaMessageEvent(kStepCompleted, Address(controller), 0);
  event->m_Step = std::make_shared<const GvSimulationStep>(GvSimulationStep{time, value});
  Post(event);
}

void GvPostArdentaMessage::SetMessageText(unsigned stringId, const ArdentaLib::ResourceModule* module)
{
  if (GetMainWnd())
    Post(new GvArdentaMessageEvent(kMessageTextById, Address(module), static_cast<intptr_t>(stringId)));
}

void GvPostArdentaMessage::SetMessageText(const std::string& text, StatusBarPane pane)
{
  if (!GetMainWnd())
    return;
  auto* event = new GvArdentaMessageEvent(kMessageText, 0, pane);
  event->m_Text = text;
  Post(event);
}

// A null text becomes an empty one, because std::string must not be constructed from a null
// pointer.
void GvPostArdentaMessage::SetMessageText(const char* text, StatusBarPane pane)
{
  SetMessageText(std::string(text ? text : ""), pane);
}

void GvPostArdentaMessage::ModelInitialised(bool initialised)
{
  if (GetMainWnd())
    Post(new GvArdentaMessageEvent(kModelInitialised, 0, initialised ? 1 : 0));
}

void GvPostArdentaMessage::ReportErrorMessage()
{
  if (GetMainWnd())
    Post(new GvArdentaMessageEvent(kReportErrorMessage, 0, 0));
}

void GvPostArdentaMessage::UpdateScenarioList()
{
  if (GetMainWnd())
    Post(new GvArdentaMessageEvent(kUpdateScenarioList, 0, 0));
}

// ---- sends ---------------------------------------------------------------------

bool GvSendArdentaMessage::Send(GvArdentaMessageEvent& event)
{
  wxEvtHandler* window = GetMainWnd();
  if (!window)
    return false;
  // Capturing the local event by reference relies on the call not returning before the handler is
  // done. ProcessEvent's result is dropped, so true does not prove that a handler took the event;
  // an unanswered one keeps its initial answer, 0 or empty text.
  return ArdentaLib::WxMessageService::CallOnUiThread([window, &event] { window->ProcessEvent(event); });
}

std::string GvSendArdentaMessage::GetLegendsDirectory()
{
  GvArdentaMessageEvent event(kLegendsDirectory, 0, 0);
  return Send(event) ? event.GetAnswerText() : std::string();
}

// Lends the caller's array to the event, and the host writes start, current and end straight into
// it. Resetting the elements first keeps an unanswered time recognisable as not-a-date-time.
bool GvSendArdentaMessage::GetTimes(boost::posix_time::ptime (&times)[3])
{
  for (boost::posix_time::ptime& time : times)
    time = boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  GvArdentaMessageEvent event(kSimulationTimes, 0, 0);
  event.m_Times = times;
  return Send(event);
}

boost::posix_time::ptime GvSendArdentaMessage::GetSimulationStartTime()
{
  boost::posix_time::ptime times[3];
  GetTimes(times);
  return times[0];
}

boost::posix_time::ptime GvSendArdentaMessage::GetSimulationTime()
{
  boost::posix_time::ptime times[3];
  GetTimes(times);
  return times[1];
}

boost::posix_time::ptime GvSendArdentaMessage::GetSimulationEndTime()
{
  boost::posix_time::ptime times[3];
  GetTimes(times);
  return times[2];
}

// The result of GetTimes decides whether the arguments change: after a failed send they keep their
// values, but a host that leaves the times unset turns them into not-a-date-time.
void GvSendArdentaMessage::GetSimulationStartAndEndTime(boost::posix_time::ptime& start, boost::posix_time::ptime& end)
{
  boost::posix_time::ptime times[3];
  if (!GetTimes(times))
    return;
  start = times[0];
  end = times[2];
}

// LParam 1 asks for the engine and 0, in ReleaseSimulationEngine, gives it back under the same
// message number. Each successful get should be paired with a release.
GvSimulationEngine* GvSendArdentaMessage::GetSimulationEngine()
{
  GvArdentaMessageEvent event(kSimulationEngine, 0, 1);
  return Send(event) ? reinterpret_cast<GvSimulationEngine*>(event.GetAnswer()) : nullptr;
}

void GvSendArdentaMessage::ReleaseSimulationEngine(GvSimulationEngine& engine)
{
  GvArdentaMessageEvent event(kSimulationEngine, Address(&engine), 0);
  Send(event);
}

// False also covers the case where nobody answered, so it does not prove that the simulation is
// idle.
bool GvSendArdentaMessage::IsSimulationCalculating()
{
  GvArdentaMessageEvent event(kIsCalculating, 0, 0);
  return Send(event) && event.GetAnswer() != 0;
}

void GvSendArdentaMessage::SetModified()
{
  GvArdentaMessageEvent event(kSetModified, 0, 0);
  Send(event);
}
