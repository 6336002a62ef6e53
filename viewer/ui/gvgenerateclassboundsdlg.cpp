/*
 * Turns the choices in the dialog's controls into class bounds on m_Legend while the dialog is
 * open. The handlers first call ReadControls, which copies the controls into m_Settings; ApplyStep
 * and Apply then run the generator with those settings and show the fit. The generator exists only
 * once Initialise has run, when the dialog is shown, so the legend and analyser must be assigned
 * before that. The settings start from the remembered ones and are written back on OK alone.
 */
#include "viewer/ui/gvgenerateclassboundsdlg.h"

#include "framework/base/errorreporting.h"
#include "framework/ui/fieldexchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace
{
void Warn(const std::string& text)
{
  ArdentaLib::ShowApplicationMessage(text, ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
}
} // namespace

GvGenerateClassBoundsDlg::GvGenerateClassBoundsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Generate class bounds")
{
  m_Order = new wxChoice(this, ID_ORDER);
  m_DataRange = new wxCheckBox(this, ID_DATA_RANGE, "Use the range of the data");
  m_Minimum = new wxTextCtrl(this, ID_MINIMUM, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
  m_Maximum = new wxTextCtrl(this, ID_MAXIMUM, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
  m_Method = new wxChoice(this, ID_METHOD);
  m_BestMethod = new wxButton(this, ID_BEST_METHOD, "Find best method");
  m_Fit = new wxTextCtrl(this, ID_FIT, wxEmptyString, wxDefaultPosition, wxSize(120, -1), wxTE_READONLY);

  auto* grid = new wxFlexGridSizer(2, 5, 10);
  grid->AddGrowableCol(1);
  auto row = [this, grid](const char* caption, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
  };
  row("Class order:", m_Order);
  grid->AddSpacer(0);
  grid->Add(m_DataRange);
  row("Minimum:", m_Minimum);
  row("Maximum:", m_Maximum);
  row("Method:", m_Method);
  grid->AddSpacer(0);
  grid->Add(m_BestMethod, 0, wxALIGN_LEFT);
  row("Fit:", m_Fit);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);

  // The event comes when the dialog is shown, not during construction, so a legend and analyser
  // assigned in between are in place when the generator is made.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Initialise(); });
  m_DataRange->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDataRange(); });
  m_Order->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnOrderChanged(); });
  m_Method->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyStep(); });
  m_BestMethod->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindBestMethod(); });
  for (wxTextCtrl* edit : {m_Minimum, m_Maximum})
    edit->Bind(wxEVT_KILL_FOCUS, [this, edit](wxFocusEvent& event) {
      // Passed on because the text control itself must also learn that it lost the focus.
      event.Skip();
      // The check runs after the focus has moved, so that its message box
      // does not take the focus in the middle of the change.
      CallAfter([this, id = edit->GetId()] { OnBoundEdited(id); });
    });
  // The event is not skipped, so the default OK handling does not close the dialog: it stays open
  // when OnOK returns early on a refused number.
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void GvGenerateClassBoundsDlg::Initialise()
{
  // A null analyser means no data; the dialog's own one over the empty provider stands in, so that
  // the generator can be made either way.
  if (!m_Analyser)
    m_Analyser = &m_OwnAnalyser;
  m_Generator = std::make_unique<GvClassBoundsGenerator>(m_Legend, *m_Analyser);
  m_Settings = RememberedClassBoundsSettings();
  m_Legend.SetStateMinValueUp(m_Settings.order == 0);
  m_Order->Clear();
  m_Order->Append("Ascending");
  m_Order->Append("Descending");
  const bool hasData = m_Generator->HasData();
  if (!hasData)
  {
    m_Settings.dataRange = false;
    m_DataRange->Disable();
  }
  m_Method->Clear();
  const auto& names = ClassBoundsMethodNames();
  for (int i = 0; i < m_Generator->MethodCount(); ++i)
    m_Method->Append(wxString::FromUTF8(names[i]));
  if (!hasData)
  {
    m_BestMethod->Disable();
    // Without data only the methods below kMethodsWithoutData can be used, so a remembered index
    // at or above it falls back to the first method.
    if (m_Settings.method >= kMethodsWithoutData)
      m_Settings.method = 0;
  }
  // The order matters: the next two calls begin by reading the controls back into m_Settings, so
  // the remembered values must be in the controls first. With the range box unticked OnDataRange
  // returns before applying anything, and ApplyStep computes the first bounds.
  ShowValues();
  OnDataRange();
  ApplyStep();
}

void GvGenerateClassBoundsDlg::ShowValues()
{
  m_Order->SetSelection(m_Settings.order);
  m_DataRange->SetValue(m_Settings.dataRange);
  ArdentaLib::UI::ShowNumberField(m_Minimum, m_Settings.minimum);
  ArdentaLib::UI::ShowNumberField(m_Maximum, m_Settings.maximum);
  // An index beyond the list selects the first method instead; with 4 entries, 3 is kept and 4
  // becomes 0.
  m_Method->SetSelection(m_Settings.method < static_cast<int>(m_Method->GetCount()) ? m_Settings.method : 0);
  if (m_Generator)
    m_Fit->ChangeValue(wxString::FromUTF8(m_Generator->GetFitText()));
}

