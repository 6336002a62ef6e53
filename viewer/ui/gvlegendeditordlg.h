#pragma once
// The dialog in which the user edits one legend of a map layer as a table:
// one row per class with its colour (or line width), its label and its
// value (categoric) or its lower and upper bound (numeric). The user changes
// the class count and the kind, derives one class per integer data value,
// generates bounds, labels and colours, and imports the classes of another
// legend file. The dialog edits a copy; after wxID_OK the caller takes the
// working legend (RunGvLegendEditor does the whole round).
//
// The table is virtual: a legend of a million classes opens at once, and
// only the rows on screen are ever made into text.

#include "viewer/legendclasstable.h"

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <unordered_map>

class GvLayer;
class GvLegendDataAnalyser;
class GvLegendDataProvider;
class GvLegendClassGrid;
class GvLegendClassGridTable;
class wxButton;
class wxChoice;
class wxGrid;
class wxGridEvent;
class wxSpinButton;
class wxTextCtrl;

class GvLegendEditorDlg : public wxDialog
{
public:
  enum ControlId
  {
    ID_TABLE = 1026,
    ID_GENERATE_BOUNDS = 1114,
    ID_IMPORT = 1115,
    ID_COUNT = 1117,
    ID_COUNT_SPIN = 1118,
    ID_KIND = 1119,
    ID_FILE_NAME = 1120,
    ID_FROM_DATA = 1121,
    ID_GENERATE_COLOURS = 1122,
    ID_GENERATE_LABELS = 1123,
  };

  explicit GvLegendEditorDlg(const GvMapLegend& legend, wxWindow* parent = nullptr);
  ~GvLegendEditorDlg() override;

  // Takes the provider of the layer's data (moved out of provider) unless it
  // holds no values, in which case the caller keeps it; answers whether it
  // was taken. The data are analysed only when a button needs them (one
  // class per value, generate bounds): sampling a grid of a hundred million
  // cells takes seconds, and most edits never need it.
  bool SetDataProvider(std::unique_ptr<GvLegendDataProvider>& provider);

  // The legend being edited; after wxID_OK the edited one.
  const GvMapLegend& GetWorkingLegend() const { return m_Classes.GetWorkingLegend(); }
  // Hands the working legend over; the dialog shows no classes afterwards.
  GvMapLegend TakeWorkingLegend();
  const GvLegendClassTable& GetClasses() const { return m_Classes; }
  wxGrid* GetGrid() const;

  // What the controls do, also for tests.
  // A count typed into the count field; false when it was refused.
  bool ReadCount();
  // A step of the spin buttons: below 0 one class less, else one more.
  void StepCount(int step);
  void SetKind(GvMapLegend::GvLegendType kind);
  void SetClassesFromData();
  void GenerateBounds();
  void GenerateLabels();
  void GenerateColors();
  void ImportLegendFile();
  // The OK button; false while the dialog stays open.
  bool Accept();

  // Rebuilds the table after a change of count, kind or values.
  void RefreshTable();

private:
  // The analyser of the data, made on first use; null without data.
  GvLegendDataAnalyser* Analyser();
  void UpdateControls();
  void FitColumns();
  void ShowCount();
  void OnCellChanging(wxGridEvent& event);
  void OnCellChanged(wxGridEvent& event);

  GvLegendClassTable m_Classes;
  std::unique_ptr<GvLegendDataProvider> m_Provider;
  std::unique_ptr<GvLegendDataAnalyser> m_Analyser;

  wxTextCtrl* m_FileName = nullptr;
  wxChoice* m_Kind = nullptr;
  wxTextCtrl* m_Count = nullptr;
  wxSpinButton* m_Spin = nullptr;
  wxButton* m_FromData = nullptr;
  GvLegendClassGrid* m_Grid = nullptr;
  GvLegendClassGridTable* m_Table = nullptr;
  wxButton* m_GenerateColours = nullptr;
  wxButton* m_GenerateLabels = nullptr;
  wxButton* m_GenerateBounds = nullptr;
  wxButton* m_OK = nullptr;
  // The widths of texts measured for the columns, in the cell font: the
  // columns are fitted at every size event, and measuring a text takes
  // longer than the rest of the fitting together.
  std::unordered_map<std::string, int> m_TextWidths;
};

// Runs the editor on a layer's legend: the layer viewer's resources for the
// time of the dialog, the layer's data for that legend when it has any;
// on OK the edited legend replaces the layer's (its observers stay, the
// selected class stays while the classes still hold it, else the first),
// is written to its file, and every observer hears of it. Cancel changes
// nothing.
void RunGvLegendEditor(GvMapLegend& legend, GvLayer* layer, int legendIndex);

// Makes RunGvLegendEditor the legend editor of the program's map windows
// (viewer/ui/legendeditorrunner.h).
void InstallLegendEditor();
