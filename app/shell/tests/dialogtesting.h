#pragma once
// Driving the shell's dialogs in tests: acting on a modal dialog of one
// class (also one opened from inside another modal dialog), clicking a
// control by its id, and a guard that ends a dialog that was meant to end by
// itself, so that such a test fails instead of hanging.

#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

// Calls act once on the first modal dialog of class Dialog that shows while
// this object lives; act need not end the dialog.
template <class Dialog>
class OnModal : public wxTimer
{
public:
  explicit OnModal(std::function<void(Dialog&)> act) : m_Act(std::move(act)) { Start(20); }
  ~OnModal() override { Stop(); }

  bool Acted() const { return m_Acted; }

  void Notify() override
  {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal())
      {
        Stop();
        m_Acted = true;
        m_Act(*dialog);
        return;
      }
  }

private:
  std::function<void(Dialog&)> m_Act;
  bool m_Acted = false;
};

// Ends every modal dialog with wxID_ABORT once the time has passed.
class ModalGuard : public wxTimer
{
public:
  explicit ModalGuard(int milliseconds = 30000) { StartOnce(milliseconds); }
  ~ModalGuard() override { Stop(); }

  void Notify() override
  {
    ADD_FAILURE() << "a modal dialog did not end by itself";
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
        dialog->EndModal(wxID_ABORT);
  }
};

// Clicks the control with that id inside the window, as the user would: the
// command goes to the control and up to its parents.
inline void Click(wxWindow& window, int id)
{
  wxWindow* control = window.FindWindow(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(click);
}

// The control with that id inside the window, as its class; null when there
// is none or it is of another class.
template <class Control>
Control* Find(wxWindow& window, int id)
{
  return dynamic_cast<Control*>(window.FindWindow(id));
}
