#pragma once
// The bar of a map window that shows legends: those of the selected layer,
// or of every visible layer when the window says so, leaving out the ones a
// layer hides from the bar. One legend fills the bar as a legend list; two
// or more get a tab each, labelled with the legend's name, and one legend
// list shows the chosen tab's legend.

#include "viewer/legenddisplay.h"
#include "viewer/ui/gvbarbase.h"

#include <vector>

class GvLegendListBox;
class wxBookCtrlEvent;
class wxNotebook;

class GvLegendBar : public GvBarBase
{
public:
  enum
  {
    ID_TABS = 5135,
    ID_LIST = 123,
  };

  GvLegendBar() = default;
  bool Create(wxWindow* parent, wxWindowID id);

  // Collects the legends anew from the window, keeps the chosen tab while
  // there are enough of them, and shows them.
  void RefreshBar() override;

  const std::vector<LegendBarEntry>& GetEntries() const { return m_Entries; }
  wxNotebook* GetTabs() const { return m_Tabs; }
  // The list shown for a single legend, and the one shown under the tabs.
  GvLegendListBox* GetSingleList() const { return m_SingleList; }
  GvLegendListBox* GetTabList() const { return m_TabList; }

private:
  void OnTabChanged(wxBookCtrlEvent& event);
  // Puts the tab list on the chosen tab's page and shows that tab's legend.
  void ShowTab(int tab);
  // Shows the single list, or the tabs, or nothing, as the entries ask.
  void LayOut();

  wxNotebook* m_Tabs = nullptr;
  GvLegendListBox* m_SingleList = nullptr;
  GvLegendListBox* m_TabList = nullptr;
  std::vector<LegendBarEntry> m_Entries;
  bool m_Rebuilding = false;
};
