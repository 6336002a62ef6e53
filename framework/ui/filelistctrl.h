#pragma once
// The entries of a remote folder in a virtual report list: name, size, type
// and modified time, folders with the folder icon and files with the file
// icon (wxArtProvider). A click on a column header sorts by that column,
// ascending first and descending on the next click (FileListOrder), keeping
// the selected entry selected; the list starts by name ascending.

#include "framework/services/fileinfo.h"

#include <map>
#include <string>
#include <vector>

#include <wx/listctrl.h>

namespace ArdentaLib
{
class FtpConnection;
}

class CFileListCtrl : public wxListCtrl
{
public:
  CFileListCtrl(wxWindow* parent, wxWindowID id);

  // Whether a file is listed: true when its name holds filter; an empty
  // filter takes every file. Folders are always listed.
  virtual bool NameFilter(const ArdentaLib::FtpEntry& entry, const std::string& filter) const;

  // Lists the current remote folder of connection, through the name filter.
  // False when the server cannot list it: the list is then empty.
  bool Fill(ArdentaLib::FtpConnection& connection, const std::string& filter);
  void Empty();

  long GetEntryCount() const { return static_cast<long>(m_Entries.size()); }
  // Null for an item out of range.
  const CFileInfo* GetEntry(long item) const;
  // The selected entry; null when none is selected.
  const CFileInfo* GetSelectedEntry() const;

  ArdentaLib::FileListOrder GetOrder() const { return m_Order; }
  // Sorts as a click on the header of column does.
  void SortByColumn(int column);

protected:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;

private:
  void OnColumnClick(wxListEvent& event);
  // The type text of an entry, with the type name that the system's MIME
  // database gives a file's extension.
  std::string TypeText(const std::string& name, bool folder);
  void Sort();

  std::vector<CFileInfo> m_Entries;
  ArdentaLib::FileListOrder m_Order = ArdentaLib::FileListOrder::NameUp;
  // Type names by extension, looked up once each.
  std::map<std::string, std::string> m_TypeNames;
};
