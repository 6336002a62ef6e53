/*
 * Keeps a stored text beside each path field, and the toolkit's dialog transfers copy between the
 * two: stored text to field as the dialog opens, field to stored text on OK. The getters and
 * setters touch the stored texts alone, so the import can read its paths once the modal loop has
 * ended.
 */
#include "app/shell/importdatadialog.h"

#include "app/shell/dialoglayout.h"
#include "app/ui/editbrowsectrl.h"
#include "framework/base/resourcetext.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

QuaskoTablePathsDialog::QuaskoTablePathsDialog(wxWindow* parent, unsigned titleId, const std::vector<Field>& fields)
    : wxDialog(parent, wxID_ANY, ResourceText(titleId))
{
  const std::string filter = LoadResourceString(IDS_TABLE_FILE_FILTER);
  DialogFields layout(this);
  for (const Field& field : fields)
  {
    auto* edit = new QuaskoEditBrowseCtrl(this, field.controlId);
    edit->EnableFileBrowseButton(std::string(), filter);
    layout.Add(field.labelId, edit);
    m_Rows.push_back({field.controlId, edit, std::string()});
  }
  layout.Finish(wxOK | wxCANCEL, 420);
}

std::string QuaskoTablePathsDialog::GetPath(int controlId) const
{
  for (const Row& row : m_Rows)
    if (row.controlId == controlId)
      return row.path;
  return std::string();
}

void QuaskoTablePathsDialog::SetPath(int controlId, const std::string& path)
{
  // An open dialog won't show the new text until the next transfer to the window; an unknown id
  // changes nothing.
  for (Row& row : m_Rows)
    if (row.controlId == controlId)
      row.path = path;
}

bool QuaskoTablePathsDialog::TransferDataToWindow()
{
  for (Row& row : m_Rows)
    row.edit->SetPath(row.path);
  return true;
}

// Cancel skips this, so the rows keep their earlier texts.
bool QuaskoTablePathsDialog::TransferDataFromWindow()
{
  for (Row& row : m_Rows)
    row.path = row.edit->GetPath();
  return true;
}

QuaskoImportDataDialog::QuaskoImportDataDialog(wxWindow* parent)
    : QuaskoTablePathsDialog(
        parent, IDS_IMPORT_DATA_TITLE,
        {{kEmissionFactorsEditId, IDS_IMPORT_DATA_FACTORS}, {kVariableDefinitionsEditId, IDS_IMPORT_DATA_VARIABLES}})
{
}

bool RunImportData(wxWindow* parent, QuaskoDoc& document)
{
  QuaskoImportDataDialog dialog(parent);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  // Definitions go first, the reverse of the fields' order on screen; both are strings, so a swap
  // would still compile.
  return document.ImportData(dialog.GetVariableDefinitionsPath(), dialog.GetEmissionFactorsPath());
}
