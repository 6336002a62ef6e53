#pragma once
// The main frame's status bar: a message pane, which the status-bar
// controllers write (it is their StatusTextWindow), and the indicators of
// caps lock, num lock and scroll lock, which show their text while the lock
// is on and are kept up to date while the program is idle.

#include "app/core/statusbarcontroller.h"

#include <wx/statusbr.h>
#include <wx/utils.h>

#include <functional>

class QuaskoStatusBar : public wxStatusBar, public StatusTextWindow
{
public:
  // The indicators' text numbers in the language library; the English texts
  // stand in while it lacks them.
  static constexpr unsigned kCapsLockTextId = 59137;
  static constexpr unsigned kNumLockTextId = 59138;
  static constexpr unsigned kScrollLockTextId = 59139;

  // Whether a lock key is on; wxGetKeyState unless a test gives another.
  using LockState = std::function<bool(wxKeyCode)>;

  // The frame finds its status bar without an id, so none is needed (wx takes
  // none above 32767, like the system's 59393).
  explicit QuaskoStatusBar(wxWindow* parent, wxWindowID id = wxID_ANY, LockState lockState = &wxGetKeyState);

  // The text of the message pane.
  void SetWindowText(const std::string& text) override;

  // Shows each indicator's text when its lock is on, nothing when it is off.
  void UpdateIndicators();

private:
  void OnIdle(wxIdleEvent& event);

  LockState m_LockState;
  wxString m_IndicatorTexts[3];
};
