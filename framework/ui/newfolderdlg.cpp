/*
 * Builds a small dialog around one preset text field and returns that field's content as UTF-8,
 * just as typed, so it may be empty.
 */
#include "framework/ui/newfolderdlg.h"

#include "framework/base/frameworktexts.h"
#include "framework/ui/splineutil.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr int kPrompt = -1;
constexpr int kNameLabel = -2;

wxString Text(int control)
{
  return wxString::FromUTF8(ArdentaLib::FrameworkDialogText(CNewFolderDlg::IDD, control));
}
} // namespace

CNewFolderDlg::CNewFolderDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, Text(0))
{
  m_Name = new wxTextCtrl(this, IDC_FOLDER_NAME, wxString::FromUTF8("New Folder"));
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_ANY, Text(kNameLabel)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  nameRow->Add(m_Name, 1, wxEXPAND);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, Text(kPrompt)), 0, wxALL, 7);
  sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
  sizer->Add(ArdentaLib::UI::CreateOkCancelButtons(this, IDD), 0, wxEXPAND | wxALL, 7);
  SetSizerAndFit(sizer);
  // Focus and selection together let the first key typed replace the preset name.
  m_Name->SetFocus();
  m_Name->SelectAll();
}

std::string CNewFolderDlg::GetFolderName() const
{
  // Reads the live control, so call it while the dialog object still exists; ShowModal may already
  // have returned.
  return m_Name->GetValue().utf8_string();
}
