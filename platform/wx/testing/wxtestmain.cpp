// Test main for GUI tests: wx on the display of xvfb-run, logs to stderr and
// asserts that fail the running test.
#include "platform/wx/testing/wxtesting.h"
#include "platform/wx/wxmessageservice.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <glib-object.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace
{

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
  ADD_FAILURE() << "wx assert at " << file.utf8_str() << ":" << line << " in " << func.utf8_str() << ": "
                << cond.utf8_str() << " " << msg.utf8_str();
}

// The toolkit's messages go to standard error as before; a critical one, or
// a warning of the type system (an invalid cast), also fails the test.
void FailOnToolkitComplaint(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
  g_log_default_handler(domain, level, message, nullptr);
  const bool typeWarning = (level & G_LOG_LEVEL_WARNING) && domain && std::string(domain) == "GLib-GObject";
  if ((level & G_LOG_LEVEL_CRITICAL) || typeWarning)
    ADD_FAILURE() << (domain ? domain : "") << ": " << message;
}

// The recorder that lives now, or null. GLib writes its log on the thread
// that logs, which may be one of its own: the lock guards both.
std::mutex g_RecorderLock;
std::vector<std::string>* g_RecordedToolkitMessages = nullptr;

// Sees every message of GLib's log, the toolkit's structured warnings among
// them, which no log handler gets; writes each as GLib would.
GLogWriterOutput RecordToolkitMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
  {
    std::string domain;
    std::string message;
    for (gsize i = 0; i < count; ++i)
    {
      const std::string key = fields[i].key;
      // A text field's length is -1 (its end marked by a zero).
      if ((key == "GLIB_DOMAIN" || key == "MESSAGE") && fields[i].length < 0)
        (key == "MESSAGE" ? message : domain) = static_cast<const char*>(fields[i].value);
    }
    const std::lock_guard<std::mutex> lock(g_RecorderLock);
    if (g_RecordedToolkitMessages)
      g_RecordedToolkitMessages->push_back(domain + ": " + message);
  }
  return g_log_writer_default(level, fields, count, data);
}

void WatchToolkitComplaints()
{
  g_log_set_writer_func(RecordToolkitMessage, nullptr, nullptr);
  for (const char* domain : {"GLib", "GLib-GObject", "GLib-GIO", "Gdk", "Gtk", "Pango"})
    g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), FailOnToolkitComplaint,
                      nullptr);
}

class DismissTimer : public wxTimer
{
public:
  explicit DismissTimer(std::function<void(wxDialog&)> act) : m_Act(std::move(act)) { Live().insert(this); }
  ~DismissTimer() override { Live().erase(this); }

  // The timers not yet done: a test that ended without the dialog it
  // expected leaves its timer behind, freed when the program ends.
  static std::set<DismissTimer*>& Live()
  {
    static std::set<DismissTimer*> timers;
    return timers;
  }

  void Notify() override
  {
    wxDialog* dialog = TulmorTesting::FindModalDialog();
    if (!dialog)
      return;
    Stop();
    m_Act(*dialog);
    // The timer is done; free it once the event that called us returns.
    wxTheApp->CallAfter([this]() { delete this; });
  }

private:
  std::function<void(wxDialog&)> m_Act;
};

} // namespace

namespace TulmorTesting
{

bool PumpEventsUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred())
  {
    if (std::chrono::steady_clock::now() > end)
      return pred();
    if (wxTheApp)
      wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return true;
}

wxDialog* FindModalDialog()
{
  // The newest first: a dialog opened from a modal dialog is the one shown
  // now.
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
  {
    auto* dialog = dynamic_cast<wxDialog*>(*it);
    if (dialog && dialog->IsModal())
      return dialog;
  }
  return nullptr;
}

void EndNextModal(int returnCode, std::function<void(wxDialog&)> inspect)
{
  ActOnNextModal([returnCode, inspect = std::move(inspect)](wxDialog& dialog) {
    if (inspect)
      inspect(dialog);
    dialog.EndModal(returnCode);
  });
}

void ActOnNextModal(std::function<void(wxDialog&)> act)
{
  auto* timer = new DismissTimer(std::move(act));
  timer->Start(20);
}

NextPopupMenu::NextPopupMenu(wxWindow& window, std::function<wxMenuItem*(wxMenu&)> choose)
    : m_Window(window), m_Choose(std::move(choose))
{
  m_Window.Bind(wxEVT_MENU_OPEN, &NextPopupMenu::OnMenuOpen, this);
}

NextPopupMenu::~NextPopupMenu()
{
  m_Window.Unbind(wxEVT_MENU_OPEN, &NextPopupMenu::OnMenuOpen, this);
}

void NextPopupMenu::OnMenuOpen(wxMenuEvent& event)
{
  event.Skip();
  wxMenu* menu = event.GetMenu();
  if (m_Opened || !event.IsPopup() || !menu)
    return;
  m_Opened = true;
  wxMenuItem* chosen = m_Choose ? m_Choose(*menu) : nullptr;
  // Once the toolkit has finished showing the menu, which stays open until
  // then. The toolkit's menu closes as the Escape key closes it, and the item
  // is activated as a click on it activates it; neither signal needs a header
  // of the toolkit.
  wxTheApp->CallAfter([menu, chosen] {
#ifdef __WXGTK__
    g_signal_emit_by_name(static_cast<gpointer>(menu->m_menu), "cancel");
    if (chosen)
      g_signal_emit_by_name(static_cast<gpointer>(chosen->GetMenuItem()), "activate");
#else
    (void)menu;
    (void)chosen;
#endif
  });
}

ToolkitMessageRecorder::ToolkitMessageRecorder()
{
  const std::lock_guard<std::mutex> lock(g_RecorderLock);
  g_RecordedToolkitMessages = &m_Messages;
}

ToolkitMessageRecorder::~ToolkitMessageRecorder()
{
  const std::lock_guard<std::mutex> lock(g_RecorderLock);
  g_RecordedToolkitMessages = nullptr;
}

std::vector<std::string> ToolkitMessageRecorder::Containing(const std::string& text) const
{
  const std::lock_guard<std::mutex> lock(g_RecorderLock);
  std::vector<std::string> found;
  for (const std::string& message : m_Messages)
    if (message.find(text) != std::string::npos)
      found.push_back(message);
  return found;
}

} // namespace TulmorTesting

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build's test discovery does) needs no display.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  // Narrow non-ASCII text needs a UTF-8 character type; numbers stay "C".
  std::setlocale(LC_CTYPE, "C.UTF-8");

  // Logs go to stderr from the start, so a failed start says why.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv))
  {
    if (const char* display = std::getenv("DISPLAY"))
      std::fprintf(stderr,
                   "GUI tests could not open display %s (tests run in parallel need an Xvfb started "
                   "with -noreset, as in scripts/test.sh)\n",
                   display);
    else
      std::fprintf(stderr, "GUI tests need a display: run them under xvfb-run (scripts/test.sh)\n");
    return 1;
  }
  std::setlocale(LC_NUMERIC, "C");
  wxSetAssertHandler(FailOnAssert);
  WatchToolkitComplaints();
  wxTheApp->CallOnInit();

  int result = 0;
  {
    // The tests pump events, so they answer workers' boxes.
    ArdentaLib::WxMessageService::AnsweringScope answering;
    result = RUN_ALL_TESTS();
  }
  // Timers of dialogs that never came, and those waiting to be freed.
  wxTheApp->ProcessPendingEvents();
  while (!DismissTimer::Live().empty())
    delete *DismissTimer::Live().begin();

  wxEntryCleanup();
  return result;
}
