/*
 * Builds a modal dialog of four number fields under two axis labels and gives back a new range
 * only once it has been accepted. The constructor fills the fields from the given values. OK reads
 * them into locals, has the spline graph's rule check the four together, and only then stores them
 * and ends the dialog, so after Cancel the getters still return the values passed in.
 */
#include "framework/ui/marginsdlg.h"

#include "framework/base/errorreporting.h"
#include "framework/base/frameworktexts.h"
#include "framework/services/splinegraph.h"
#include "framework/ui/splineutil.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Texts of the dialog beside its fields.
constexpr int kMaxYText = -1;
constexpr int kMinYText = -2;
constexpr int kMinXText = -3;
constexpr int kMaxXText = -4;
} // namespace

CMarginsDlg::CMarginsDlg(wxWindow* parent, float minX, float maxX, float minY, float maxY, const std::string& labelX,
                         const std::string& labelY)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(ArdentaLib::FrameworkDialogText(IDD, 0))),
      m_MinX(minX),
      m_MaxX(maxX),
      m_MinY(minY),
      m_MaxY(maxY)
{
  using namespace ArdentaLib;
  // Four columns hold two label and field pairs a row, so the order of the addField calls is the
  // layout: y on the first row, x on the second. The field columns take the extra width.
  auto* fields = new wxFlexGridSizer(4, 7, 7);
  fields->AddGrowableCol(1);
  fields->AddGrowableCol(3);
  const auto addField = [&](int text, int id, float value) {
    fields->Add(new wxStaticText(this, wxID_STATIC, wxString::FromUTF8(FrameworkDialogText(IDD, text))), 0,
                wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(this, id, wxEmptyString);
    UI::ShowFloat(field, value);
    fields->Add(field, 1, wxEXPAND);
    return field;
  };
  m_MinYField = addField(kMinYText, IDC_MIN_Y, minY);
  m_MaxYField = addField(kMaxYText, IDC_MAX_Y, maxY);
  m_MinXField = addField(kMinXText, IDC_MIN_X, minX);
  m_MaxXField = addField(kMaxXText, IDC_MAX_X, maxX);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, IDC_LABEL_Y, wxString::FromUTF8(labelY), wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
             0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
  sizer->Add(new wxStaticText(this, IDC_LABEL_X, wxString::FromUTF8(labelX), wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
             0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
  sizer->Add(fields, 0, wxEXPAND | wxALL, 7);
  sizer->Add(UI::CreateOkCancelButtons(this, IDD), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizerAndFit(sizer);
  // OnOK does not skip the event, so it replaces the dialog's own OK handling and must call
  // EndModal itself.
  Bind(wxEVT_BUTTON, &CMarginsDlg::OnOK, this, wxID_OK);
}

void CMarginsDlg::OnOK(wxCommandEvent&)
{
  using namespace ArdentaLib;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  // The first field that cannot be read stops the chain and leaves the dialog open.
  if (!UI::ReadFloat(m_MaxYField, maxY) || !UI::ReadFloat(m_MinYField, minY) || !UI::ReadFloat(m_MinXField, minX) ||
      !UI::ReadFloat(m_MaxXField, maxX))
    return;
  const std::string problem = SplineGraph::MarginsError(minX, maxX, minY, maxY);
  if (!problem.empty())
  {
    ShowApplicationMessage(problem, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_MinX = minX;
  m_MaxX = maxX;
  m_MinY = minY;
  m_MaxY = maxY;
  EndModal(wxID_OK);
}
