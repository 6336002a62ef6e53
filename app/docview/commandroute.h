#pragma once
// The way a command of the program (a menu item, a tool-bar button, a
// selection in a tool-bar combo box) travels, and how its update is
// answered.
//
// A command goes to the active child window's active view, then to that
// view's document, then to the child frame, then to the main frame, and
// last to the application object; the first target that handles it ends
// the trip. Without an active child window only the main frame and the
// application are asked, so the open document's commands (saving, the
// version combo, the data versions, the map catalogue) are reached only
// while one of its windows is active. The update of a command travels the
// same way on its own: the first target that answers it decides; a command
// that no target answers is not available (a tool-bar button or combo box
// shows it disabled).
//
// @warning No wx header here: the main frame adapts its windows to
// TulmorCommandTarget; the document is one without a window.

#include <string>
#include <vector>

// The answer to a command's update.
class TulmorCmdUI
{
public:
  void Enable(bool enabled = true)
  {
    m_EnableSet = true;
    m_Enabled = enabled;
  }
  void SetCheck(bool checked = true)
  {
    m_CheckSet = true;
    m_Checked = checked;
  }
  // A new text for the menu item.
  void SetText(const std::string& text)
  {
    m_TextSet = true;
    m_Text = text;
  }
  // A target took the update (whether or not it set anything).
  void SetHandled() { m_Handled = true; }

  bool IsHandled() const { return m_Handled; }
  bool IsEnableSet() const { return m_EnableSet; }
  bool IsCheckSet() const { return m_CheckSet; }
  bool IsChecked() const { return m_Checked; }
  bool IsTextSet() const { return m_TextSet; }
  const std::string& GetText() const { return m_Text; }
  // Not disabled by the answer.
  bool IsEnabled() const { return !m_EnableSet || m_Enabled; }
  // Available: a target answered and did not disable it.
  bool IsAvailable() const { return m_Handled && IsEnabled(); }

private:
  bool m_Handled = false;
  bool m_EnableSet = false;
  bool m_Enabled = true;
  bool m_CheckSet = false;
  bool m_Checked = false;
  bool m_TextSet = false;
  std::string m_Text;
};

class TulmorCommandTarget
{
public:
  virtual ~TulmorCommandTarget() = default;
  // Without update: carries the command out; true when this target handles
  // it. With update: answers it (Enable, SetCheck); true when this target
  // answers that command's updates.
  virtual bool OnCmdMsg(int command, TulmorCmdUI* update) = 0;
};

class TulmorCommandRoute
{
public:
  // The route for the active child window (null: none), its active view and
  // that view's document (null when it has none), the main frame and the
  // application object. Null targets are left out.
  TulmorCommandRoute(TulmorCommandTarget* activeView, TulmorCommandTarget* document, TulmorCommandTarget* activeChild,
                     TulmorCommandTarget* mainFrame, TulmorCommandTarget* application);

  // The first target that handles the command carries it out; false when
  // none does.
  bool Execute(int command) const;
  // The answer of the first target that answers the command's update;
  // unanswered when none does.
  TulmorCmdUI Update(int command) const;

  const std::vector<TulmorCommandTarget*>& Targets() const { return m_Targets; }

private:
  std::vector<TulmorCommandTarget*> m_Targets;
};
