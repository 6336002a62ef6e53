/*
 * Keeps the tools bar's pages in step with the roll-up container that shows and owns them. The
 * section number is the key throughout: it picks the row of state functions, the page class, the
 * title string and the slot in m_Entries. The state functions end in InsertPage or RemovePage,
 * which change the slot and the container together. Container indexes shift when a page goes, so
 * they are looked up through IndexOf for each operation and not stored. Create has to make the
 * container first; until then inserts do nothing and queries answer an absent page.
 */
#include "viewer/ui/gvtoolbar.h"

#include "framework/base/resourcemanager.h"
#include "resources/lvresource.h"
#include "viewer/toolspagerules.h"
#include "viewer/ui/gvrollupctrl.h"
#include "viewer/ui/gvtoolspages.h"

#include <wx/sizer.h>

#include <algorithm>

GvToolBar::StateFunction GvToolBar::GetStateFunction(int section, int state)
{
  // Rows follow the Section numbers and columns the state, so kTable[1][3] is
  // InsertGridLayerPageDisabled. A row out of place would drive another section's page.
  static const StateFunction kTable[kSectionCount][4] = {
    {&GvToolBar::RemoveZoomPage, &GvToolBar::InsertZoomPageExpanded, &GvToolBar::InsertZoomPageCollapsed,
     &GvToolBar::InsertZoomPageDisabled},
    {&GvToolBar::RemoveGridLayerPage, &GvToolBar::InsertGridLayerPageExpanded, &GvToolBar::InsertGridLayerPageCollapsed,
     &GvToolBar::InsertGridLayerPageDisabled},
    {&GvToolBar::RemoveNetworkLayerPage, &GvToolBar::InsertNetworkLayerPageExpanded,
     &GvToolBar::InsertNetworkLayerPageCollapsed, &GvToolBar::InsertNetworkLayerPageDisabled},
    {&GvToolBar::RemoveTINLayerPage, &GvToolBar::InsertTINLayerPageExpanded, &GvToolBar::InsertTINLayerPageCollapsed,
     &GvToolBar::InsertTINLayerPageDisabled},
    {&GvToolBar::RemovePolygonLayerPage, &GvToolBar::InsertPolygonLayerPageExpanded,
     &GvToolBar::InsertPolygonLayerPageCollapsed, &GvToolBar::InsertPolygonLayerPageDisabled},
    {&GvToolBar::RemoveCommandsPage, &GvToolBar::InsertCommandsPageExpanded, &GvToolBar::InsertCommandsPageCollapsed,
     &GvToolBar::InsertCommandsPageDisabled},
    {&GvToolBar::RemoveFileExplorerPage, &GvToolBar::InsertFileExplorerPageExpanded,
     &GvToolBar::InsertFileExplorerPageCollapsed, &GvToolBar::InsertFileExplorerPageDisabled},
    {&GvToolBar::RemovePrintPage, &GvToolBar::InsertPrintPageExpanded, &GvToolBar::InsertPrintPageCollapsed,
     &GvToolBar::InsertPrintPageDisabled},
    {&GvToolBar::RemoveAnimationPage, &GvToolBar::InsertAnimationPageExpanded, &GvToolBar::InsertAnimationPageCollapsed,
     &GvToolBar::InsertAnimationPageDisabled},
  };
  if (section < 0 || section >= kSectionCount || state < 0 || state > 3)
    return nullptr;
  return kTable[section][state];
}

bool GvToolBar::Create(wxWindow* parent, wxWindowID id)
{
  if (!GvBarBase::Create(parent, id))
    return false;
  m_Rollup = new GvRollupCtrl(this, kPageContainerId, "RollupCtrl");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_Rollup, 1, wxEXPAND);
  SetSizer(sizer);
  // The container appends, so at first the pages stand in section order. One that is removed and
  // inserted again comes last.
  for (int section = 0; section < kSectionCount; ++section)
    InsertPage(section, 2);
  return true;
}

void GvToolBar::RefreshBar()
{
  static const int kOrder[] = {SECTION_COMMANDS,  SECTION_NETWORK_LAYER, SECTION_GRID_LAYER,
                               SECTION_ZOOM,      SECTION_FILE_EXPLORER, SECTION_PRINT,
                               SECTION_TIN_LAYER, SECTION_POLYGON_LAYER, SECTION_ANIMATION};
  for (int section : kOrder)
    if (GvToolsDlgBase* page = m_Entries[static_cast<std::size_t>(section)])
      page->UpdatePage();
  Refresh();
}

