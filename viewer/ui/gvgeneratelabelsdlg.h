#pragma once
// The dialog that labels the classes of a numeric legend from their bounds:
// the number of decimals (0 to 15), an optional unit and one of three
// patterns. The legend editor assigns the legend before ShowModal and takes
// its class names after wxID_OK.

#include "framework/maps/gvmaplegend.h"
#include "viewer/legendgenerators.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class GvGenerateLabelsDlg : public wxDialog
{
public:
  enum ControlId
  {
    ID_UNIT = 1125,
    ID_PATTERN = 1130,
    ID_DECIMALS = 1131,
    ID_SHOW_UNIT = 1145,
  };

  explicit GvGenerateLabelsDlg(wxWindow* parent);

  // Assigned before ShowModal; labelled on OK.
  GvMapLegend m_Legend;

  // The OK button: false, and the dialog stays, when the decimals are
  // refused.
  bool Accept();

private:
  void Initialise();
  void OnShowUnit();

  GvLabelSettings m_Settings;
  wxTextCtrl* m_Decimals = nullptr;
  wxCheckBox* m_ShowUnit = nullptr;
  wxTextCtrl* m_Unit = nullptr;
  wxChoice* m_Pattern = nullptr;
};
