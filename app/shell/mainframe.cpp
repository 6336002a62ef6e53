#include "app/shell/mainframe.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/windowid.h>

#include "algorithms/studyarea.h"
#include "app/core/commandids.h"
#include "app/core/programobjects.h"
#include "app/core/programprofile.h"
#include "app/core/statusbarcontroller.h"
#include "app/core/tablabels.h"
#include "app/core/tasktables.h"
#include "app/core/viewkinds.h"
#include "app/docview/commandroute.h"
#include "app/docview/overlaymenu.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/toolbarcombos.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/tulmorframe.h"
#include "app/docview/tulmorview.h"
#include "app/shell/childframe.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/gotodialog.h"
#include "app/shell/mapcataloguedialog.h"
#include "app/shell/programmenus.h"
#include "app/shell/programpictures.h"
#include "app/shell/quaskoapp.h"
#include "app/shell/taskpane.h"
#include "app/shell/toolbarcombobox.h"
#include "app/shell/versiondialogs.h"
#include "app/ui/quaskostatusbar.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "framework/ui/mdiframes.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/mapdefinitions.h"
#include "resources/tulmorresource.h"
#include "viewer/gvlayer.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"

namespace
{
// A button, a separator (command 0) or a combo box (a width) of a tool bar.
struct ToolBarItem
{
  int command;
  int comboWidth;
};

constexpr int kSeparator = 0;
// The width the toolkit would give a combo box without one.
constexpr int kDefaultComboWidth = 150;

// The version box is wide enough to show names such as "Scenario plant
// upgrade" whole when closed, not only in its list.
const ToolBarItem kMainToolBarItems[] = {
  {kCommandFileOpen, 0},       {kCommandFileSave, 0}, {kSeparator, 0},           {kCommandVersionManagement, 0},
  {kCommandVersionCombo, 200}, {kSeparator, 0},       {kCommandMapCatalogue, 0}, {kSeparator, 0},
  {kCommandAppAbout, 0},
};
const ToolBarItem kResultsToolBarItems[] = {
  {kCommandRegionMapCombo, kDefaultComboWidth}, {kCommandUnitCombo, 50}, {kSeparator, 0}, {kCommandLevelCombo, 100},
  {kCommandOutputMapCombo, kDefaultComboWidth},
};
const ToolBarItem kOverlayToolBarItems[] = {
  {kCommandLegendEditor, 0}, {kSeparator, 0},          {kCommandZoomIn, 0},    {kCommandZoomOut, 0},
  {kCommandZoomArea, 0},     {kCommandPan, 0},         {kCommandLayerTool, 0}, {kCommandFit, 0},
  {kSeparator, 0},           {kCommandOverlayMenu, 0},
};

// The AUI names of the panes, which the saved layout refers to.
const char* const kMainToolBarPane = "MainToolBar";
const char* const kResultsToolBarPane = "ResultsToolBar";
const char* const kOverlayToolBarPane = "OverlayToolBar";
const char* const kTaskPane = "TaskBar";
// The task pane's default size.
constexpr int kTaskPaneSize = 110;
// The longest text of a tab, in characters; the tab's tool tip holds the
// whole title.
constexpr std::size_t kTabTextLength = 32;

const int kSharedCombos[] = {kCommandVersionCombo, kCommandRegionMapCombo, kCommandUnitCombo, kCommandOutputMapCombo,
                             kCommandLevelCombo};

// A combo box's items as a menu, the selected one checked. Choosing an
// item selects it in the box and announces the choice, as choosing it in
// the box does.
std::unique_ptr<wxMenu> ComboBoxMenu(CMyToolBarComboBoxButton& box)
{
  auto menu = std::make_unique<wxMenu>();
  // Ids of the toolkit's own, given back with the menu.
  auto ids = std::make_shared<std::vector<wxWindowIDRef>>();
  for (unsigned i = 0; i < box.GetCount(); ++i)
  {
    ids->emplace_back(wxWindow::NewControlId());
    menu->AppendCheckItem(ids->back().GetValue(), box.GetString(i));
    menu->Check(ids->back().GetValue(), static_cast<int>(i) == box.GetCurSel());
  }
  menu->Bind(wxEVT_MENU, [&box, ids](wxCommandEvent& event) {
    for (std::size_t i = 0; i < ids->size(); ++i)
      if ((*ids)[i] == event.GetId())
      {
        box.SelectItem(static_cast<int>(i), true);
        return;
      }
    event.Skip();
  });
  return menu;
}

// A menu text without its access-key marks.
wxString PlainText(unsigned id)
{
  return wxStripMenuCodes(ResourceText(id));
}

// Refills a combo box (none: nothing, 0 items) with what make answers for
// the key of its selection, selects again and widens the list. The version
// combo is widened after selecting and always repainted; the others are
// repainted when the selection is announced.
template <class Make>
int Refill(CMyToolBarComboBoxButton* box, Make make)
{
  if (!box)
    return 0;
  const TulmorComboRefill refill = make(box->GetItemKey(box->GetCurSel()));
  box->RemoveAllItems();
  for (const TulmorComboItem& item : refill.items)
    box->AddItem(item.text, item.data, item.key);
  const bool versions = box->GetCommand() == kCommandVersionCombo;
  if (!versions)
    box->FitDropDownWidth();
  box->SelectItem(refill.selection, refill.notify);
  if (versions || refill.notify)
    box->RedrawButton();
  if (versions)
    box->FitDropDownWidth();
  return static_cast<int>(box->GetCount());
}

// A window on a command's route, or the application object: the routed
// event is offered to its own handlers only (the route decides who comes
// next, not the window hierarchy).
class HandlerOnRoute : public TulmorCommandTarget
{
public:
  HandlerOnRoute(wxEvtHandler* handler, wxEvent& routed) : m_Handler(handler), m_Routed(routed) {}

