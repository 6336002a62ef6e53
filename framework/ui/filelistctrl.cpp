/*
 * Keeps a filtered, sorted copy of a remote folder's listing and serves it to a virtual list
 * control, which stores no rows itself but asks OnGetItemText and OnGetItemImage for what it
 * draws. An item number is the index into m_Entries, so a change of that vector needs a matching
 * item count or a repaint. Fill replaces the copy, while a header click reorders it in place and
 * moves the selection along.
 */
#include "framework/ui/filelistctrl.h"

#include "framework/services/ftpconnection.h"

#include <algorithm>
#include <memory>

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/mimetype.h>

namespace
{
// Positions in the image list; they must match the order in which the constructor adds the icons.
constexpr int kFolderIcon = 0;
constexpr int kFileIcon = 1;

wxBitmap SmallIcon(const wxArtID& id)
{
  const wxSize size(16, 16);
  wxBitmap bitmap = wxArtProvider::GetBitmap(id, wxART_LIST, size);
  if (!bitmap.IsOk() || bitmap.GetSize() != size)
  {
    // An empty picture keeps the list's icon column when the theme has none.
    wxImage empty(size);
    empty.InitAlpha();
    std::fill(empty.GetAlpha(), empty.GetAlpha() + size.x * size.y, 0);
    bitmap = wxBitmap(empty);
  }
  return bitmap;
}
} // namespace

CFileListCtrl::CFileListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL)
{
  InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 120);
  InsertColumn(1, "Size", wxLIST_FORMAT_RIGHT, 80);
  InsertColumn(2, "Type", wxLIST_FORMAT_LEFT, 120);
  InsertColumn(3, "Modified", wxLIST_FORMAT_LEFT, 120);
  auto* icons = new wxImageList(16, 16, true, 2);
  icons->Add(SmallIcon(wxART_FOLDER));
  icons->Add(SmallIcon(wxART_NORMAL_FILE));
  // Assigning, unlike SetImageList, makes the control the owner that deletes the list.
  AssignImageList(icons, wxIMAGE_LIST_SMALL);
  Bind(wxEVT_LIST_COL_CLICK, &CFileListCtrl::OnColumnClick, this);
}

bool CFileListCtrl::NameFilter(const ArdentaLib::FtpEntry& entry, const std::string& filter) const
{
  // A plain, case-sensitive substring test without wildcards: "txt" finds "a.txt" but not "A.TXT".
  return filter.empty() || entry.name.find(filter) != std::string::npos;
}

void CFileListCtrl::Empty()
{
  m_Entries.clear();
  SetItemCount(0);
  Refresh();
}

bool CFileListCtrl::Fill(ArdentaLib::FtpConnection& connection, const std::string& filter)
{
  // Emptied before the server is asked, so a failed listing cannot leave the previous folder's
  // rows on show.
  Empty();
  std::vector<ArdentaLib::FtpEntry> entries;
  if (!connection.List("", entries))
    return false;
  for (const ArdentaLib::FtpEntry& entry : entries)
    if (entry.isFolder || NameFilter(entry, filter))
      m_Entries.emplace_back(entry, connection.GetUrl(entry.name), TypeText(entry.name, entry.isFolder));
  ArdentaLib::SortFileList(m_Entries, m_Order);
  SetItemCount(GetEntryCount());
  Refresh();
  return true;
}

// The pointer goes into m_Entries and holds only until the next Fill, Empty or sort.
const CFileInfo* CFileListCtrl::GetEntry(long item) const
{
  return item >= 0 && item < GetEntryCount() ? &m_Entries[static_cast<size_t>(item)] : nullptr;
}

const CFileInfo* CFileListCtrl::GetSelectedEntry() const
{
  // Without a selection GetNextItem gives -1, which GetEntry turns into null.
  return GetEntry(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CFileListCtrl::SortByColumn(int column)
{
  m_Order = ArdentaLib::OrderAfterHeaderClick(m_Order, column);
  Sort();
}

void CFileListCtrl::OnColumnClick(wxListEvent& event)
{
  SortByColumn(event.GetColumn());
}

void CFileListCtrl::Sort()
{
  // The selection stays with its entry, wherever the entry goes.
  const CFileInfo* selected = GetSelectedEntry();
  // Copied because the sort moves other entries into the place that selected points to; afterwards
  // the pointer serves only as a flag.
  const std::string selectedName = selected ? selected->name : std::string();
  const long before = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  ArdentaLib::SortFileList(m_Entries, m_Order);
  if (selected)
  {
    // The control remembers selection by row number, not by entry. If the selected entry moves
    // from row 2 to row 5, row 2 must be cleared and row 5 set.
    SetItemState(before, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    for (long item = 0; item < GetEntryCount(); ++item)
      if (m_Entries[static_cast<size_t>(item)].name == selectedName)
      {
        SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(item);
        break;
      }
  }
  Refresh();
}

wxString CFileListCtrl::OnGetItemText(long item, long column) const
{
  const CFileInfo* entry = GetEntry(item);
  if (!entry)
    return wxString();
  switch (column)
  {
  case 0:
    return wxString::FromUTF8(entry->name);
  case 1:
    return wxString::FromUTF8(ArdentaLib::FileSizeText(*entry));
  case 2:
    return wxString::FromUTF8(entry->typeText);
  case 3:
    return wxString::FromUTF8(ArdentaLib::FileTimeText(*entry));
  default:
    return wxString();
  }
}

int CFileListCtrl::OnGetItemImage(long item) const
{
  const CFileInfo* entry = GetEntry(item);
  return entry && entry->isDirectory ? kFolderIcon : kFileIcon;
}

std::string CFileListCtrl::TypeText(const std::string& name, bool folder)
{
  std::string systemName;
  const size_t point = name.rfind('.');
  // "a.tar.gz" gives "gz", while "name" and "name." count as having no extension.
  if (!folder && point != std::string::npos && point + 1 < name.size())
  {
    const std::string extension = name.substr(point + 1);
    const auto known = m_TypeNames.find(extension);
    if (known != m_TypeNames.end())
      systemName = known->second;
    else
    {
      const std::unique_ptr<wxFileType> type(
        wxTheMimeTypesManager->GetFileTypeFromExtension(wxString::FromUTF8(extension)));
      wxString description;
      if (type && type->GetDescription(&description))
        systemName = description.utf8_string();
      // An extension without a description is stored too, as an empty name, so it is not looked up
      // again.
      m_TypeNames.emplace(extension, systemName);
    }
  }
  return ArdentaLib::FileTypeText(name, folder, systemName);
}
