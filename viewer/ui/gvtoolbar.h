#pragma once
// The tools-pages bar of a map window. It holds one page per section in a
// page container (child window 123): 0 zoom, 1 grid layer, 2 network layer,
// 3 TIN layer, 4 polygon layer, 5 commands, 6 file explorer, 7 print,
// 8 animation. Which pages exist, and whether each is expanded, collapsed
// or disabled, is driven by the window through its state table, whose
// entries are the bar's page state functions: per section, state 0 removes
// the page, 1 inserts it (when missing) and expands it, 2 inserts and
// collapses it, 3 inserts, collapses and disables it.
//
// The pages (gvtoolspages.h) live in a roll-up container (gvrollupctrl.h),
// which owns them.

#include "viewer/ui/gvbarbase.h"

#include <array>
#include <string>

class GvRollupCtrl;
class GvToolsDlgBase;

class GvToolBar : public GvBarBase
{
public:
  static constexpr int kSectionCount = 9;
  enum Section
  {
    SECTION_ZOOM = 0,
    SECTION_GRID_LAYER = 1,
    SECTION_NETWORK_LAYER = 2,
    SECTION_TIN_LAYER = 3,
    SECTION_POLYGON_LAYER = 4,
    SECTION_COMMANDS = 5,
    SECTION_FILE_EXPLORER = 6,
    SECTION_PRINT = 7,
    SECTION_ANIMATION = 8,
  };
  // The child window that holds the pages.
  static constexpr int kPageContainerId = 123;

  struct PageState
  {
    bool present = false;
    bool expanded = false;
    bool enabled = true;
  };

  using StateFunction = void (GvToolBar::*)();
  // The state function of a section and state; null for a state other than
  // 0 to 3 or a section other than 0 to 8.
  static StateFunction GetStateFunction(int section, int state);

  // Makes the bar with its page container and all nine pages, collapsed.
  bool Create(wxWindow* parent, wxWindowID id);

  // Every page present reloads its controls, in the order commands,
  // network, grid, zoom, file explorer, print, TIN, polygon, animation.
  void RefreshBar() override;
  // The page of the layer type ("GvGridLayer", "GvNetworkLayer",
  // "GvTINLayer", "GvPolygonLayer") is enabled, not expanded; the other
  // layer pages are disabled and collapsed. Pages that are missing stay so.
  void ShowPagesForLayerType(const std::string& typeName);

  PageState GetPage(int section) const;
  // The section's page; null while it is absent.
  GvToolsDlgBase* GetPageWindow(int section) const { return m_Entries.at(static_cast<std::size_t>(section)); }
  GvRollupCtrl* GetRollupCtrl() const { return m_Rollup; }
  // The number of pages present.
  int GetPageCount() const;

#define GV_TOOLBAR_SECTION(Name, section)                                                                              \
  void Remove##Name##Page()                                                                                            \
  {                                                                                                                    \
    RemovePage(section);                                                                                               \
  }                                                                                                                    \
  void Insert##Name##PageExpanded()                                                                                    \
  {                                                                                                                    \
    InsertPage(section, 1);                                                                                            \
  }                                                                                                                    \
  void Insert##Name##PageCollapsed()                                                                                   \
  {                                                                                                                    \
    InsertPage(section, 2);                                                                                            \
  }                                                                                                                    \
  void Insert##Name##PageDisabled()                                                                                    \
  {                                                                                                                    \
    InsertPage(section, 3);                                                                                            \
  }
  GV_TOOLBAR_SECTION(Zoom, SECTION_ZOOM)
  GV_TOOLBAR_SECTION(GridLayer, SECTION_GRID_LAYER)
  GV_TOOLBAR_SECTION(NetworkLayer, SECTION_NETWORK_LAYER)
  GV_TOOLBAR_SECTION(TINLayer, SECTION_TIN_LAYER)
  GV_TOOLBAR_SECTION(PolygonLayer, SECTION_POLYGON_LAYER)
  GV_TOOLBAR_SECTION(Commands, SECTION_COMMANDS)
  GV_TOOLBAR_SECTION(FileExplorer, SECTION_FILE_EXPLORER)
  GV_TOOLBAR_SECTION(Print, SECTION_PRINT)
  GV_TOOLBAR_SECTION(Animation, SECTION_ANIMATION)
#undef GV_TOOLBAR_SECTION

private:
  void InsertPage(int section, int state);
  void RemovePage(int section);

  int IndexOf(int section) const;

  GvRollupCtrl* m_Rollup = nullptr;
  std::array<GvToolsDlgBase*, kSectionCount> m_Entries{};
};
