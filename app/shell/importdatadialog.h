#pragma once
// Dialogs that ask for the paths of tables to import: one path field per
// table, each with a browse button that chooses an existing file under the
// table filter (language text 20593). OK takes every field's text as typed.
//
// QuaskoTablePathsDialog is the common part; QuaskoImportDataDialog asks the
// water-model document's two tables (emission factors and explanatory-
// variable definitions). Another document's import dialog derives from the
// base with its own fields.

#include <string>
#include <vector>

#include <wx/dialog.h>

class QuaskoDoc;
class QuaskoEditBrowseCtrl;

class QuaskoTablePathsDialog : public wxDialog
{
public:
  // One table: the field's control id and the number of its label text.
  struct Field
  {
    int controlId;
    unsigned labelId;
  };

  QuaskoTablePathsDialog(wxWindow* parent, unsigned titleId, const std::vector<Field>& fields);

  // The text of the field with that control id (empty for none): what was
  // set before ShowModal, and after OK what the user left in it.
  std::string GetPath(int controlId) const;
  void SetPath(int controlId, const std::string& path);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

private:
  struct Row
  {
    int controlId;
    QuaskoEditBrowseCtrl* edit;
    std::string path;
  };
  std::vector<Row> m_Rows;
};

class QuaskoImportDataDialog : public QuaskoTablePathsDialog
{
public:
  static constexpr int kEmissionFactorsEditId = 1059;
  static constexpr int kVariableDefinitionsEditId = 1060;

  explicit QuaskoImportDataDialog(wxWindow* parent);

  // Read after OK.
  std::string GetEmissionFactorsPath() const { return GetPath(kEmissionFactorsEditId); }
  std::string GetVariableDefinitionsPath() const { return GetPath(kVariableDefinitionsEditId); }
};

// The water-model document's table import as the sources frame runs it: the
// dialog, then on OK the explanatory-variable definitions and the emission
// factors (nothing at all when either path is empty). False when cancelled
// or nothing was imported.
bool RunImportData(wxWindow* parent, QuaskoDoc& document);
