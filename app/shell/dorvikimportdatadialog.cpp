/*
 * Asks for three table paths in a modal dialog and, only when it closes with OK, passes them to
 * the document, whose import result becomes the return value.
 */
#include "app/shell/dorvikimportdatadialog.h"

#include "project/dorvikdoc.h"
#include "resources/tulmorresource.h"

// The header's path getters look the fields up by these same ids.
DorvikImportDataDialog::DorvikImportDataDialog(wxWindow* parent)
    : QuaskoTablePathsDialog(parent, IDS_DORVIK_IMPORT_TITLE,
                             {{kPointEmissionsEditId, IDS_DORVIK_IMPORT_POINT_EMISSIONS},
                              {kDiffuseEmissionsEditId, IDS_DORVIK_IMPORT_DIFFUSE_EMISSIONS},
                              {kSourceVariablesEditId, IDS_DORVIK_IMPORT_SOURCE_VARIABLES}})
{
}

bool RunDorvikImportData(wxWindow* parent, DorvikDoc& document)
{
  DorvikImportDataDialog dialog(parent);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  return document.ImportData(dialog.GetPointEmissionsPath(), dialog.GetDiffuseEmissionsPath(),
                             dialog.GetSourceVariablesPath());
}
