/*
 * Asks for a file extension in one text field and mirrors what is typed into m_Extension. Every
 * change is stored at once, so Validate judges m_Extension and never reads the field.
 */
#include "viewer/ui/gvnewextensiondlg.h"

#include "platform/messageservice.h"
#include "viewer/toolspagerules.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

GvNewExtensionDlg::GvNewExtensionDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "New extension")
{
  m_Edit = new wxTextCtrl(this, kExtensionEditId, wxEmptyString, wxDefaultPosition, wxSize(160, -1));
  m_Edit->Bind(wxEVT_TEXT, &GvNewExtensionDlg::OnExtensionChanged, this);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Extension:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  row->Add(m_Edit, 1, wxALIGN_CENTER_VERTICAL);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  // The user types the extension at once (the toolkit would focus OK).
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
    // Skip lets the toolkit's own handler run too, the one that calls TransferDataToWindow;
    // without it the field would not show the extension.
    event.Skip();
    m_Edit->SetFocus();
  });
}

bool GvNewExtensionDlg::TransferDataToWindow()
{
  // ChangeValue sends no change: the extension stays as it is.
  m_Edit->ChangeValue(wxString::FromUTF8(m_Extension));
  return true;
}

void GvNewExtensionDlg::OnExtensionChanged(wxCommandEvent&)
{
  m_Extension = m_Edit->GetValue().utf8_string();
}

bool GvNewExtensionDlg::Validate()
{
  // The toolkit's own validation runs only once the extension is not blank.
  if (!GvToolsPages::IsBlankExtension(m_Extension))
    return wxDialog::Validate();
  ArdentaLib::ShowMessage(kBlankExtensionMessage, "", ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
  m_Edit->SetFocus();
  // False keeps the dialog open for another try.
  return false;
}