void GvToolBar::ShowPagesForLayerType(const std::string& typeName)
{
  // A type name that belongs to none of these four sections leaves all four layer pages disabled
  // and collapsed. The enabled page keeps the expansion it had.
  for (int section : {SECTION_GRID_LAYER, SECTION_NETWORK_LAYER, SECTION_TIN_LAYER, SECTION_POLYGON_LAYER})
  {
    const int index = IndexOf(section);
    if (index < 0)
      continue;
    const bool enable = GvToolsPages::LayerPageOfType(typeName) == section;
    m_Rollup->EnablePage(index, enable);
    if (!enable)
      m_Rollup->ExpandPage(index, false);
  }
  m_Rollup->RecalcLayout();
}

// An absent page has a null slot, which the container never holds, so the answer is -1. The
// section itself is not checked here and must be 0 to 8.
int GvToolBar::IndexOf(int section) const
{
  return m_Rollup ? m_Rollup->FindPage(m_Entries[static_cast<std::size_t>(section)]) : -1;
}

GvToolBar::PageState GvToolBar::GetPage(int section) const
{
  const int index = IndexOf(section);
  if (index < 0)
    return PageState{};
  return PageState{true, m_Rollup->IsPageExpanded(index), m_Rollup->IsPageEnabled(index)};
}

int GvToolBar::GetPageCount() const
{
  return m_Rollup ? m_Rollup->GetPageCount() : 0;
}

namespace
{
GvToolsDlgBase* MakePage(int section, wxWindow* container)
{
  switch (section)
  {
  case GvToolBar::SECTION_ZOOM:
    return new GvToolsZoomDlg(container);
  case GvToolBar::SECTION_GRID_LAYER:
    return new GvToolsGridLayerDlg(container);
  case GvToolBar::SECTION_NETWORK_LAYER:
    return new GvToolsNetworkLayerDlg(container);
  case GvToolBar::SECTION_TIN_LAYER:
    return new GvToolsTINLayerDlg(container);
  case GvToolBar::SECTION_POLYGON_LAYER:
    return new GvToolsPolygonLayerDlg(container);
  case GvToolBar::SECTION_COMMANDS:
    return new GvToolsCommandsDlg(container);
  case GvToolBar::SECTION_FILE_EXPLORER:
    return new GvToolsFileExplorerDlg(container);
  case GvToolBar::SECTION_PRINT:
    return new GvToolsPrintDlg(container);
  default:
    return new GvToolsAnimationDlg(container);
  }
}

// Indexed by section number, so the order must match the Section enumeration.
const unsigned kTitles[GvToolBar::kSectionCount] = {
  IDS_LV_TOOLS_ZOOM_TITLE,          IDS_LV_TOOLS_GRID_LAYER_TITLE,    IDS_LV_TOOLS_NETWORK_LAYER_TITLE,
  IDS_LV_TOOLS_TIN_LAYER_TITLE,     IDS_LV_TOOLS_POLYGON_LAYER_TITLE, IDS_LV_TOOLS_COMMANDS_TITLE,
  IDS_LV_TOOLS_FILE_EXPLORER_TITLE, IDS_LV_TOOLS_PRINT_TITLE,         IDS_LV_TOOLS_ANIMATION_TITLE};
} // namespace

void GvToolBar::InsertPage(int section, int state)
{
  if (!m_Rollup)
    return;
  GvResourceHandleGuard resources;
  GvToolsDlgBase*& entry = m_Entries[static_cast<std::size_t>(section)];
  if (!entry)
  {
    const std::string title = resources.GetManager().GetString(kTitles[section]);
    GvToolsDlgBase* page = MakePage(section, m_Rollup->GetPageParent());
    if (m_Rollup->InsertPage(title, page) < 0)
    {
      // The refused page is already a child of the container's canvas, so it is destroyed here.
      // The slot stays null and a later insert tries again.
      page->Destroy();
      return;
    }
    entry = page;
  }
  const int index = IndexOf(section);
  if (index < 0)
    return;
  // State 1 does not enable: a page disabled earlier stays closed, as only an enabled page opens.
  // The layout comes before the scrolling because it gives the opened page its place.
  if (state == 1)
  {
    m_Rollup->ExpandPage(index, true);
    m_Rollup->RecalcLayout();
    m_Rollup->ScrollPageIntoView(index);
    return;
  }
  if (state == 2 || state == 3)
    m_Rollup->ExpandPage(index, false);
  if (state == 3)
    m_Rollup->EnablePage(index, false);
  m_Rollup->RecalcLayout();
}

void GvToolBar::RemovePage(int section)
{
  const int index = IndexOf(section);
  if (index < 0)
    return;
  // The index is found through the slot's pointer, so it is taken before the slot is cleared.
  // Clearing the slot keeps m_Entries from pointing at the page the container destroys next.
  m_Entries[static_cast<std::size_t>(section)] = nullptr;
  m_Rollup->RemovePage(index);
}
