#include "app/shell/quaskoapp.h"

#include <unistd.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/menu.h>

#include "app/core/commandids.h"
#include "app/core/programprofile.h"
#include "app/core/viewkinds.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/aboutdlg.h"
#include "app/shell/mainframe.h"
#include "app/shell/viewkindfactories.h"
#include "framework/base/dynamiclibrary.h"
#include "framework/base/errorreporting.h"
#include "framework/base/moduleversion.h"
#include "framework/base/paths.h"
#include "framework/base/resourcemanager.h"
#include "framework/base/resourcemodule.h"
#include "framework/base/resourcetext.h"
#include "modelcore/messagereporter.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/settingsfile.h"
#include "resources/tulmorresource.h"
#include "viewer/ui/gvlegendeditordlg.h"

namespace
{
CQuasko_MDIApp* g_App = nullptr;

wxString Wx(const std::string& text)
{
  return wxString::FromUTF8(text);
}

// The fields of the sources template's text, MFC style: window title,
// document name, new-file name, filter description, filter extension.
std::vector<std::string> DocumentStrings()
{
  std::vector<std::string> fields;
  const std::string text = LoadResourceString(kViewKindSources);
  size_t start = 0;
  while (start <= text.size())
  {
    const size_t end = text.find('\n', start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  fields.resize(5);
  return fields;
}
} // namespace

CQuasko_MDIApp* GetQuaskoApp()
{
  return g_App;
}

CMainFrame* GetMainFrame()
{
  return g_App ? g_App->GetMainFrame() : nullptr;
}

CQuasko_MDIApp::CQuasko_MDIApp() : m_RecentFiles(kRecentFileCount, ToolkitId(kCommandFileMru1))
{
  g_App = this;
  SetDocumentClass(kProjectKindWaterModel, ProjectDocumentClass(kProjectKindWaterModel));
  SetDocumentClass(kProjectKindGrossEmission, ProjectDocumentClass(kProjectKindGrossEmission));

  Bind(wxEVT_MENU, &CQuasko_MDIApp::OnCommand, this);
  Bind(wxEVT_UPDATE_UI, &CQuasko_MDIApp::OnUpdateCommand, this);
}

CQuasko_MDIApp::~CQuasko_MDIApp()
{
  if (m_MainFrame)
    delete m_MainFrame;
  if (CQuaskoMultiDocTemplateList::GetProgramList() == &m_Templates)
    CQuaskoMultiDocTemplateList::SetProgramList(nullptr);
  m_Templates.Clear();
  if (g_App == this)
    g_App = nullptr;
}

void CQuasko_MDIApp::SetDocumentClass(int projectKind, CQuaskoMultiDocTemplate::DocumentFactory factory)
{
  m_DocumentClasses[projectKind] = std::move(factory);
}

QuaskoBaseDoc* CQuasko_MDIApp::GetOpenDocument() const
{
  return m_OpenDocument ? &m_OpenDocument->GetProject() : nullptr;
}

// ---- start-up and shut-down -----------------------------------------------------

bool CQuasko_MDIApp::InitInstance()
{
  // The Windows common controls, menu and shell managers, visual manager
  // and OLE have nothing to stand for here. GDAL's
  // vector and raster drivers are registered as GDAL loads, when the
  // program first reads a table or vector file (platform/gdal).
  // The help file sits beside the program: a palettes folder that no
  // project names is sought, and when missing made, there and not in
  // whatever folder the program was started from.
  ArdentaLib::SetAppHelpFilePath(ArdentaLib::StdAppExecutableDir() + "Tulmor.chm");

  m_Profile = std::make_unique<wxFileConfig>(kProfileName, wxEmptyString, Wx(m_ProfileFile), wxEmptyString,
                                             wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
  m_Profile->SetPath("/" + wxString(kProfileRecentFileGroup));
  m_RecentFiles.Load(*m_Profile);
  m_Profile->SetPath("/");

  if (!LoadLanguageLibrary())
    return false;

  // The layer viewer's texts are always English.
  GvResourceManager& viewerResources = GvResourceManagerSingleton::Instance();
  viewerResources.SetDefaultModule(m_LanguageLibrary);
  viewerResources.SetBaseName("lvres");
  viewerResources.SetLanguage("EN");

  // The map windows' legend button and the legend bar's double click open
  // the legend editor.
  InstallLegendEditor();

  quasko::SetFileMessageText(LoadResourceString(kCannotReadFileMessageId));
  quasko::SetMessageReporter([](const std::string& text) { ArdentaLib::ShowApplicationMessage(text); });

  // After an upgrade the saved window layout no longer fits the frame.
  if (m_Profile->Read(kProfileVersion, wxEmptyString).utf8_string() != GetVersionText())
    m_Profile->DeleteGroup(kProfileWorkspaceGroup);

  RegisterDocTemplates();
  CQuaskoMultiDocTemplateList::SetProgramList(&m_Templates);

  m_MainFrame = new CMainFrame(*this);
  if (!m_MainFrame->LoadFrame())
  {
    m_MainFrame->Destroy();
    m_MainFrame = nullptr;
    return false;
  }
  if (wxTheApp)
    wxTheApp->SetTopWindow(m_MainFrame);
  const std::string title = LoadResourceString(IDS_MAINFRAME_TITLE);
  if (!title.empty())
    ArdentaLib::SetApplicationCaption(title.substr(0, title.find('\n')));

  // The command line opens nothing: no file named on it and no new empty
  // document.
  m_MainFrame->Show(true);
  // Under a window manager the toolkit holds a new window back until it
  // knows the size of its decorations, and meanwhile lays it out at a size
  // of a pixel or two, too small for the menu bar (the toolkit complains).
  // A box of the start (a project that does not open) would then come up
  // first and end behind the main window. Presenting the frame at once
  // shows it at its own size, before any box.
  m_MainFrame->Raise();
  return true;
}

int CQuasko_MDIApp::GetLanguageIndex() const
{
  return UserInterfaceLanguageIndex();
}

bool CQuasko_MDIApp::LoadLanguageLibrary()
{
  const std::string named = m_Profile->Read(kProfileResourceDll, kEnglishLibraryName).utf8_string();
  for (const LanguageLibraryChoice& candidate : LanguageLibraryCandidates(named))
  {
    std::string error;
    m_LanguageLibrary = ArdentaLib::ResourceModule::Load(ArdentaLib::LibraryPath(candidate.fileName), error);
    if (m_LanguageLibrary)
    {
      SetUserInterfaceLanguageIndex(candidate.languageIndex);
      ArdentaLib::SetResourceHandle(m_LanguageLibrary);
      return true;
    }
  }
  SetUserInterfaceLanguageIndex(kLanguageNone);
  return false;
}

int CQuasko_MDIApp::ExitInstance()
{
  SetTemplateMenus(kMenuNone, kMenuNone);
  m_ProjectMenuLoaded = false;
  m_SecondKindMenuLoaded = false;
  if (m_Profile)
  {
    m_Profile->Write(kProfileResourceDll, Wx(LanguageLibraryProfileValue(GetLanguageIndex())));
    m_Profile->Write(kProfileVersion, Wx(GetVersionText()));
    m_Profile->SetPath("/" + wxString(kProfileRecentFileGroup));
    m_RecentFiles.Save(*m_Profile);
    m_Profile->SetPath("/");
    m_Profile->Flush();
  }
  // A loaded library stays mapped for the process; the program stops using
  // it.
  if (m_LanguageLibrary && ArdentaLib::GetResourceHandle() == m_LanguageLibrary)
    ArdentaLib::SetResourceHandle(nullptr);
  GvResourceManagerSingleton::Instance().SetDefaultModule(nullptr);
  m_LanguageLibrary = nullptr;
  ArdentaLib::SetAppHelpFilePath(std::string());
  quasko::SetMessageReporter({});
  return 0;
}

std::string CQuasko_MDIApp::GetVersionText() const
{
  ArdentaLib::CModuleVersion version;
  if (!version.GetFileVersionInfoA(nullptr))
    return std::string();
  return FormatVersionText(version.dwFileVersionMS, version.dwFileVersionLS);
}

// ---- templates and menus ------------------------------------------------------------

bool CQuasko_MDIApp::RegisterDocTemplates()
{
  for (int kind : kViewKindRegistrationOrder)
  {
    ViewKindFactories factories = ProgramViewKindFactories(kind);
    CQuaskoMultiDocTemplate* added = m_Templates.Add(
      std::make_unique<CQuaskoMultiDocTemplate>(kind, std::move(factories.frame), std::move(factories.view)));
    if (!m_FirstTemplate)
      m_FirstTemplate = added;
  }
  return true;
}

void CQuasko_MDIApp::SetTemplateMenus(int menuId, int acceleratorId)
{
  m_Templates.SetTemplateMenus(menuId, acceleratorId);
}

void CQuasko_MDIApp::UseProjectMenu(int projectKind)
{
  if (projectKind == kProjectKindWaterModel)
  {
    m_ProjectMenuLoaded = true;
    SetTemplateMenus(kMenuWaterModel, kAcceleratorTable);
  }
  else
  {
    m_SecondKindMenuLoaded = true;
    SetTemplateMenus(kMenuGrossEmission, kAcceleratorTable);
  }
}

// ---- the open road ------------------------------------------------------------------

QuaskoBaseDoc* CQuasko_MDIApp::OpenDocumentFile(const std::string& given)
{
  if (!m_FirstTemplate)
    return nullptr;
  // A path relative to the folder the program was started in (--open) is
  // kept whole, so that the recent-file list finds it from any folder.
  const std::string path = given.empty() ? given : std::filesystem::absolute(given).lexically_normal().string();
  int kind = kProjectKindWaterModel;
  if (!path.empty())
  {
    if (::access(path.c_str(), F_OK) != 0)
    {
      ShowResourceMessage(path);
      return nullptr;
    }
    m_Profile->Write(kProfileWorkingDir, Wx(ArdentaLib::AbsPathOfFile(path)));
    std::string majorVersion;
    int minorVersion = 0;
    ReadSettingsVersion(path, majorVersion, minorVersion);
    kind = ProjectKindOfMajorVersion(majorVersion);
    if (kind == kProjectKindNone)
    {
      m_OpenKind = kProjectKindNone;
      ArdentaLib::ShowMessage(UnknownFileVersionText(path, majorVersion, minorVersion),
                              ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
      return nullptr;
    }
  }
  m_OpenKind = kind;
  // The document asks the main frame for its combo boxes while it opens.
  m_FirstTemplate->SetDocumentFactory([this, kind]() -> std::unique_ptr<QuaskoBaseDoc> {
    const auto& make = m_DocumentClasses[kind];
    std::unique_ptr<QuaskoBaseDoc> document = make ? make() : nullptr;
    if (document)
      document->SetMainFrame(m_MainFrame);
    return document;
  });
  UseProjectMenu(kind);
  if (m_MainFrame)
    m_MainFrame->RefreshTasks();

  m_OpenDocument = m_FirstTemplate->OpenDocumentFile(path, m_MainFrame);
  if (!m_OpenDocument)
  {
    m_OpenKind = kProjectKindNone;
    if (m_MainFrame)
      m_MainFrame->RefreshTasks();
    return nullptr;
  }
  if (!path.empty())
    m_RecentFiles.AddFileToHistory(Wx(path));
  if (m_MainFrame)
  {
    m_MainFrame->OnUpdateFrameTitle();
    m_MainFrame->UpdateMenuBar();
  }
  return &m_OpenDocument->GetProject();
}

bool CQuasko_MDIApp::CloseOpenProject()
{
  if (!m_OpenDocument)
    return true;
  if (!m_OpenDocument->SaveModified())
    return false;
  TulmorDocument* closing = m_OpenDocument;
  m_OpenDocument = nullptr;
  closing->GetDocTemplate()->CloseDocument(closing);
  m_OpenKind = kProjectKindNone;
  if (m_MainFrame)
  {
    m_MainFrame->ForgetProject();
    m_MainFrame->OnUpdateFrameTitle();
  }
  return true;
}

// ---- commands -----------------------------------------------------------------------

void CQuasko_MDIApp::OnAppAbout()
{
  CAboutDlg about(m_MainFrame, GetVersionText());
  about.ShowModal();
}

void CQuasko_MDIApp::OnFileOpen()
{
  // The open project is closed only once a file was chosen: a cancelled
  // prompt leaves it open.
  const std::vector<std::string> strings = DocumentStrings();
  ArdentaLib::FileChoice choice;
  choice.owner = m_MainFrame;
  if (!strings[3].empty() && !strings[4].empty())
    choice.wildcard = strings[3] + "|*" + strings[4];
  std::string path;
  if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    return;
  if (CloseOpenProject())
    OpenDocumentFile(path);
}

void CQuasko_MDIApp::OnFileClose()
{
  CloseOpenProject();
}

void CQuasko_MDIApp::OnOpenRecentFile(int index)
{
  if (index < 0 || index >= static_cast<int>(m_RecentFiles.GetCount()))
    return;
  if (!CloseOpenProject())
    return;
  const std::string path = m_RecentFiles.GetHistoryFile(index).utf8_string();
  if (!OpenDocumentFile(path))
    m_RecentFiles.RemoveFileFromHistory(index);
}

void CQuasko_MDIApp::OnLanguage(int commandId)
{
  const int index = LanguageIndexOfCommand(commandId);
  if (index == kLanguageNone || index == GetLanguageIndex())
    return;
  SetUserInterfaceLanguageIndex(index);
  ArdentaLib::ShowMessage(LoadResourceString(IDS_LANGUAGE_CHANGED), ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONINFORMATION);
}

void CQuasko_MDIApp::OnCommand(wxCommandEvent& event)
{
  // The open document's commands reach it through the active window's view
  // (the main frame's command route), not here.
  const int id = event.GetId();
  if (id == kCommandAppAbout)
    OnAppAbout();
  else if (id == kCommandFileOpen)
    OnFileOpen();
  else if (id == kCommandFileClose)
    OnFileClose();
  else if (id >= kCommandFileMru1 && id <= kCommandFileMruLast)
    OnOpenRecentFile(id - kCommandFileMru1);
  else if (id >= kCommandLanguageEnglish && id <= kCommandLanguageLast)
    OnLanguage(id);
  else
    event.Skip();
}

void CQuasko_MDIApp::OnUpdateCommand(wxUpdateUIEvent& event)
{
  const int id = event.GetId();
  if (id == kCommandFileNew || id == kCommandFileSaveAs)
    event.Enable(false);
  else if (id == kCommandFileClose)
    event.Enable(m_OpenDocument != nullptr);
  else if (id == kCommandAppAbout || id == kCommandFileOpen || (id >= kCommandFileMru1 && id <= kCommandFileMruLast))
    event.Enable(true);
  else if (id >= kCommandLanguageEnglish && id <= kCommandLanguageLast)
  {
    event.Enable(true);
    event.Check(LanguageIndexOfCommand(id) != kLanguageNone && LanguageIndexOfCommand(id) == GetLanguageIndex());
  }
  else
    event.Skip();
}
