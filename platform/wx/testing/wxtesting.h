#pragma once
// Helpers for tests that open windows. The test main of TulmorWxTestMain
// starts wx on the Xvfb display, sends wx logs to standard error and turns
// every wx assert into a test failure, so no stray dialog can hang a run.
// A critical message of the toolkit beneath wx (GLib, GObject, GDK, GTK,
// Pango) or an invalid GObject cast fails the running test too: each is a
// call the toolkit refused.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class wxDialog;
class wxMenu;
class wxMenuEvent;
class wxMenuItem;
class wxWindow;

namespace TulmorTesting
{

// Runs the UI event loop until pred() holds or the timeout passes; answers
// pred().
bool PumpEventsUntil(const std::function<bool()>& pred,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// The modal dialog shown now (of nested ones the newest), or null.
wxDialog* FindModalDialog();

// Arranges that the next modal dialog gets inspect(dialog) called and is then
// ended with returnCode, from a timer that waits until the dialog is modal.
void EndNextModal(int returnCode, std::function<void(wxDialog&)> inspect = {});

// Arranges that act(dialog) is called on the next modal dialog, from the same
// kind of timer; act must end the dialog (close it, send it a key).
void ActOnNextModal(std::function<void(wxDialog&)> act);

// While it lives, the next popup menu that the window shows (its
// PopupMenu) gets choose(menu) called once the menu is on the screen; the
// menu then closes, and the item that choose answers (null: none; an item of
// a submenu too) is chosen as a click on it chooses it. Menus after that one
// are left alone.
class NextPopupMenu
{
public:
  NextPopupMenu(wxWindow& window, std::function<wxMenuItem*(wxMenu&)> choose);
  ~NextPopupMenu();
  NextPopupMenu(const NextPopupMenu&) = delete;
  NextPopupMenu& operator=(const NextPopupMenu&) = delete;

  // Whether that menu opened.
  bool Opened() const { return m_Opened; }

private:
  void OnMenuOpen(wxMenuEvent& event);

  wxWindow& m_Window;
  std::function<wxMenuItem*(wxMenu&)> m_Choose;
  bool m_Opened = false;
};

// Records the toolkit's warnings and criticals ("Gtk: Negative content
// width ...": domain, colon, message) while it lives; they still go to
// standard error. Not nested.
class ToolkitMessageRecorder
{
public:
  ToolkitMessageRecorder();
  ~ToolkitMessageRecorder();
  ToolkitMessageRecorder(const ToolkitMessageRecorder&) = delete;
  ToolkitMessageRecorder& operator=(const ToolkitMessageRecorder&) = delete;

  // The messages recorded that hold the text.
  std::vector<std::string> Containing(const std::string& text) const;

private:
  std::vector<std::string> m_Messages;
};

} // namespace TulmorTesting
