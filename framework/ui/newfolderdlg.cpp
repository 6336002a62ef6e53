#include "framework/ui/newfolderdlg.h"

#include "framework/ui/ftptext.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CNewFolderDlg::CNewFolderDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, FtpText(IDS_FTP_NEW_FOLDER_TITLE))
{
  m_Name = new wxTextCtrl(this, IDC_FOLDER_NAME, FtpText(IDS_FTP_NEW_FOLDER_DEFAULT_NAME));
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_ANY, FtpText(IDS_FTP_NEW_FOLDER_NAME_LABEL)), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  nameRow->Add(m_Name, 1, wxEXPAND);

  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, FtpText(IDS_FTP_OK)));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, FtpText(IDS_FTP_CANCEL)));
  buttons->Realize();

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, FtpText(IDS_FTP_NEW_FOLDER_PROMPT)), 0, wxALL, 7);
  sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 7);
  SetSizerAndFit(sizer);
  m_Name->SetFocus();
  m_Name->SelectAll();
}

std::string CNewFolderDlg::GetFolderName() const
{
  return m_Name->GetValue().utf8_string();
}
