#include "viewer/ui/gvtoolbar.h"

#include <wx/sizer.h>

#include <algorithm>

GvToolBar::StateFunction GvToolBar::GetStateFunction(int section, int state)
{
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
  auto* container =
    new wxPanel(this, kPageContainerId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "RollupCtrl");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(container, 1, wxEXPAND);
  SetSizer(sizer);
  for (int section = 0; section < kSectionCount; ++section)
    InsertPage(section, 2);
  return true;
}

void GvToolBar::ShowPagesForLayerType(const std::string& typeName)
{
  static const std::pair<int, const char*> kLayerPages[] = {{SECTION_GRID_LAYER, "GvGridLayer"},
                                                            {SECTION_NETWORK_LAYER, "GvNetworkLayer"},
                                                            {SECTION_TIN_LAYER, "GvTINLayer"},
                                                            {SECTION_POLYGON_LAYER, "GvPolygonLayer"}};
  for (const auto& [section, name] : kLayerPages)
  {
    PageState& page = m_Pages[static_cast<std::size_t>(section)];
    if (!page.present)
      continue;
    page.enabled = typeName == name;
    if (!page.enabled)
      page.expanded = false;
  }
}

int GvToolBar::GetPageCount() const
{
  return static_cast<int>(
    std::count_if(m_Pages.begin(), m_Pages.end(), [](const PageState& page) { return page.present; }));
}

void GvToolBar::InsertPage(int section, int state)
{
  PageState& page = m_Pages[static_cast<std::size_t>(section)];
  if (!page.present)
    page = PageState{true, false, true};
  if (state == 1 && page.enabled)
    page.expanded = true;
  else if (state == 2 || state == 3)
  {
    if (page.enabled)
      page.expanded = false;
    if (state == 3)
      page.enabled = false;
  }
}

void GvToolBar::RemovePage(int section)
{
  m_Pages[static_cast<std::size_t>(section)] = PageState{};
}
