#pragma once
// The import dialog of the gross-emission document: the paths of its three
// per-version tables (point emissions, diffuse emissions and the explanatory
// variables of sources), each a field with a browse button that chooses an
// existing table. OK takes the three texts as typed.

#include <string>

#include "app/shell/importdatadialog.h"

class DorvikDoc;

class DorvikImportDataDialog : public QuaskoTablePathsDialog
{
public:
  static constexpr int kPointEmissionsEditId = 1028;
  static constexpr int kDiffuseEmissionsEditId = 1030;
  static constexpr int kSourceVariablesEditId = 1031;

  // Without a parent it stays above no window in particular.
  explicit DorvikImportDataDialog(wxWindow* parent = nullptr);

  // Read after OK.
  std::string GetPointEmissionsPath() const { return GetPath(kPointEmissionsEditId); }
  std::string GetDiffuseEmissionsPath() const { return GetPath(kDiffuseEmissionsEditId); }
  std::string GetSourceVariablesPath() const { return GetPath(kSourceVariablesEditId); }
};

// The import command of the sources frame on a gross-emission project: the
// dialog, then on OK the import of the tables whose path is not empty.
// False when cancelled.
bool RunDorvikImportData(wxWindow* parent, DorvikDoc& document);
