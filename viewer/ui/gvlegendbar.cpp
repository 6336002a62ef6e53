/*
 * Fills a bar with the legends of its map window, through three child windows that start hidden: a
 * list for a single legend, a notebook, and a second list that moves between the notebook's pages.
 * RefreshBar collects the entries, hands them to the child windows and ends in LayOut, which
 * decides from the number of entries what is visible. A tab's index is also its index in
 * m_Entries, so the pages are rebuilt together with the entries. Create has to come first; until
 * then RefreshBar and LayOut return at once.
 */
#include "viewer/ui/gvlegendbar.h"

#include "framework/maps/gvmaplegend.h"
#include "framework/base/resourcemanager.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvlegendlistbox.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

bool GvLegendBar::Create(wxWindow* parent, wxWindowID id)
{
  if (!GvBarBase::Create(parent, id))
    return false;
  m_SingleList = new GvLegendListBox(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  m_Tabs = new wxNotebook(this, ID_TABS, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE);
  // The tab list moves onto the page of the chosen tab; it waits on the bar,
  // hidden, while there are no tabs.
  m_TabList = new GvLegendListBox(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  m_SingleList->Hide();
  m_Tabs->Hide();
  m_TabList->Hide();
  m_Tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &GvLegendBar::OnTabChanged, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOut(); });
  return true;
}

void GvLegendBar::RefreshBar()
{
  if (!m_Tabs)
    return;
  GvResourceHandleGuard guard;
  if (m_Window)
    m_Entries = CollectLegendBarEntries(m_Window->GetLayerCollection().GetLayers(), m_Window->GetSelectedLayer(),
                                        m_Window->GetLegendOfSelectedLayerOnly());
  else
    m_Entries.clear();

  const int count = static_cast<int>(m_Entries.size());
  if (count == 0)
  {
    m_SingleList->SetLegend(nullptr, nullptr, 0);
    m_SingleList->FillLabels();
    m_TabList->SetLegend(nullptr, nullptr, 0);
    m_TabList->FillLabels();
  }
  else if (count == 1)
  {
    const LegendBarEntry& entry = m_Entries.front();
    m_SingleList->SetLegend(entry.legend, entry.layer, entry.legendIndex);
    m_SingleList->FillLabels();
  }
  else
  {
    // Asked before the pages are deleted, since the notebook's selection is lost with them.
    const int kept = KeptLegendTab(m_Tabs->GetSelection(), count);
    // The notebook reports page changes while its pages are replaced: they
    // are not the user's.
    m_Rebuilding = true;
    // The pages go with their children: the tab list waits on the bar.
    m_TabList->Hide();
    if (wxSizer* old = m_TabList->GetContainingSizer())
      old->Detach(m_TabList);
    m_TabList->Reparent(this);
    m_Tabs->DeleteAllPages();
    for (const LegendBarEntry& entry : m_Entries)
    {
      // The page needs its sizer from the start: ShowTab adds the tab list to it without a check.
      auto* page = new wxPanel(m_Tabs);
      page->SetSizer(new wxBoxSizer(wxVERTICAL));
      m_Tabs->AddPage(page, wxString::FromUTF8(entry.legend->GetName()));
    }
    // ChangeSelection sends no page-changed event, so ShowTab is called by hand below.
    m_Tabs->ChangeSelection(kept);
    m_Rebuilding = false;
    ShowTab(kept);
  }
  LayOut();
}

void GvLegendBar::OnTabChanged(wxBookCtrlEvent& event)
{
  const int tab = event.GetSelection();
  // The selection can be -1 when no page is chosen, so both ends of the range are checked before
  // ShowTab indexes the entries.
  if (!m_Rebuilding && tab >= 0 && tab < static_cast<int>(m_Entries.size()) &&
      static_cast<std::size_t>(tab) < m_Tabs->GetPageCount())
    ShowTab(tab);
}

void GvLegendBar::ShowTab(int tab)
{
  const LegendBarEntry& entry = m_Entries[tab];
  wxWindow* page = m_Tabs->GetPage(tab);
  // After a rebuild the list's parent is the bar, so it moves even if the tab index is the old
  // one. The former sizer has to let go of the list first, or it would go on placing a window that
  // is no longer on its page.
  if (m_TabList->GetParent() != page)
  {
    if (wxSizer* old = m_TabList->GetContainingSizer())
      old->Detach(m_TabList);
    m_TabList->Reparent(page);
    page->GetSizer()->Add(m_TabList, 1, wxEXPAND);
  }
  m_TabList->SetLegend(entry.legend, entry.layer, entry.legendIndex);
  m_TabList->FillLabels();
  m_TabList->Show();
  page->Layout();
}

void GvLegendBar::LayOut()
{
  if (!m_Tabs)
    return;
  const wxSize client = GetClientSize();
  const std::size_t count = m_Entries.size();
  m_SingleList->Show(count == 1);
  m_Tabs->Show(count >= 2);
  if (count == 1)
    m_SingleList->SetSize(client);
  else if (count >= 2)
  {
    m_Tabs->SetSize(client);
    m_Tabs->Layout();
    if (wxWindow* page = m_Tabs->GetCurrentPage())
      page->Layout();
  }
}
