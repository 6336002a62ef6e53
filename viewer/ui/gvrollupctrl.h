#pragma once
// The container of a tools bar's pages: pages stacked one under the other,
// each under a title button that expands or collapses it. A disabled page
// is collapsed and its title does not open it. The container scrolls when
// the expanded pages do not fit, and can scroll a page into view.
//
// Pages are made as children of GetPageParent() and handed to InsertPage,
// which owns them from then on: RemovePage and the container's end destroy
// them.

#include <wx/scrolwin.h>

#include <string>
#include <vector>

class wxButton;
class wxWindow;

class GvRollupCtrl : public wxScrolledWindow
{
public:
  GvRollupCtrl(wxWindow* parent, wxWindowID id, const wxString& name);

  // The window that holds the titles and the pages: the parent to make a
  // page in. It scrolls as a whole inside the container.
  wxWindow* GetPageParent() const { return m_Canvas; }

  // Appends the page, collapsed and enabled, under a title; answers its
  // index (-1 for a null page).
  int InsertPage(const std::string& title, wxWindow* page);
  // Destroys the page at the index; the pages behind it move up.
  void RemovePage(int index);
  // Only an enabled page opens; any page closes.
  void ExpandPage(int index, bool expand);
  // Disabling also collapses.
  void EnablePage(int index, bool enable);
  void ScrollPageIntoView(int index);
  // Lays the titles and the expanded pages out again.
  void RecalcLayout();

  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  wxWindow* GetPage(int index) const;
  bool IsPageExpanded(int index) const;
  bool IsPageEnabled(int index) const;
  // The index of the page, -1 when the container does not hold it.
  int FindPage(const wxWindow* page) const;
  wxButton* GetTitleButton(int index) const;

private:
  struct Entry
  {
    wxButton* title = nullptr;
    wxWindow* page = nullptr;
    bool expanded = false;
    bool enabled = true;
  };
  bool Valid(int index) const { return index >= 0 && index < GetPageCount(); }
  void OnTitle(wxButton* title);

  wxWindow* m_Canvas = nullptr;
  std::vector<Entry> m_Pages;
};
