#pragma once
// Host-window messages: code that runs inside a host program on top of the
// framework library (a model, a simulation, a tool) tells the host's main
// window what happens and asks it for data, without knowing any class of
// the host. The host registers its main window (an event handler) once with
// GvPostArdentaMessage::SetMainWindow and binds GvArdentaMessageEvent
// (EVT_ARDENTA_MESSAGE) by message number; until it registers, every
// function does nothing and the asking ones answer empty values.
//
//   message  function                      delivery  carries
//   32833    SimulationStepCompleted       post      WParam: the controller; Step(): time and number
//   32834    SetMessageText(id, module)    post      WParam: the resource module; LParam: the text id
//   32835    SetMessageText(text, pane)    post      Text(): a copy of the text; LParam: the pane
//   32836    GetLegendsDirectory           send      answer: SetAnswerText(folder)
//   32837    ModelInitialised              post      LParam: 1 for true, 0 for false
//   32838    ReportErrorMessage            post      -
//   32839    Get...Time(s)                 send      Times(): start, current, end to fill (each
//                                                    not-a-date-time until the host sets it)
//   32840    UpdateScenarioList            post      -
//   32841    GetSimulationEngine           send      LParam 1; answer: SetAnswer(engine address)
//   32841    ReleaseSimulationEngine       send      LParam 0; WParam: the engine's address
//   32843    IsSimulationCalculating       send      answer: SetAnswer(nonzero while calculating)
//   32844    SetModified                   send      -
// (32833 is the application message base 0x8000 plus 65; 32842 is unused.)
//
// Post: the event is queued to the main window and handled on the UI
// thread in posting order; the caller does not wait. Send: on the UI thread
// the handler runs at once; from another thread the caller waits until the
// UI thread has handled it, which it does only while it answers workers
// (platform/wx/wxmessageservice.h); otherwise the send answers as if no
// window were registered.
//
// What an event carries belongs to the event: the host reads the step and
// the text from it (copies made for each post), and the library copies the
// host's answer text. Nothing is handed over to be deleted.

#include <cstdint>
#include <memory>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

#include <wx/event.h>

namespace ArdentaLib
{
class ResourceModule;
}

// Host classes the library knows only by address.
class GvModelController;
class GvSimulationEngine;

// What message 32833 carries.
struct GvSimulationStep
{
  boost::posix_time::ptime time;
  int value = 0;
};

class GvArdentaMessageEvent : public wxEvent
{
public:
  GvArdentaMessageEvent(int message, uintptr_t wParam, intptr_t lParam);

  wxEvent* Clone() const override { return new GvArdentaMessageEvent(*this); }

  int GetMessage() const { return GetId(); }
  uintptr_t GetWParam() const { return m_WParam; }
  intptr_t GetLParam() const { return m_LParam; }

  // 32833: the step; null for other messages.
  const GvSimulationStep* Step() const { return m_Step.get(); }
  // 32835: the text.
  const std::string& Text() const { return m_Text; }
  // 32839: start, current and end, for the host to fill; null for other
  // messages.
  boost::posix_time::ptime* Times() const { return m_Times; }

  // The host's answer to a send.
  void SetAnswer(intptr_t answer) { *m_Answer = answer; }
  intptr_t GetAnswer() const { return *m_Answer; }
  // 32836: the legends folder.
  void SetAnswerText(const std::string& text) { *m_AnswerText = text; }
  const std::string& GetAnswerText() const { return *m_AnswerText; }

private:
  friend class GvPostArdentaMessage;
  friend class GvSendArdentaMessage;

  uintptr_t m_WParam;
  intptr_t m_LParam;
  std::shared_ptr<const GvSimulationStep> m_Step;
  std::string m_Text;
  boost::posix_time::ptime* m_Times = nullptr;
  // Shared by clones, so an answer set on a copy reaches the sender.
  std::shared_ptr<intptr_t> m_Answer = std::make_shared<intptr_t>(0);
  std::shared_ptr<std::string> m_AnswerText = std::make_shared<std::string>();
};

wxDECLARE_EVENT(EVT_ARDENTA_MESSAGE, GvArdentaMessageEvent);

class GvPostArdentaMessage
{
public:
  // A pane of the host's status bar; the library passes the number through
  // and the host gives it its meaning.
  enum StatusBarPane : int
  {
    eMessagePane = 0,
  };

  // The host's main window; null unregisters it. Set before any library
  // code posts or sends, and unregistered before the window goes.
  static void SetMainWindow(wxEvtHandler* window);

  static void SimulationStepCompleted(GvModelController* controller, const boost::posix_time::ptime& time, int value);
  static void SetMessageText(unsigned stringId, const ArdentaLib::ResourceModule* module);
  static void SetMessageText(const std::string& text, StatusBarPane pane);
  static void SetMessageText(const char* text, StatusBarPane pane);
  static void ModelInitialised(bool initialised);
  static void ReportErrorMessage();
  static void UpdateScenarioList();

private:
  friend class GvSendArdentaMessage;
  static wxEvtHandler* GetMainWnd();
  static void Post(GvArdentaMessageEvent* event);
};

class GvSendArdentaMessage
{
public:
  // Empty without an answer.
  static std::string GetLegendsDirectory();
  // Not-a-date-time without an answer.
  static boost::posix_time::ptime GetSimulationStartTime();
  static boost::posix_time::ptime GetSimulationTime();
  static boost::posix_time::ptime GetSimulationEndTime();
  // Both unchanged without a registered window.
  static void GetSimulationStartAndEndTime(boost::posix_time::ptime& start, boost::posix_time::ptime& end);
  // Null without an answer.
  static GvSimulationEngine* GetSimulationEngine();
  static void ReleaseSimulationEngine(GvSimulationEngine& engine);
  static bool IsSimulationCalculating();
  static void SetModified();

private:
  static wxEvtHandler* GetMainWnd() { return GvPostArdentaMessage::GetMainWnd(); }
  // Lets the main window handle event and waits; false when nobody
  // handled it (no window, or a worker's send the UI thread cannot take).
  static bool Send(GvArdentaMessageEvent& event);
  // Fills the three times by message 32839; false as Send.
  static bool GetTimes(boost::posix_time::ptime (&times)[3]);
};