  bool OnCmdMsg(int command, TulmorCmdUI* update) override
  {
    if (!update)
      return m_Handler->ProcessEventLocally(m_Routed);
    wxUpdateUIEvent asked(command);
    asked.SetEventObject(m_Routed.GetEventObject());
    if (!m_Handler->ProcessEventLocally(asked))
      return false;
    if (asked.GetSetEnabled())
      update->Enable(asked.GetEnabled());
    if (asked.GetSetChecked())
      update->SetCheck(asked.GetChecked());
    if (asked.GetSetText())
      update->SetText(asked.GetText().utf8_string());
    return true;
  }

private:
  wxEvtHandler* m_Handler;
  wxEvent& m_Routed;
};

// The command of a menu, tool or combo-box event, or of the update of one;
// 0 for any other event.
int RoutedCommandOf(const wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  if (type != wxEVT_MENU && type != wxEVT_UPDATE_UI && type != wxEVT_COMBOBOX)
    return 0;
  const int id = event.GetId();
  if (IsToolkitIdOfCommand(id))
    return CommandOfToolkitId(id);
  return IsCommandNumber(id) ? id : 0;
}
} // namespace

CMainFrame::CMainFrame(CQuasko_MDIApp& app) : m_App(app) {}

CMainFrame::~CMainFrame()
{
  m_Manager.UnInit();
  ArdentaLib::DeleteChildFrames(*this);
  // The controller outlives the frame: it must not write to a dead bar.
  ProgramStatusbarController2().SetWindow(nullptr);
  ForgetRecentFileMenus();
  m_App.OnMainFrameDestroyed();
}

void CMainFrame::ForgetRecentFileMenus()
{
  wxFileHistory& recentFiles = m_App.GetRecentFiles();
  const wxList menus = recentFiles.GetMenus();
  for (wxObject* menu : menus)
    recentFiles.RemoveMenu(static_cast<wxMenu*>(menu));
}

bool CMainFrame::LoadFrame()
{
  if (!Create(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(1024, 720),
              wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU))
    return false;
  UpdateMenuBar();
  SetAcceleratorTable(BuildAcceleratorTable());
  m_Manager.SetManagedWindow(this);

  CreateToolBars();

  m_StatusBar = new QuaskoStatusBar(this);
  SetStatusBar(m_StatusBar);
  ProgramStatusbarController2().SetWindow(m_StatusBar);
  ProgramStatusbarController2().Clear();

  CreateTaskPane();
  RefreshTasks();
  DockPanes();

  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  // After the docking manager laid the frame out at its new size.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    m_Manager.FitToolBarRows();
  });
  Bind(wxEVT_MENU, &CMainFrame::OnExit, this, kCommandAppExit);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateExit, this, kCommandAppExit);
  Bind(wxEVT_MENU, &CMainFrame::OnCloseAllWindows, this, kCommandCloseAllWindows);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCloseAllWindows, this, kCommandCloseAllWindows);
  Bind(wxEVT_MENU, &CMainFrame::OnGoto, this, kCommandGoto);
  // A click on the overlay button opens its menu, as its arrow does.
  Bind(
    wxEVT_MENU, [this](wxCommandEvent&) { ShowOverlayMenu(); }, kCommandOverlayMenu);
  Bind(
    wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kCommandOverlayMenu);
  Bind(wxEVT_MENU, &CMainFrame::OnToggleOverlay, this, kCommandToggleOverlayFirst, kCommandToggleOverlayLast);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToggleOverlay, this, kCommandToggleOverlayFirst,
       kCommandToggleOverlayLast);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateGoto, this, kCommandGoto);
  Bind(wxEVT_MENU, &CMainFrame::OnViewToolbar, this, kCommandViewMainToolBar, kCommandViewOverlayToolBar);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewToolbar, this, kCommandViewMainToolBar, kCommandViewOverlayToolBar);
  OnUpdateFrameTitle();
  return true;
}

