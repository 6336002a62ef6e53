#pragma once
// The two export dialogs of the water-model document.
//
// QuaskoExportLoadsDialog: the file of the emission-loads table (browsing
// proposes ".csv") and the region map it is split by. OK takes the typed
// name, with ".csv" appended when it holds no full stop anywhere, and the
// chosen region map: none for the first entry (the whole area).
//
// QuaskoExportFolderDialog: the folder the grids are exported to.

#include <string>

#include <wx/dialog.h>

class QuaskoDoc;
class QuaskoEditBrowseCtrl;
class QuaskoRegionMapDefinition;
class QuaskoRegionMapList;
class wxChoice;

class QuaskoExportLoadsDialog : public wxDialog
{
public:
  static constexpr int kFileEditId = 1066;
  static constexpr int kRegionComboId = 1096;

  // The document's region maps; the list must outlive the dialog.
  QuaskoExportLoadsDialog(wxWindow* parent, const QuaskoRegionMapList& regionMaps);

  // Set before ShowModal; read after OK.
  std::string fileName;
  // Read after OK; null for the whole area.
  QuaskoRegionMapDefinition* regionMap = nullptr;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

private:
  const QuaskoRegionMapList& m_RegionMaps;
  QuaskoEditBrowseCtrl* m_File = nullptr;
  wxChoice* m_Regions = nullptr;
};

class QuaskoExportFolderDialog : public wxDialog
{
public:
  static constexpr int kFolderEditId = 1066;

  explicit QuaskoExportFolderDialog(wxWindow* parent);

  // Read after OK.
  std::string folder;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

private:
  QuaskoEditBrowseCtrl* m_Folder = nullptr;
};

// The document's two export commands as the shell runs them: the dialog
// (the loads proposing emissionloads.csv in the current version's output
// folder), then, on OK, the export of the choice. False when cancelled or
// the export failed (after its message).
bool RunExportLoads(wxWindow* parent, QuaskoDoc& document);
bool RunExportFolder(wxWindow* parent, QuaskoDoc& document);