bool GvGenerateClassBoundsDlg::ReadControls()
{
  // Read into locals first, so that a refused number leaves m_Settings wholly as it was.
  double minimum = 0, maximum = 0;
  if (!ArdentaLib::UI::ReadNumberField(m_Minimum, minimum) || !ArdentaLib::UI::ReadNumberField(m_Maximum, maximum))
    return false;
  m_Settings.minimum = minimum;
  m_Settings.maximum = maximum;
  // GetSelection gives -1 when nothing is selected, which becomes 0 here.
  m_Settings.order = std::max(m_Order->GetSelection(), 0);
  m_Settings.dataRange = m_DataRange->GetValue();
  m_Settings.method = std::max(m_Method->GetSelection(), 0);
  return true;
}

void GvGenerateClassBoundsDlg::OnDataRange()
{
  if (!ReadControls())
    return;
  if (!m_Settings.dataRange)
  {
    m_Minimum->Enable();
    m_Maximum->Enable();
    return;
  }
  // The data's range must reach the fields through ShowValues before ApplyStep runs, since that
  // reads the fields again and would bring the typed numbers back.
  m_Generator->DataRange(m_Settings.minimum, m_Settings.maximum);
  m_Legend.SetDisplayMin(m_Settings.minimum);
  m_Legend.SetDisplayMax(m_Settings.maximum);
  ShowValues();
  m_Minimum->Disable();
  m_Maximum->Disable();
  ApplyStep();
}

void GvGenerateClassBoundsDlg::OnOrderChanged()
{
  if (!ReadControls())
    return;
  m_Legend.SetStateMinValueUp(m_Settings.order == 0);
}

void GvGenerateClassBoundsDlg::OnBoundEdited(int id)
{
  // A focus change can arrive before Initialise has made the generator; there is nothing to apply
  // then.
  if (!m_Generator || !ReadControls())
    return;
  if (id == ID_MINIMUM)
    m_Legend.SetDisplayMin(m_Settings.minimum);
  else
    m_Legend.SetDisplayMax(m_Settings.maximum);
  ApplyStep();
}

bool GvGenerateClassBoundsDlg::Apply(int method)
{
  std::string message;
  if (!m_Generator->ApplyMethod(method, m_Settings.minimum, m_Settings.maximum, m_Settings.order == 1, message))
  {
    Warn(message);
    return false;
  }
  m_Fit->ChangeValue(wxString::FromUTF8(m_Generator->GetFitText()));
  // Noted only after success, so that OnOK can tell whether the fields hold bounds that were not
  // applied yet.
  m_AppliedMinimum = m_Settings.minimum;
  m_AppliedMaximum = m_Settings.maximum;
  return true;
}

void GvGenerateClassBoundsDlg::ApplyStep()
{
  // Taken before ReadControls overwrites it. With method 2 in use and 5 picked, previous is 2 and
  // m_Settings.method becomes 5; when 5 fails, 2 is selected and applied again.
  const int previous = m_Settings.method;
  if (!ReadControls())
    return;
  if (Apply(m_Settings.method))
    return;
  // Back to the method that worked, with its bounds.
  m_Settings.method = previous;
  m_Method->SetSelection(previous < static_cast<int>(m_Method->GetCount()) ? previous : 0);
  Apply(previous);
}

void GvGenerateClassBoundsDlg::FindBestMethod()
{
  if (!ReadControls())
    return;
  int best = 0;
  {
    // The busy cursor lasts until the end of this block, so it is gone before ApplyStep runs.
    wxBusyCursor wait;
    std::string error;
    best = m_Generator->FindBestMethod(m_Settings.minimum, m_Settings.maximum, error);
    if (!error.empty())
      Warn(error);
  }
  // Put into the control rather than m_Settings, because ApplyStep reads the choice from there and
  // keeps the method in m_Settings as its fallback.
  m_Method->SetSelection(best);
  ApplyStep();
}

void GvGenerateClassBoundsDlg::OnOK()
{
  if (!ReadControls())
    return;
  // A bound typed just before OK has not been applied yet: its edit loses
  // the focus to the button only now.
  if (m_Settings.minimum != m_AppliedMinimum || m_Settings.maximum != m_AppliedMaximum)
  {
    m_Legend.SetDisplayMin(m_Settings.minimum);
    m_Legend.SetDisplayMax(m_Settings.maximum);
    ApplyStep();
  }
  // Stored only here, so Cancel leaves the remembered settings as they were.
  RememberedClassBoundsSettings() = m_Settings;
  EndModal(wxID_OK);
}