void CMainFrame::CreateToolBars()
{
  // A screen of 256 colours or fewer gets the low-colour main tool bar,
  // whose data-versions button has a command nothing handles.
  const bool lowColour = wxDisplayDepth() <= 8;
  auto make = [this](int id, const ToolBarItem* items, size_t count, bool lowColour) {
    // A bar that the frame has no room for offers the tools it cannot show
    // behind its overflow button.
    auto* bar = new OverflowToolBar(this, id);
    bar->SetToolBitmapSize(wxSize(16, 15));
    for (size_t i = 0; i < count; ++i)
    {
      int command = items[i].command;
      if (command == kSeparator)
      {
        bar->AddSeparator();
        continue;
      }
      if (lowColour && command == kCommandVersionManagement)
        command = kCommandVersionManagementLowColour;
      // The text of a command: its status-bar prompt, a line feed and its
      // tool tip.
      const std::string text = LoadResourceString(static_cast<unsigned>(command));
      const size_t newline = text.find('\n');
      const wxString prompt = wxString::FromUTF8(text.substr(0, newline));
      const wxString tip = newline == std::string::npos ? prompt : wxString::FromUTF8(text.substr(newline + 1));
      if (items[i].comboWidth > 0)
      {
        auto* box = new CMyToolBarComboBoxButton(bar, command, items[i].comboWidth);
        box->SetToolTip(tip);
        bar->AddControl(box, tip);
      }
      else
      {
        // The mouse tools of a map window show which one is in use.
        const bool mouseTool = command == kCommandZoomArea || command == kCommandPan || command == kCommandLayerTool;
        bar->AddTool(ToolkitId(command), tip, ToolBarBitmap(command), tip, mouseTool ? wxITEM_CHECK : wxITEM_NORMAL);
        // The overlay button opens its menu, built when it opens.
        if (command == kCommandOverlayMenu)
        {
          bar->SetToolDropDown(ToolkitId(command), true);
          bar->Bind(
            wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [this](wxAuiToolBarEvent&) { ShowOverlayMenu(); }, ToolkitId(command));
        }
      }
      bar->SetToolLongHelp(ToolkitId(command), prompt);
    }
    bar->Realize();
    bar->Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK, &CMainFrame::OnToolBarRightClick, this);
    bar->Bind(wxEVT_AUITOOLBAR_OVERFLOW_CLICK, [this, bar](wxAuiToolBarEvent&) { ShowToolBarOverflowMenu(*bar); });
    return bar;
  };
  m_MainToolBar = make(lowColour ? kLowColourMainToolBarId : kMainToolBarId, kMainToolBarItems,
                       std::size(kMainToolBarItems), lowColour);
  m_ResultsToolBar = make(kResultsToolBarId, kResultsToolBarItems, std::size(kResultsToolBarItems), false);
  m_OverlayToolBar = make(kOverlayToolBarId, kOverlayToolBarItems, std::size(kOverlayToolBarItems), false);
}

void CMainFrame::CreateTaskPane()
{
  m_TaskPane = new QuaskoTasksBar2(this, this);
}

void CMainFrame::DockPanes()
{
  m_Manager.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Windows").CenterPane().PaneBorder(false));
  // One row at the top reads main, results, overlay.
  m_Manager.AddPane(m_MainToolBar, wxAuiPaneInfo().Name(kMainToolBarPane).ToolbarPane().Top().Row(0).Position(0));
  m_Manager.AddPane(m_ResultsToolBar, wxAuiPaneInfo().Name(kResultsToolBarPane).ToolbarPane().Top().Row(0).Position(1));
  m_Manager.AddPane(m_OverlayToolBar, wxAuiPaneInfo().Name(kOverlayToolBarPane).ToolbarPane().Top().Row(0).Position(2));
  // The task pane docks left or right only; it is wide enough for its
  // widest caption.
  const int width = std::max(kTaskPaneSize, m_TaskPane->GetBestWidth());
  m_Manager.AddPane(m_TaskPane, wxAuiPaneInfo()
                                  .Name(kTaskPane)
                                  .Left()
                                  .Layer(1)
                                  .BestSize(width, kTaskPaneSize)
                                  .MinSize(kTaskPaneSize, kTaskPaneSize)
                                  .TopDockable(false)
                                  .BottomDockable(false)
                                  .CloseButton(true)
                                  .Floatable(true));

  // The layout of the last run, unless the program changed since (the
  // application object then dropped it).
  // (Reading a path of a missing group would make the group.)
  wxFileConfig* profile = m_App.GetProfile();
  wxString saved;
  if (profile && profile->HasGroup(kProfileWorkspaceGroup) &&
      profile->Read(wxString("/") + kProfileWorkspaceGroup + "/" + kProfileWorkspaceLayout, &saved) &&
      m_Manager.LoadPerspective(saved, false))
  {
    // The layout keeps the sizes the tool bars had then, which need not be
    // theirs now: a bar kept narrower would hide tools it has room for.
    for (wxAuiToolBar* bar : {m_MainToolBar, m_ResultsToolBar, m_OverlayToolBar})
    {
      wxAuiPaneInfo& pane = m_Manager.GetPane(bar);
      if (pane.IsOk() && pane.IsDocked())
        pane.BestSize(bar->GetHintSize(pane.dock_direction));
    }
  }
  SetPaneCaptions();
  m_Manager.Update();
  m_Manager.FitToolBarRows();
}

void CMainFrame::SetPaneCaptions()
{
  m_Manager.GetPane(kMainToolBarPane).Caption(PlainText(IDS_MENU_VIEW_MAIN_TOOLBAR));
  m_Manager.GetPane(kResultsToolBarPane).Caption(PlainText(IDS_MENU_VIEW_RESULTS_TOOLBAR));
  m_Manager.GetPane(kOverlayToolBarPane).Caption(PlainText(IDS_MENU_VIEW_OVERLAY_TOOLBAR));
  m_Manager.GetPane(kTaskPane).Caption(PlainText(IDS_TASK_PANE_CAPTION));
}

