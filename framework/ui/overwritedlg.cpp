/*
 * Builds the modal question a folder copy asks before it replaces a local file, and turns the
 * pressed button into an answer for the copy routine. The copy takes the question as a callback,
 * so each call of it builds and shows a new dialog; the id given to EndModal comes back from
 * ShowModal and is mapped to an OverwriteAnswer. Nothing is remembered here after "Yes to all";
 * the copy only receives that answer.
 */
#include "framework/ui/overwritedlg.h"

#include "framework/services/ftpdirectorycopy.h"
#include "framework/base/frameworktexts.h"

#include <filesystem>
#include <system_error>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
// Negative, so that they cannot meet a button id or 0, the number of the title, in the same text
// table.
constexpr int kContains = -1;
constexpr int kQuestion = -2;

wxString Text(int control)
{
  return wxString::FromUTF8(ArdentaLib::FrameworkDialogText(COverwriteDlg::IDD, control));
}
} // namespace

COverwriteDlg::COverwriteDlg(wxWindow* parent, const std::string& fileName) : wxDialog(parent, wxID_ANY, Text(0))
{
  // Made in the order they are read, which is also the keyboard's order.
  auto* contains = new wxStaticText(this, wxID_ANY, Text(kContains));
  auto* name = new wxStaticText(this, IDC_FILE_NAME, wxString::FromUTF8(fileName));
  name->SetFont(name->GetFont().Bold());
  auto* question = new wxStaticText(this, wxID_ANY, Text(kQuestion));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, IDC_YES, Text(IDC_YES)), 0, wxRIGHT, 7);
  buttons->Add(new wxButton(this, IDC_YES_TO_ALL, Text(IDC_YES_TO_ALL)), 0, wxRIGHT, 7);
  auto* no = new wxButton(this, IDC_NO, Text(IDC_NO));
  buttons->Add(no);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(contains, 0, wxLEFT | wxRIGHT | wxTOP, 7);
  sizer->Add(name, 0, wxALL, 7);
  sizer->Add(question, 0, wxLEFT | wxRIGHT, 7);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 7);
  SetSizerAndFit(sizer);

  no->SetDefault();
  no->SetFocus();
  // Closing the dialog answers as "No" does.
  SetEscapeId(IDC_NO);
  // wxDialog closes by itself only on its affirmative and escape ids, so the two "yes" buttons
  // would do nothing without this binding.
  for (const int id : {IDC_YES, IDC_YES_TO_ALL, IDC_NO})
    Bind(wxEVT_BUTTON, &COverwriteDlg::OnButton, this, id);
}

void COverwriteDlg::OnButton(wxCommandEvent& event)
{
  EndModal(event.GetId());
}

namespace ArdentaLib
{
namespace UI
{

bool CopyFtpDirectory(FtpConnection* connection, const std::string& localFolder, bool ask)
{
  return ArdentaLib::CopyFtpDirectory(connection, localFolder, ask, [](const std::string& fileName) {
    COverwriteDlg dialog(nullptr, fileName);
    switch (dialog.ShowModal())
    {
    case COverwriteDlg::IDC_YES:
      return OverwriteAnswer::Yes;
    case COverwriteDlg::IDC_YES_TO_ALL:
      return OverwriteAnswer::YesToAll;
    // Takes IDC_NO and any other result, so that only the two explicit "yes" ids can lead to a
    // replacement.
    default:
      return OverwriteAnswer::No;
    }
  });
}

bool CopyFtpDirectory(FtpConnection* connection, bool ask)
{
  // This overload reports a failure instead of throwing. "." then stands in for the path, as it
  // also means the process's current folder.
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return CopyFtpDirectory(connection, error ? std::string(".") : current.string(), ask);
}

} // namespace UI
} // namespace ArdentaLib
