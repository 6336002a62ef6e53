/*
 * Collects decimals, unit and pattern and writes labels for the classes of m_Legend on OK.
 * Initialise fills the controls from the remembered settings when the dialog is shown. Accept
 * reads them back, labels the legend and remembers them; Cancel changes neither the legend nor the
 * remembered settings.
 */
#include "viewer/ui/gvgeneratelabelsdlg.h"

#include "framework/ui/fieldexchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

GvGenerateLabelsDlg::GvGenerateLabelsDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Generate labels")
{
  m_Decimals = new wxTextCtrl(this, ID_DECIMALS, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
  m_ShowUnit = new wxCheckBox(this, ID_SHOW_UNIT, "Show unit:");
  m_Unit = new wxTextCtrl(this, ID_UNIT, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
  m_Pattern = new wxChoice(this, ID_PATTERN);

  auto* grid = new wxFlexGridSizer(2, 5, 10);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Decimals:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_Decimals);
  grid->Add(m_ShowUnit, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_Unit, 0, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Pattern:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_Pattern, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);

  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Initialise(); });
  m_ShowUnit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowUnit(); });
  // The event is not skipped, so the default handling cannot close the dialog when Accept refuses
  // the decimals.
  Bind(
    wxEVT_BUTTON,
    [this](wxCommandEvent&) {
      if (Accept())
        EndModal(wxID_OK);
    },
    wxID_OK);
}

void GvGenerateLabelsDlg::Initialise()
{
  m_Settings = RememberedLabelSettings();
  // Cleared first, so that a second showing does not append the patterns again.
  m_Pattern->Clear();
  for (const std::string& name : LabelPatternNames())
    m_Pattern->Append(wxString::FromUTF8(name));
  m_Decimals->ChangeValue(wxString::Format("%d", m_Settings.decimals));
  m_ShowUnit->SetValue(m_Settings.showUnit);
  m_Unit->ChangeValue(wxString::FromUTF8(m_Settings.unit));
  m_Pattern->SetSelection(m_Settings.pattern);
  // Set here as well as in OnShowUnit, because SetValue on the check box sends no event that would
  // run the handler.
  m_Unit->Enable(m_Settings.showUnit);
}

void GvGenerateLabelsDlg::OnShowUnit()
{
  m_Unit->Enable(m_ShowUnit->GetValue());
}

bool GvGenerateLabelsDlg::Accept()
{
  // Checked before anything is stored: with 16 decimals, above the limit of 15, the method returns
  // with m_Settings, the legend and the remembered settings untouched.
  int decimals = 0;
  if (!ArdentaLib::UI::ReadIntegerField(m_Decimals, 0, GvLabelSettings::kMaxDecimals, decimals))
    return false;
  m_Settings.decimals = decimals;
  m_Settings.showUnit = m_ShowUnit->GetValue();
  // The unit is kept even when it is not to be shown, so it is still there when the box is ticked
  // again.
  m_Settings.unit = m_Unit->GetValue().utf8_string();
  m_Settings.pattern = m_Pattern->GetSelection();
  GenerateLabels(m_Legend, m_Settings);
  RememberedLabelSettings() = m_Settings;
  return true;
}