OverflowToolBar* CMainFrame::GetToolBar(int toolBarId) const
{
  for (OverflowToolBar* bar : {m_MainToolBar, m_ResultsToolBar, m_OverlayToolBar})
    if (bar && bar->GetId() == toolBarId)
      return bar;
  return nullptr;
}

CMyToolBarComboBoxButton* CMainFrame::FindToolBarCombo(int command) const
{
  for (wxAuiToolBar* bar : {m_MainToolBar, m_ResultsToolBar, m_OverlayToolBar})
  {
    if (!bar)
      continue;
    for (size_t i = 0; i < bar->GetToolCount(); ++i)
    {
      wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(i));
      auto* box = item ? dynamic_cast<CMyToolBarComboBoxButton*>(item->GetWindow()) : nullptr;
      if (box && box->GetCommand() == command)
        return box;
    }
  }
  return nullptr;
}

void CMainFrame::OnUpdateFrameTitle()
{
  const std::string text = LoadResourceString(IDS_MAINFRAME_TITLE);
  wxString title = wxString::FromUTF8(text.substr(0, text.find('\n')));
  if (title.empty())
    title = "Tulmor";
  if (TulmorDocument* document = m_App.GetOpenTulmorDocument())
  {
    title += " - " + wxString::FromUTF8(document->GetTitle());
    // Nothing of a read-only project is saved: the caption says so while
    // it is open.
    if (document->GetProject().IsReadOnly())
      title += ResourceText(IDS_TITLE_READ_ONLY);
  }
  SetTitle(title);
}

void CMainFrame::UpdateMenuBar()
{
  int menu = kMenuMainFrame;
  const CQuaskoMultiDocTemplate* first = m_App.GetFirstTemplate();
  if (GetActiveChild() && first && first->GetSharedMenu() != kMenuNone)
    menu = first->GetSharedMenu();
  if (menu == m_ShownMenu && GetMenuBar())
    return;
  ForgetRecentFileMenus();
  wxFileHistory& recentFiles = m_App.GetRecentFiles();
  ProgramMenuBar built = BuildMenuBar(menu);
  recentFiles.UseMenu(built.recentFiles);
  recentFiles.AddFilesToMenu(built.recentFiles);
  wxMenuBar* old = GetMenuBar();
  SetMenuBar(built.bar);
  delete old;
  m_ShownMenu = menu;
}

// ---- the task pane ------------------------------------------------------------------

void CMainFrame::RefreshTasks()
{
  const int kind = m_App.GetOpenKind();
  if (!m_TaskPane || kind < kProjectKindNone || kind > kProjectKindGrossEmission)
    return;
  m_TaskPane->SetTasks(TaskTableOfProjectKind(kind));
}

void CMainFrame::SelectTask(int viewKind)
{
  if (m_TaskPane)
    m_TaskPane->SelectTask(viewKind);
}

int CMainFrame::GetSelectedTask() const
{
  return m_TaskPane ? m_TaskPane->GetTaskList().GetSelectedViewKind() : -1;
}

void CMainFrame::OnTaskClicked(std::size_t group, int item)
{
  if (!m_TaskPane || m_TaskPane->GetTaskList().IsSelecting())
    return;
  const int viewKind = m_TaskPane->GetTaskList().OnTaskClicked(group, item);
  if (viewKind != 0 && m_App.GetOpenDocument())
  {
    CQuaskoMultiDocTemplate* docTemplate = CQuaskoMultiDocTemplate::FindByKind(viewKind);
    if (docTemplate && ShowViewKind(docTemplate))
      return;
  }
  // Nothing came of the click: the selection shows the active window again.
  CallAfter([this] {
    auto* active = dynamic_cast<CChildFrame*>(GetActiveChild());
    SelectTask(active ? active->GetViewKind() : -1);
  });
}

TulmorFrame* CMainFrame::ShowViewKind(CQuaskoMultiDocTemplate* docTemplate)
{
  return ::ShowViewKind(m_App.GetOpenTulmorDocument(), docTemplate, this);
}

// ---- the combo boxes ------------------------------------------------------------------

void CMainFrame::ForgetProject()
{
  RefreshTasks();
  for (int command : {kCommandVersionCombo, kCommandRegionMapCombo, kCommandUnitCombo})
    if (CMyToolBarComboBoxButton* box = FindToolBarCombo(command))
    {
      box->RemoveAllItems();
      box->RedrawButton();
    }
}

int CMainFrame::FillVersionCombo(const std::vector<QuaskoVersion*>& versions, const QuaskoVersion* current)
{
  return Refill(FindToolBarCombo(kCommandVersionCombo),
                [&](const std::string& remembered) { return VersionComboRefill(versions, current, remembered); });
}

int CMainFrame::FillRegionMapCombo(const QuaskoRegionMapList& regionMaps)
{
  return Refill(FindToolBarCombo(kCommandRegionMapCombo), [&](const std::string& remembered) {
    return RegionMapComboRefill(regionMaps, LoadResourceString(kWholeAreaTextId), remembered);
  });
}

int CMainFrame::FillUnitCombo(const QuaskoUnitTable& units)
{
  return Refill(FindToolBarCombo(kCommandUnitCombo),
                [&](const std::string& remembered) { return UnitComboRefill(units, remembered); });
}

