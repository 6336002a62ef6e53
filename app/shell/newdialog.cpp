/*
 * Asks for the name, folder, description and grid measures of a new project, and closes with OK
 * only once they pass CheckNewProjectFields. The struct fields carries the values: wxDialog's
 * initialisation copies them into the controls, and pressing OK copies them back before the check.
 * A refused entry leaves the dialog open with a message and the focus on the control concerned.
 */
#include "app/shell/newdialog.h"

#include <climits>

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "app/shell/dialoglayout.h"
#include "app/ui/editbrowsectrl.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "resources/tulmorresource.h"

namespace
{
// The minimum is the caller's choice: 0 for counts and sizes, which are later cast to unsigned,
// and INT_MIN for corner coordinates, which may be negative. A 0 can be typed and is refused only
// on OK.
wxSpinCtrl* NumberField(wxWindow* parent, int id, int minimum)
{
  return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, minimum, INT_MAX,
                        0);
}
} // namespace

QuaskoNewDialog::QuaskoNewDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, ResourceText(IDS_NEW_PROJECT_TITLE))
{
  // Set in the struct, not in the control; TransferDataToWindow shows it later.
  fields.description = LoadResourceString(kDefaultDescriptionId);
  // Controls are made in the order of their rows below, because wxWidgets takes the Tab order from
  // creation order.
  m_Name = new wxTextCtrl(this, kNameEditId);
  m_Folder = new QuaskoEditBrowseCtrl(this, kFolderEditId);
  m_Folder->EnableFolderBrowseButton();
  m_Description = new wxTextCtrl(this, kDescriptionEditId);
  m_Rows = NumberField(this, kRowsEditId, 0);
  m_Columns = NumberField(this, kColumnsEditId, 0);
  m_CellSize = NumberField(this, kCellSizeEditId, 0);
  m_LowerLeftX = NumberField(this, kLowerLeftXEditId, INT_MIN);
  m_LowerLeftY = NumberField(this, kLowerLeftYEditId, INT_MIN);
  DialogFields layout(this);
  layout.Add(IDS_NEW_PROJECT_NAME, m_Name);
  layout.Add(IDS_NEW_PROJECT_FOLDER, m_Folder);
  layout.Add(IDS_NEW_PROJECT_DESCRIPTION, m_Description);
  layout.Add(IDS_NEW_PROJECT_ROWS, m_Rows);
  layout.Add(IDS_NEW_PROJECT_COLUMNS, m_Columns);
  layout.Add(IDS_NEW_PROJECT_CELL_SIZE, m_CellSize);
  layout.Add(IDS_NEW_PROJECT_LOWER_LEFT_X, m_LowerLeftX);
  layout.Add(IDS_NEW_PROJECT_LOWER_LEFT_Y, m_LowerLeftY);
  layout.Finish(wxOK | wxCANCEL, 360);
  // OnOK does not skip the event, so wxDialog's own OK handling, which would close the dialog,
  // does not run.
  Bind(wxEVT_BUTTON, &QuaskoNewDialog::OnOK, this, wxID_OK);
}

bool QuaskoNewDialog::TransferDataToWindow()
{
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  m_Name->ChangeValue(wxString::FromUTF8(fields.name));
  m_Folder->SetPath(fields.folder);
  m_Description->ChangeValue(wxString::FromUTF8(fields.description));
  m_Rows->SetValue(static_cast<int>(fields.rows));
  m_Columns->SetValue(static_cast<int>(fields.columns));
  m_CellSize->SetValue(static_cast<int>(fields.cellSize));
  m_LowerLeftX->SetValue(fields.lowerLeftX);
  m_LowerLeftY->SetValue(fields.lowerLeftY);
  return true;
}

// Copies without judging and returns true even for empty or zero entries; OnOK does the checking.
// After a refusal the struct therefore holds the refused values.
bool QuaskoNewDialog::TransferDataFromWindow()
{
  fields.name = m_Name->GetValue().utf8_string();
  fields.folder = m_Folder->GetPath();
  fields.description = m_Description->GetValue().utf8_string();
  fields.rows = static_cast<unsigned>(m_Rows->GetValue());
  fields.columns = static_cast<unsigned>(m_Columns->GetValue());
  fields.cellSize = static_cast<unsigned>(m_CellSize->GetValue());
  fields.lowerLeftX = m_LowerLeftX->GetValue();
  fields.lowerLeftY = m_LowerLeftY->GetValue();
  return true;
}

void QuaskoNewDialog::OnOK(wxCommandEvent&)
{
  // Must come first, since the check reads the struct and not the controls.
  TransferDataFromWindow();
  struct Refusal
  {
    unsigned message;
    wxWindow* field;
  };
  // Filled by every case but None, which returns. A new problem value needs its own case here, or
  // the null field would be used below.
  Refusal refusal{0, nullptr};
  switch (CheckNewProjectFields(fields, LoadResourceString(kDefaultDescriptionId)))
  {
  case NewProjectProblem::None:
    // Ends a modal loop, so the dialog has to be run with ShowModal.
    EndModal(wxID_OK);
    return;
  case NewProjectProblem::EmptyName:
    refusal = {kEmptyNameMessageId, m_Name};
    break;
  case NewProjectProblem::EmptyFolder:
    // The focus goes to the text box inside the browse control, where the path is typed.
    refusal = {kEmptyFolderMessageId, m_Folder->GetEdit()};
    break;
  case NewProjectProblem::ZeroRows:
    // Rows, columns and cell size share one message, so the focus shows which is meant:
    // ZeroColumns leads to m_Columns.
    refusal = {kZeroSizeMessageId, m_Rows};
    break;
  case NewProjectProblem::ZeroColumns:
    refusal = {kZeroSizeMessageId, m_Columns};
    break;
  case NewProjectProblem::ZeroCellSize:
    refusal = {kZeroSizeMessageId, m_CellSize};
    break;
  }
  ArdentaLib::ShowMessage(LoadResourceString(refusal.message), ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
  refusal.field->SetFocus();
}
