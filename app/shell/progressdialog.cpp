/*
 * Shows how far a run has come, with two texts, a bar and a Cancel button, and ends when the run
 * reports its end. Close records that end and posts an OK event if the dialog is already modal;
 * otherwise ShowModal finds the record and ends the dialog once its loop runs. Both ways lead to
 * EndWhenInnermost, which waits for dialogs opened on top.
 */
#include "app/shell/progressdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/dialoglayout.h"
#include "resources/tulmorresource.h"

QuaskoProgressDialog::QuaskoProgressDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_PROGRESS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU)
{
  // The fixed width and the ellipsis keep a long name from changing the layout, which is fitted
  // only once.
  m_SubstanceText = new wxStaticText(this, kSubstanceTextId, wxEmptyString, wxDefaultPosition, wxSize(360, -1),
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  m_NodeText = new wxStaticText(this, kNodeTextId, wxEmptyString, wxDefaultPosition, wxSize(360, -1),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  m_Bar = new wxGauge(this, kProgressBarId, 1, wxDefaultPosition, wxSize(360, -1));

  auto* texts = new wxFlexGridSizer(2, 6, 8);
  texts->AddGrowableCol(1);
  texts->Add(new wxStaticText(this, wxID_ANY, ResourceText(IDS_PROGRESS_SUBSTANCE)));
  texts->Add(m_SubstanceText, 1, wxEXPAND);
  texts->Add(new wxStaticText(this, wxID_ANY, ResourceText(IDS_PROGRESS_NODE)));
  texts->Add(m_NodeText, 1, wxEXPAND);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(texts, 0, wxEXPAND | wxALL, 12);
  sizer->Add(m_Bar, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
  SetSizerAndFit(sizer);
  CentreOnParent();

  // The dialog has no OK button; this event comes from Close.
  Bind(wxEVT_BUTTON, &QuaskoProgressDialog::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &QuaskoProgressDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &QuaskoProgressDialog::OnClose, this);
  // Escape reaches the dialog as Cancel.
  SetEscapeId(wxID_CANCEL);
  m_Retry.SetOwner(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndWhenInnermost(); });
}

std::vector<wxDialog*> QuaskoProgressDialog::ModalDialogs()
{
  std::vector<wxDialog*> modal;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
      modal.push_back(dialog);
  return modal;
}

void QuaskoProgressDialog::SetSubstanceText(const std::string& text)
{
  m_SubstanceText->SetLabel(wxString::FromUTF8(text));
}

void QuaskoProgressDialog::SetNodeText(const std::string& text)
{
  m_NodeText->SetLabel(wxString::FromUTF8(text));
}

void QuaskoProgressDialog::SetMaximum(int maximum)
{
  m_Maximum = maximum;
  // The range is at least 1, even for a maximum of 0, which also keeps the bounds of the clamp in
  // ShowPosition in order.
  m_Bar->SetRange(std::max(1, maximum));
}

void QuaskoProgressDialog::ShowPosition()
{
  m_Bar->SetValue(std::clamp(m_Position, 0, m_Bar->GetRange()));
  // Repaints at once instead of waiting for the event loop.
  Update();
}

// Hides wxWindow::Close and sends no close event, so it does not lead to Cancel.
void QuaskoProgressDialog::Close()
{
  m_Closed = true;
  if (IsModal())
    GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_BUTTON, wxID_OK));
}

int QuaskoProgressDialog::ShowModal()
{
  // Must be taken before this dialog becomes modal: these dialogs lie beneath it and must not
  // delay its end.
  m_Outer = ModalDialogs();
  ShowPosition();
  // A run that ended before the dialog came up has nobody left to close it.
  if (m_Closed)
    CallAfter([this] { EndWhenInnermost(); });
  return wxDialog::ShowModal();
}

void QuaskoProgressDialog::OnOK(wxCommandEvent&)
{
  EndWhenInnermost();
}

void QuaskoProgressDialog::EndWhenInnermost()
{
  if (!IsModal())
    return;
  // A message box of the run shown over the dialog runs a loop of its own
  // inside the dialog's: ending the dialog then would end the box's loop
  // instead of its own. It ends once the box has gone.
  for (wxDialog* dialog : ModalDialogs())
    if (dialog != this && std::find(m_Outer.begin(), m_Outer.end(), dialog) == m_Outer.end())
    {
      // If dialog A opened this one, only A is in m_Outer; a later box B is not, so the check is
      // repeated every 50 ms until B has gone.
      m_Retry.StartOnce(50);
      return;
    }
  EndModal(wxID_OK);
}

void QuaskoProgressDialog::OnCancel(wxCommandEvent&)
{
  Cancel();
}

void QuaskoProgressDialog::OnClose(wxCloseEvent&)
{
  Cancel();
}

void QuaskoProgressDialog::Cancel()
{
  // With a handler set the dialog stays open here, and ending it is left to the run.
  if (m_Cancel)
    m_Cancel();
  else if (IsModal())
    EndModal(wxID_CANCEL);
}