int CMainFrame::FillLevelCombo()
{
  return Refill(FindToolBarCombo(kCommandLevelCombo),
                [](const std::string& remembered) { return LevelComboRefill(LoadResourceString, remembered); });
}

int CMainFrame::FillOutputMapCombo()
{
  return Refill(FindToolBarCombo(kCommandOutputMapCombo),
                [](const std::string& remembered) { return OutputMapComboRefill(LoadResourceString, remembered); });
}

QuaskoVersion* CMainFrame::GetSelectedVersion()
{
  CMyToolBarComboBoxButton* box = FindToolBarCombo(kCommandVersionCombo);
  return box ? static_cast<QuaskoVersion*>(box->GetItemData(box->GetCurSel())) : nullptr;
}

void CMainFrame::UpdateComboBoxes()
{
  for (int command : kSharedCombos)
    if (CMyToolBarComboBoxButton* box = FindToolBarCombo(command))
    {
      const bool enabled = UpdateCommand(command).IsAvailable();
      if (box->IsEnabled() != enabled)
        box->Enable(enabled);
    }
}

// ---- windows ----------------------------------------------------------------------

void CMainFrame::CloseAllWindows()
{
  wxAuiMDIClientWindow* client = GetClientWindow();
  if (!client)
    return;
  wxWindow* active = GetActiveChild();
  std::vector<wxWindow*> children;
  for (size_t i = 0; i < client->GetPageCount(); ++i)
    if (client->GetPage(i) != active)
      children.push_back(client->GetPage(i));
  if (active)
    children.push_back(active);
  for (wxWindow* child : children)
  {
    CChildFrame::ReleaseViews(child);
    child->Destroy();
  }
}

std::vector<int> CMainFrame::GetOpenViewKinds()
{
  std::vector<int> kinds;
  wxAuiMDIClientWindow* client = GetClientWindow();
  if (!client)
    return kinds;
  for (size_t i = 0; i < client->GetPageCount(); ++i)
    if (auto* frame = dynamic_cast<TulmorFrame*>(client->GetPage(i)))
      if (frame->GetViewKind() != 0 && client->GetPage(i) != GetActiveChild())
        kinds.push_back(frame->GetViewKind());
  if (const int active = GetActiveViewKind())
    kinds.push_back(active);
  return kinds;
}

int CMainFrame::GetActiveViewKind()
{
  auto* frame = dynamic_cast<TulmorFrame*>(GetActiveChild());
  return frame ? frame->GetViewKind() : 0;
}

void CMainFrame::ShowViewKind(int viewKind)
{
  if (CQuaskoMultiDocTemplate* docTemplate = CQuaskoMultiDocTemplate::FindByKind(viewKind))
    ShowViewKind(docTemplate);
}

int CMainFrame::AskToSaveChanges(const std::string& documentTitle)
{
  std::string text = FormatMessageInserts(LoadResourceString(IDS_ASK_TO_SAVE), {documentTitle});
  if (text.empty())
    text = "Save changes to " + documentTitle + "?";
  return ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(),
                                 ArdentaLib::MB_YESNOCANCEL | ArdentaLib::MB_ICONWARNING);
}

void CMainFrame::BeginWaitCursor()
{
  wxBeginBusyCursor();
}

void CMainFrame::EndWaitCursor()
{
  wxEndBusyCursor();
}

void CMainFrame::RunVersionManagement(QuaskoBaseDoc& document)
{
  QuaskoVersionManagementDialog dialog(this, document);
  dialog.ShowModal();
}

void CMainFrame::RunMapCatalogue(QuaskoRegionMapList& regionMaps, QuaskoOverlayMapList& overlayMaps, bool editable)
{
  QuaskoMapCatalogueDialog dialog(this, regionMaps, overlayMaps, editable);
  dialog.ShowModal();
}

void CMainFrame::OnRegionMapChanged(QuaskoRegionMapDefinition* definition)
{
  if (definition && definition->GetOverlayLayer())
    AddLayerToMapWindows(definition->GetOverlayLayer());
}

void CMainFrame::OnOverlayMapChanged(QuaskoOverlayMapDefinition* definition)
{
  if (definition && definition->GetLayer())
    AddLayerToMapWindows(definition->GetLayer());
}

// ---- map windows ----------------------------------------------------------------------

namespace
{
// The map windows among the MDI child windows, in tab order.
std::vector<GvLayerWindow*> MapWindows(wxAuiMDIParentFrame& frame)
{
  std::vector<GvLayerWindow*> windows;
  if (wxAuiMDIClientWindow* client = frame.GetClientWindow())
    for (size_t i = 0; i < client->GetPageCount(); ++i)
      if (auto* window = dynamic_cast<GvLayerWindow*>(client->GetPage(i)))
        windows.push_back(window);
  return windows;
}

bool HoldsLayer(GvLayerWindow& window, GvLayer* layer)
{
  const std::vector<GvLayer*>& layers = window.GetLayerCollection().GetLayers();
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}
} // namespace

