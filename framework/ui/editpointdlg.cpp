/*
 * Modal dialog that edits the X and Y of one spline point. EditSplinePoint runs it and copies the
 * values back only after OK; cancelling leaves the caller's point untouched. OnOK closes the
 * dialog only when both fields can be read and X passes the limit check. Equal limits mean that X
 * is fixed, so its field is made read-only and no note is shown.
 */
#include "framework/ui/editpointdlg.h"

#include "framework/base/errorreporting.h"
#include "framework/base/frameworktexts.h"
#include "framework/base/stringutil.h"
#include "framework/services/splinegraph.h"
#include "framework/ui/splineutil.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Texts of the dialog without a control of their own.
constexpr int kXLabel = -1;
constexpr int kYLabel = -2;

const char kLimitsMessage[] = "The X-value should be between %g and %g";

// Each limit is turned into text with %g before it is put into format, so limits 0.5 and 2 read as
// "0.5" and "2".
std::string WithLimits(const std::string& format, float lower, float upper)
{
  return ArdentaLib::FormatFrameworkText(format, {ArdentaLib::FormatValue("%g", static_cast<double>(lower)),
                                                  ArdentaLib::FormatValue("%g", static_cast<double>(upper))});
}
} // namespace

CEditPointDlg::CEditPointDlg(wxWindow* parent, float x, float y, float lower, float upper)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(ArdentaLib::FrameworkDialogText(IDD, 0))),
      m_X(x),
      m_Y(y),
      m_Lower(lower),
      m_Upper(upper)
{
  using namespace ArdentaLib;
  // The controls and sizers made with new here belong to the dialog, which destroys them with
  // itself.
  m_XField = new wxTextCtrl(this, IDC_X, wxEmptyString);
  m_YField = new wxTextCtrl(this, IDC_Y, wxEmptyString);
  UI::ShowFloat(m_XField, m_X);
  UI::ShowFloat(m_YField, m_Y);
  std::string note;
  if (lower != upper)
    note = WithLimits(FrameworkDialogText(IDD, IDC_NOTE), lower, upper);
  else
    m_XField->SetEditable(false);
  m_Note = new wxStaticText(this, IDC_NOTE, wxString::FromUTF8(note));

  auto* fields = new wxFlexGridSizer(2, 7, 7);
  fields->AddGrowableCol(1);
  fields->Add(new wxStaticText(this, wxID_STATIC, wxString::FromUTF8(FrameworkDialogText(IDD, kXLabel))), 0,
              wxALIGN_CENTER_VERTICAL);
  fields->Add(m_XField, 1, wxEXPAND);
  fields->Add(new wxStaticText(this, wxID_STATIC, wxString::FromUTF8(FrameworkDialogText(IDD, kYLabel))), 0,
              wxALIGN_CENTER_VERTICAL);
  fields->Add(m_YField, 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(fields, 0, wxEXPAND | wxALL, 7);
  sizer->Add(m_Note, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
  sizer->Add(UI::CreateOkCancelButtons(this, IDD), 0, wxEXPAND | wxALL, 7);
  SetSizerAndFit(sizer);
  // Handling wxID_OK without skipping the event replaces wxDialog's own closing, so an early
  // return in OnOK keeps the dialog open.
  Bind(wxEVT_BUTTON, &CEditPointDlg::OnOK, this, wxID_OK);
}

void CEditPointDlg::OnOK(wxCommandEvent&)
{
  using namespace ArdentaLib;
  // Read into locals first, so a rejected entry leaves m_X and m_Y as they were.
  float x = 0, y = 0;
  if (!UI::ReadFloat(m_XField, x) || !UI::ReadFloat(m_YField, y))
    return;
  if (!SplineGraph::XWithinLimits(x, m_Lower, m_Upper))
  {
    // The note already shows the limits when they differ, so its label serves as the message; it
    // is empty for equal limits, and kLimitsMessage steps in.
    std::string format = m_Note->GetLabel().utf8_string();
    if (format.empty())
      format = kLimitsMessage;
    ShowApplicationMessage(WithLimits(format, m_Lower, m_Upper), MB_OK | MB_ICONEXCLAMATION);
    m_XField->SetFocus();
    return;
  }
  m_X = x;
  m_Y = y;
  EndModal(wxID_OK);
}

bool EditSplinePoint(float& x, float& y, float lower, float upper)
{
  CEditPointDlg dialog(nullptr, x, y, lower, upper);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  x = dialog.GetX();
  y = dialog.GetY();
  return true;
}
