/*
 * Fills the two export dialogs from their public fields, reads the controls back into those fields
 * and passes the result to the document. The wxWidgets dialog machinery drives the exchange:
 * TransferDataToWindow runs as a dialog is initialised for showing, TransferDataFromWindow when OK
 * is pressed. The Run functions therefore set inputs before ShowModal and read results only after
 * wxID_OK, while the dialog object is still on the stack.
 */
#include "app/shell/exportdialogs.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/core/dialogrules.h"
#include "app/docview/toolbarcombos.h"
#include "app/shell/dialoglayout.h"
#include "app/ui/editbrowsectrl.h"
#include "framework/base/resourcetext.h"
#include "project/mapdefinitions.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

QuaskoExportLoadsDialog::QuaskoExportLoadsDialog(wxWindow* parent, const QuaskoRegionMapList& regionMaps)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_EXPORT_LOADS_TITLE)),
      m_RegionMaps(regionMaps)
{
  m_File = new QuaskoEditBrowseCtrl(this, kFileEditId);
  m_File->EnableFileBrowseButton("csv", LoadResourceString(IDS_TABLE_FILE_FILTER), true);
  m_Regions = new wxChoice(this, kRegionComboId);
  DialogFields fields(this);
  fields.Add(IDS_EXPORT_LOADS_FILE, m_File);
  fields.Add(IDS_EXPORT_LOADS_REGION_MAP, m_Regions);
  fields.Finish(wxOK | wxCANCEL, 420);
}

bool QuaskoExportLoadsDialog::TransferDataToWindow()
{
  m_File->SetPath(fileName);
  m_Regions->Clear();
  // The region map travels as untyped client data, which the control does not own; entry 0 carries
  // null, so choosing it leaves regionMap null. The cast picks the void* overload, since a bare
  // nullptr would fit the wxClientData* one as well.
  m_Regions->Append(ResourceText(kWholeAreaTextId), static_cast<void*>(nullptr));
  for (std::size_t i = 0; i < m_RegionMaps.Size(); ++i)
  {
    QuaskoRegionMapDefinition* definition = m_RegionMaps.At(i);
    m_Regions->Append(wxString::FromUTF8(definition->GetName()), static_cast<void*>(definition));
  }
  m_Regions->SetSelection(0);
  return true;
}

bool QuaskoExportLoadsDialog::TransferDataFromWindow()
{
  fileName = WithCsvExtensionWhenBare(m_File->GetPath());
  const int selected = m_Regions->GetSelection();
  // Entry 0 and no selection both end as null. With two maps in the list, entry 2 gives back the
  // pointer that came from m_RegionMaps.At(1).
  regionMap =
    selected == wxNOT_FOUND ? nullptr : static_cast<QuaskoRegionMapDefinition*>(m_Regions->GetClientData(selected));
  return true;
}

QuaskoExportFolderDialog::QuaskoExportFolderDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_EXPORT_FOLDER_TITLE))
{
  m_Folder = new QuaskoEditBrowseCtrl(this, kFolderEditId);
  m_Folder->EnableFolderBrowseButton();
  DialogFields fields(this);
  fields.Add(IDS_EXPORT_FOLDER_FOLDER, m_Folder);
  fields.Finish(wxOK | wxCANCEL, 420);
}

bool QuaskoExportFolderDialog::TransferDataToWindow()
{
  m_Folder->SetPath(folder);
  return true;
}

bool QuaskoExportFolderDialog::TransferDataFromWindow()
{
  folder = m_Folder->GetPath();
  return true;
}

bool RunExportLoads(wxWindow* parent, QuaskoDoc& document)
{
  QuaskoExportLoadsDialog dialog(parent, document.GetRegionMaps());
  dialog.fileName = document.DefaultEmissionLoadsFileText();
  if (dialog.ShowModal() != wxID_OK)
    return false;
  return document.OnExportLoads(dialog.fileName, dialog.regionMap);
}

bool RunExportFolder(wxWindow* parent, QuaskoDoc& document)
{
  QuaskoExportFolderDialog dialog(parent);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  return document.OnExportFolder(dialog.folder);
}