void CMainFrame::AddLayerToMapWindows(GvLayer* layer)
{
  if (!layer)
    return;
  for (GvLayerWindow* window : MapWindows(*this))
  {
    if (HoldsLayer(*window, layer))
      continue;
    // Adding fits the view to what it shows now.
    if (auto* view = dynamic_cast<GvLayerView*>(window->GetLayerView()))
      view->SetFitRect(view->GetVisibleWorldRect());
    GvLayer* selected = window->GetSelectedLayer();
    window->AddLayer(layer);
    if (selected)
    {
      window->SelectLayer(selected);
      window->SetFitRect(selected->GetWorldRect());
    }
  }
}

void CMainFrame::RemoveLayerFromMapWindows(GvLayer* layer)
{
  if (!layer || !GetActiveChild())
    return;
  for (GvLayerWindow* window : MapWindows(*this))
  {
    if (!window->RemoveLayer(layer))
      continue;
    layer->Release();
    window->RefreshBars();
    window->Redraw();
  }
}

std::unique_ptr<wxMenu> CMainFrame::BuildOverlayMenu() const
{
  auto menu = std::make_unique<wxMenu>();
  for (const TulmorOverlayMenuItem& item : OverlayMenuItems(CurrentOverlayMaps, CurrentRegionMaps))
  {
    if (item.command == 0)
      menu->AppendSeparator();
    else
      menu->AppendCheckItem(ToolkitId(item.command), wxString::FromUTF8(item.text));
  }
  return menu;
}

void CMainFrame::ShowOverlayMenu()
{
  std::unique_ptr<wxMenu> menu = BuildOverlayMenu();
  wxPoint where = wxGetMousePosition();
  if (m_OverlayToolBar)
  {
    const wxRect button = m_OverlayToolBar->GetToolRect(ToolkitId(kCommandOverlayMenu));
    if (!button.IsEmpty())
      where = m_OverlayToolBar->ClientToScreen(button.GetBottomLeft());
  }
  // The frame shows the menu, so that its items and their updates take the
  // command route.
  PopupMenu(menu.get(), ScreenToClient(where));
}

std::unique_ptr<wxMenu> CMainFrame::BuildToolBarOverflowMenu(wxAuiToolBar& bar)
{
  auto menu = std::make_unique<wxMenu>();
  bool separate = false;
  for (int i = 0; i < static_cast<int>(bar.GetToolCount()); ++i)
  {
    wxAuiToolBarItem* tool = bar.FindToolByIndex(i);
    if (!tool || bar.GetToolFitsByIndex(i))
      continue;
    if (tool->GetKind() == wxITEM_SEPARATOR)
    {
      separate = menu->GetMenuItemCount() > 0;
      continue;
    }
    if (separate)
      menu->AppendSeparator();
    separate = false;
    const int id = tool->GetId();
    const wxString text = tool->GetLabel().empty() ? tool->GetShortHelp() : tool->GetLabel();
    bool enabled = (tool->GetState() & wxAUI_BUTTON_STATE_DISABLED) == 0;
    wxMenuItem* item = nullptr;
    if (auto* box = dynamic_cast<CMyToolBarComboBoxButton*>(tool->GetWindow()))
    {
      enabled = box->IsEnabled();
      item = menu->Append(id, text, ComboBoxMenu(*box).release(), tool->GetLongHelp());
    }
    else if (id == ToolkitId(kCommandOverlayMenu))
    {
      std::unique_ptr<wxMenu> overlays = BuildOverlayMenu();
      enabled = enabled && overlays->GetMenuItemCount() > 0;
      item = menu->Append(id, text, overlays.release(), tool->GetLongHelp());
    }
    else if (tool->GetKind() == wxITEM_CHECK || tool->GetKind() == wxITEM_RADIO)
    {
      item = menu->AppendCheckItem(id, text, tool->GetLongHelp());
      item->Check((tool->GetState() & wxAUI_BUTTON_STATE_CHECKED) != 0);
    }
    else if (!tool->GetWindow())
    {
      item = new wxMenuItem(menu.get(), id, text, tool->GetLongHelp());
      item->SetBitmap(tool->GetBitmapBundle());
      menu->Append(item);
    }
    if (item)
      item->Enable(enabled);
  }
  return menu;
}

void CMainFrame::ShowToolBarOverflowMenu(OverflowToolBar& bar)
{
  std::unique_ptr<wxMenu> menu = BuildToolBarOverflowMenu(bar);
  if (menu->GetMenuItemCount() == 0)
    return;
  // Below the overflow button. The frame shows the menu, so that its items
  // and their updates take the command route.
  const wxRect button = bar.GetOverflowButtonRect();
  PopupMenu(menu.get(), ScreenToClient(bar.ClientToScreen(button.GetBottomLeft() + wxPoint(0, 1))));
  // The menu held the pointer, so the bar never saw it leave its button,
  // which would stay lit: told so, the bar looks where the pointer is now.
  wxMouseEvent left(wxEVT_LEAVE_WINDOW);
  left.SetEventObject(&bar);
  bar.GetEventHandler()->ProcessEvent(left);
}

