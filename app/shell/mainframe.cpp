#include "app/shell/mainframe.h"

#include <memory>

#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "app/core/commandids.h"
#include "app/core/programobjects.h"
#include "app/core/statusbarcontroller.h"
#include "app/core/viewkinds.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/tulmorframe.h"
#include "app/shell/programmenus.h"
#include "app/shell/quaskoapp.h"
#include "app/ui/quaskostatusbar.h"
#include "framework/errorreporting.h"
#include "framework/resourcetext.h"
#include "platform/messageservice.h"
#include "resources/tulmorresource.h"

CMainFrame::CMainFrame(CQuasko_MDIApp& app) : m_App(app)
{
}

CMainFrame::~CMainFrame()
{
  // A child frame going after the MDI frame's own parts asks a half-made
  // frame for its active child: the child frames go first, also those
  // whose deferred deletion is still pending.
  if (wxAuiMDIClientWindow* client = GetClientWindow())
  {
    while (client->GetPageCount() > 0)
      client->RemovePage(0);
    const wxWindowList children = client->GetChildren();
    for (wxWindow* child : children)
      if (dynamic_cast<wxAuiMDIChildFrame*>(child))
        delete child;
  }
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

  m_StatusBar = new QuaskoStatusBar(this);
  SetStatusBar(m_StatusBar);
  ProgramStatusbarController2().SetWindow(m_StatusBar);
  ProgramStatusbarController2().Clear();

  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  Bind(wxEVT_MENU, &CMainFrame::OnExit, this, kCommandAppExit);
  Bind(wxEVT_MENU, &CMainFrame::OnCloseAllWindows, this, kCommandCloseAllWindows);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCloseAllWindows, this, kCommandCloseAllWindows);
  OnUpdateFrameTitle();
  return true;
}

void CMainFrame::OnUpdateFrameTitle()
{
  const std::string text = LoadResourceString(IDS_MAINFRAME_TITLE);
  wxString title = wxString::FromUTF8(text.substr(0, text.find('\n')));
  if (title.empty())
    title = "Tulmor";
  if (TulmorDocument* document = m_App.GetOpenTulmorDocument())
    title += " - " + wxString::FromUTF8(document->GetTitle());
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

void CMainFrame::RefreshTasks()
{
  // The task pane shows the tasks of m_App.GetOpenKind(); no task is
  // selected after a refill.
  m_SelectedTask = -1;
}

void CMainFrame::SelectTask(int viewKind)
{
  m_SelectedTask = viewKind;
}

TulmorFrame* CMainFrame::ShowViewKind(CQuaskoMultiDocTemplate* docTemplate)
{
  return ::ShowViewKind(m_App.GetOpenTulmorDocument(), docTemplate, this);
}

// ---- QuaskoMainFrameRequests -------------------------------------------------

int CMainFrame::FillVersionCombo(const std::vector<QuaskoVersion*>&, const QuaskoVersion*)
{
  return 0;
}

int CMainFrame::FillRegionMapCombo(const QuaskoRegionMapList&)
{
  return 0;
}

int CMainFrame::FillUnitCombo(const QuaskoUnitTable&)
{
  return 0;
}

int CMainFrame::FillLevelCombo()
{
  return 0;
}

int CMainFrame::FillOutputMapCombo()
{
  return 0;
}

QuaskoVersion* CMainFrame::GetSelectedVersion()
{
  return nullptr;
}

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
    child->Destroy();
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

void CMainFrame::RunVersionManagement(QuaskoBaseDoc&)
{
}

void CMainFrame::RunMapCatalogue(QuaskoRegionMapList&, QuaskoOverlayMapList&)
{
}

void CMainFrame::OnRegionMapChanged(QuaskoRegionMapDefinition*)
{
}

void CMainFrame::OnOverlayMapChanged(QuaskoOverlayMapDefinition*)
{
}

// ---- events ---------------------------------------------------------------------

bool CMainFrame::ProcessEvent(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  if ((type != wxEVT_MENU && type != wxEVT_UPDATE_UI) || !IsToolkitIdOfCommand(event.GetId()))
    return wxAuiMDIParentFrame::ProcessEvent(event);
  // The same event under the command's own number; an update's answer goes
  // back to the menu item or tool that asked.
  std::unique_ptr<wxEvent> command(event.Clone());
  command->SetId(CommandOfToolkitId(event.GetId()));
  const bool handled = wxAuiMDIParentFrame::ProcessEvent(*command);
  if (type == wxEVT_UPDATE_UI)
  {
    auto& asked = static_cast<wxUpdateUIEvent&>(event);
    const auto& answered = static_cast<const wxUpdateUIEvent&>(*command);
    if (answered.GetSetEnabled())
      asked.Enable(answered.GetEnabled());
    if (answered.GetSetChecked())
      asked.Check(answered.GetChecked());
    if (answered.GetSetText())
      asked.SetText(answered.GetText());
    if (answered.GetSetShown())
      asked.Show(answered.GetShown());
  }
  return handled;
}

bool CMainFrame::TryAfter(wxEvent& event)
{
  if (event.IsCommandEvent() && m_App.ProcessEventLocally(event))
    return true;
  return wxAuiMDIParentFrame::TryAfter(event);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
  // Closing the program closes the project: a cancelled save prompt keeps
  // both open.
  if (!m_App.CloseOpenProject() && event.CanVeto())
  {
    event.Veto();
    return;
  }
  Destroy();
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
  event.Skip();
  UpdateMenuBar();
}

void CMainFrame::OnExit(wxCommandEvent&)
{
  Close();
}

void CMainFrame::OnCloseAllWindows(wxCommandEvent&)
{
  CloseAllWindows();
}

void CMainFrame::OnUpdateCloseAllWindows(wxUpdateUIEvent& event)
{
  event.Enable(m_App.GetOpenDocument() && GetActiveChild());
}
