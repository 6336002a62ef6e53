#pragma once
// The progress dialog of the model run: the substance and the sector or
// source being computed, and a bar from 0 to the maximum. The caller sets
// the maximum, the position and the cancel action before ShowModal; the run
// reaches it only through the user-interface thread (the model-run view
// passes its reports on) and ends it with Close.
//
// Cancel (the button, Escape, the window's close box) only asks the run to
// stop when a cancel action is set; the dialog then stays until the run ends
// and closes it. Without a cancel action the dialog is cancelled normally.

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

class wxGauge;
class wxStaticText;

class QuaskoProgressDialog : public wxDialog
{
public:
  // Controls: the substance text, the node text, the bar.
  static constexpr int kSubstanceTextId = 1063;
  static constexpr int kNodeTextId = 1064;
  static constexpr int kProgressBarId = 1065;

  explicit QuaskoProgressDialog(wxWindow* parent);

  void SetSubstanceText(const std::string& text);
  void SetNodeText(const std::string& text);
  // The bar's range is 0 to maximum.
  void SetMaximum(int maximum);
  int GetMaximum() const { return m_Maximum; }
  void SetProgressPosition(int position) { m_Position = position; }
  int GetProgressPosition() const { return m_Position; }
  // Puts the position on the bar and repaints the dialog at once.
  void ShowPosition();
  // Called on Cancel instead of cancelling the dialog; empty: none.
  void SetCancelAction(std::function<void()> cancel) { m_Cancel = std::move(cancel); }

  // The run has ended: a shown dialog ends with OK (posted, so it ends from
  // its own loop); a dialog not yet shown ends at once when it is shown.
  void Close();

  // Shows the dialog modally from the start: texts, range and position; a
  // dialog that was closed already ends at once with OK.
  int ShowModal() override;

private:
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void Cancel();
  // Ends the modal dialog with OK once no dialog shown after it is modal.
  void EndWhenInnermost();
  static std::vector<wxDialog*> ModalDialogs();

  wxStaticText* m_SubstanceText = nullptr;
  wxStaticText* m_NodeText = nullptr;
  wxGauge* m_Bar = nullptr;
  int m_Maximum = 0;
  int m_Position = 0;
  std::function<void()> m_Cancel;
  bool m_Closed = false;
  wxTimer m_Retry;
  // The dialogs that were modal already when this one was shown.
  std::vector<wxDialog*> m_Outer;
};