void CMainFrame::OnToggleOverlay(wxCommandEvent& event)
{
  if (!dynamic_cast<GvLayerWindow*>(GetActiveChild()))
    return;
  const TulmorOverlayTarget target = OverlayTargetOf(event.GetId(), CurrentOverlayMaps, CurrentRegionMaps);
  if (QuaskoOverlayMapDefinition* overlay = target.overlay)
  {
    if (GvLayer* layer = overlay->GetLayer())
    {
      RemoveLayerFromMapWindows(layer);
      overlay->DeleteLayer();
      return;
    }
    overlay->CreateLayer();
    AddLayerToMapWindows(overlay->GetLayer());
  }
  else if (QuaskoRegionMapDefinition* region = target.region)
  {
    if (GvLayer* layer = region->GetOverlayLayer())
    {
      RemoveLayerFromMapWindows(layer);
      region->DeleteOverlayLayer();
      return;
    }
    region->CreateOverlayLayer();
    AddLayerToMapWindows(region->GetOverlayLayer());
  }
}

void CMainFrame::OnUpdateToggleOverlay(wxUpdateUIEvent& event)
{
  event.Enable(dynamic_cast<GvLayerWindow*>(GetActiveChild()) != nullptr);
  const TulmorOverlayTarget target = OverlayTargetOf(event.GetId(), CurrentOverlayMaps, CurrentRegionMaps);
  event.Check((target.overlay && target.overlay->HasLayer()) || (target.region && target.region->HasOverlayLayer()));
}

void CMainFrame::OnGoto(wxCommandEvent&)
{
  auto* window = dynamic_cast<GvLayerWindow*>(GetActiveChild());
  auto* view = window ? dynamic_cast<GvLayerView*>(window->GetLayerView()) : nullptr;
  if (!view)
    return;
  GotoDialog dialog(this);
  dialog.bounds = StudyAreaGotoBounds(StudyArea);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const double x = dialog.x;
  const double y = dialog.y;
  view->CenterOn(x, y);
  // Some displays (Wayland) let no program move the pointer: it then stays.
  const Pixel2WorldConv& conversion = view->GetConversion();
  view->WarpPointer(static_cast<int>(conversion.WorldToPixelX(x) + 0.5),
                    static_cast<int>(conversion.WorldToPixelY(y) + 0.5));
}

void CMainFrame::OnUpdateGoto(wxUpdateUIEvent& event)
{
  event.Enable(dynamic_cast<GvLayerWindow*>(GetActiveChild()) != nullptr);
}

// ---- command routing ------------------------------------------------------------------

bool CMainFrame::RouteCommand(wxEvent& routed, TulmorCmdUI* update)
{
  wxAuiMDIChildFrame* child = GetActiveChild();
  TulmorView* view = child ? CChildFrame::ActiveViewOf(child) : nullptr;
  auto* viewWindow = dynamic_cast<wxWindow*>(view);
  std::unique_ptr<HandlerOnRoute> viewTarget, childTarget;
  if (viewWindow)
    viewTarget = std::make_unique<HandlerOnRoute>(viewWindow->GetEventHandler(), routed);
  if (child)
    childTarget = std::make_unique<HandlerOnRoute>(child->GetEventHandler(), routed);
  // The frame's own handlers: not those pushed onto it (the AUI manager's),
  // whose chain would hand the event back to ProcessEvent.
  HandlerOnRoute frameTarget(this, routed);
  HandlerOnRoute appTarget(&m_App, routed);
  const TulmorCommandRoute route(viewTarget.get(), view ? view->GetDocument() : nullptr, childTarget.get(),
                                 &frameTarget, &appTarget);
  if (!update)
    return route.Execute(routed.GetId());
  *update = route.Update(routed.GetId());
  return update->IsHandled();
}

TulmorCmdUI CMainFrame::UpdateCommand(int command)
{
  wxUpdateUIEvent asked(command);
  asked.SetEventObject(this);
  TulmorCmdUI answer;
  RouteCommand(asked, &answer);
  return answer;
}

bool CMainFrame::ProcessEvent(wxEvent& event)
{
  const int command = RoutedCommandOf(event);
  if (command == 0)
    return wxAuiMDIParentFrame::ProcessEvent(event);
  // The same event under the command's own number.
  std::unique_ptr<wxEvent> routed(event.Clone());
  routed->SetId(command);
  if (event.GetEventType() != wxEVT_UPDATE_UI)
    return RouteCommand(*routed, nullptr);

  // The answer goes back to the menu item or tool that asked; a tool or an
  // item of the menu bar whose command nothing answers is disabled, since
  // choosing it would do nothing.
  TulmorCmdUI answer;
  RouteCommand(*routed, &answer);
  auto& asked = static_cast<wxUpdateUIEvent&>(event);
  if (!answer.IsHandled())
  {
    auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject());
    const bool ofMenuBar = menu && GetMenuBar() && menu->GetMenuBar() == GetMenuBar();
    if (!ofMenuBar && !dynamic_cast<wxAuiToolBar*>(event.GetEventObject()))
      return false;
    asked.Enable(false);
    return true;
  }
  if (answer.IsEnableSet())
    asked.Enable(answer.IsEnabled());
  if (answer.IsCheckSet())
    asked.Check(answer.IsChecked());
  if (answer.IsTextSet())
    asked.SetText(wxString::FromUTF8(answer.GetText()));
  return true;
}

bool CMainFrame::TryAfter(wxEvent& event)
{
  if (event.IsCommandEvent() && m_App.ProcessEventLocally(event))
    return true;
  return wxAuiMDIParentFrame::TryAfter(event);
}

// ---- the frame's own commands ---------------------------------------------------------

