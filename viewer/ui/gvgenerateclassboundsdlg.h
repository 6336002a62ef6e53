#pragma once
// The dialog that computes the class bounds of a numeric legend by one of
// nine methods over the layer's data, in ascending or descending order, over
// the data's range or one the user types, and shows how well the classes
// fit the data. The legend editor assigns the legend and its analyser
// before ShowModal and reads the bounds of the legend after wxID_OK.

#include "framework/maps/gvmaplegend.h"
#include "viewer/legenddataanalyser.h"
#include "viewer/legenddataprovider.h"
#include "viewer/legendgenerators.h"

#include <wx/dialog.h>

#include <memory>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class GvGenerateClassBoundsDlg : public wxDialog
{
public:
  enum ControlId
  {
    ID_ORDER = 1132,
    ID_DATA_RANGE = 1133,
    ID_MINIMUM = 1135,
    ID_MAXIMUM = 1136,
    ID_METHOD = 1138,
    ID_BEST_METHOD = 1139,
    ID_FIT = 1140,
  };

  explicit GvGenerateClassBoundsDlg(wxWindow* parent);

  // Assigned before ShowModal; holds the bounds of the last applied method.
  GvMapLegend m_Legend;
  // The analyser of the layer's data, not owned; null: no data.
  GvLegendDataAnalyser* m_Analyser = nullptr;

  // What the controls' handlers do, also for tests.
  void OnDataRange();
  void OnOrderChanged();
  // Reads a bound edit after it lost the focus.
  void OnBoundEdited(int id);
  void ApplyStep();
  void FindBestMethod();

private:
  void Initialise();
  bool ReadControls();
  void ShowValues();
  bool Apply(int method);
  void OnOK();

  GvEmptyDataProvider m_EmptyProvider;
  GvLegendDataAnalyser m_OwnAnalyser{m_EmptyProvider};
  std::unique_ptr<GvClassBoundsGenerator> m_Generator;
  GvClassBoundsSettings m_Settings;
  // The interval of the last applied method.
  double m_AppliedMinimum = 0;
  double m_AppliedMaximum = 0;

  wxChoice* m_Order = nullptr;
  wxCheckBox* m_DataRange = nullptr;
  wxTextCtrl* m_Minimum = nullptr;
  wxTextCtrl* m_Maximum = nullptr;
  wxChoice* m_Method = nullptr;
  wxButton* m_BestMethod = nullptr;
  wxTextCtrl* m_Fit = nullptr;
};