void CMainFrame::OnClose(wxCloseEvent& event)
{
  // Closing the program closes the project: a cancelled save prompt keeps
  // both open.
  if (!m_App.CloseOpenProject() && event.CanVeto())
  {
    event.Veto();
    return;
  }
  if (wxFileConfig* profile = m_App.GetProfile())
    profile->Write(wxString("/") + kProfileWorkspaceGroup + "/" + kProfileWorkspaceLayout, m_Manager.SavePerspective());
  Destroy();
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
  event.Skip();
  UpdateMenuBar();
  UpdateComboBoxes();
  UpdateTabTexts();
  // A bar shown again, or dragged into another row, may not fit its row.
  m_Manager.FitToolBarRows();
}

void CMainFrame::UpdateTabTexts()
{
  wxAuiMDIClientWindow* client = GetClientWindow();
  if (!client)
    return;
  const std::size_t count = client->GetPageCount();
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < count; ++i)
  {
    const auto* frame = dynamic_cast<const wxAuiMDIChildFrame*>(client->GetPage(i));
    titles.push_back((frame ? frame->GetTitle() : client->GetPageText(i)).utf8_string());
  }
  const std::vector<std::string> texts = TabLabels(titles, kTabTextLength);
  bool changed = count != m_TabCount || client->GetSelection() != m_SelectedTab;
  for (std::size_t i = 0; i < count; ++i)
  {
    const wxString text = wxString::FromUTF8(texts[i]);
    if (client->GetPageText(i) != text)
    {
      client->SetPageText(i, text);
      changed = true;
    }
    const wxString title = wxString::FromUTF8(titles[i]);
    if (client->GetPageToolTip(i) != title)
      client->SetPageToolTip(i, title);
  }
  m_TabCount = count;
  m_SelectedTab = client->GetSelection();
  // A tab that changed may reach past the strip. The strip is drawn first:
  // before that, the toolkit takes every tab for visible.
  wxAuiTabCtrl* strip = nullptr;
  int tab = -1;
  if (changed && m_SelectedTab >= 0 && client->FindTab(client->GetPage(m_SelectedTab), &strip, &tab))
  {
    strip->Update();
    strip->MakeTabVisible(tab, strip);
  }
}

void CMainFrame::OnExit(wxCommandEvent&)
{
  Close();
}

void CMainFrame::OnUpdateExit(wxUpdateUIEvent& event)
{
  event.Enable(true);
}

void CMainFrame::OnCloseAllWindows(wxCommandEvent&)
{
  CloseAllWindows();
}

void CMainFrame::OnUpdateCloseAllWindows(wxUpdateUIEvent& event)
{
  event.Enable(m_App.GetOpenDocument() && GetActiveChild());
}

wxAuiPaneInfo* CMainFrame::ToolBarPaneOfCommand(int command)
{
  wxAuiToolBar* bar = command == kCommandViewMainToolBar      ? m_MainToolBar
                      : command == kCommandViewResultsToolBar ? m_ResultsToolBar
                      : command == kCommandViewOverlayToolBar ? m_OverlayToolBar
                                                              : nullptr;
  if (!bar)
    return nullptr;
  wxAuiPaneInfo& pane = m_Manager.GetPane(bar);
  return pane.IsOk() ? &pane : nullptr;
}

void CMainFrame::OnToolBarRightClick(wxAuiToolBarEvent&)
{
  // The panes that can be closed, to bring them back: the tool bars through
  // their View commands, the task pane here.
  wxMenu menu;
  const struct
  {
    int command;
    unsigned text;
  } toolBars[] = {{kCommandViewMainToolBar, IDS_MENU_VIEW_MAIN_TOOLBAR},
                  {kCommandViewResultsToolBar, IDS_MENU_VIEW_RESULTS_TOOLBAR},
                  {kCommandViewOverlayToolBar, IDS_MENU_VIEW_OVERLAY_TOOLBAR}};
  for (const auto& toolBar : toolBars)
    if (wxAuiPaneInfo* pane = ToolBarPaneOfCommand(toolBar.command))
      menu.AppendCheckItem(ToolkitId(toolBar.command), PlainText(toolBar.text))->Check(pane->IsShown());
  wxAuiPaneInfo& taskPane = m_Manager.GetPane(m_TaskPane);
  wxMenuItem* taskItem = menu.AppendCheckItem(wxID_ANY, PlainText(IDS_TASK_PANE_CAPTION));
  taskItem->Check(taskPane.IsShown());
  menu.Bind(
    wxEVT_MENU,
    [this](wxCommandEvent&) {
      wxAuiPaneInfo& pane = m_Manager.GetPane(m_TaskPane);
      pane.Show(!pane.IsShown());
      m_Manager.Update();
    },
    taskItem->GetId());
  PopupMenu(&menu);
}

void CMainFrame::OnViewToolbar(wxCommandEvent& event)
{
  if (wxAuiPaneInfo* pane = ToolBarPaneOfCommand(event.GetId()))
  {
    pane->Show(!pane->IsShown());
    m_Manager.Update();
  }
}

void CMainFrame::OnUpdateViewToolbar(wxUpdateUIEvent& event)
{
  wxAuiPaneInfo* pane = ToolBarPaneOfCommand(event.GetId());
  event.Enable(pane != nullptr);
  event.Check(pane && pane->IsShown());
}
