#pragma once
// The program's application object: it starts the program (GDAL and OGR
// drivers, the profile, the language library, the document templates, the
// main frame), keeps the one open project document and the kind of project
// that is open, switches the menus and the task pane to that kind, offers
// the language choice for the next start, and writes the profile at
// shut-down.
//
// The toolkit's application (TulmorWxApp) runs it; tests make one of their
// own with a profile file of their own. One exists at a time: it is the
// program's (GetQuaskoApp) from construction to destruction.

#include <map>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/filehistory.h>

#include "app/docview/quaskomultidoctemplate.h"

class CMainFrame;
class QuaskoBaseDoc;
class TulmorDocument;
class wxFileConfig;
namespace ArdentaLib
{
class ResourceModule;
}

class CQuasko_MDIApp : public wxEvtHandler
{
public:
  // No project (kind 0), no open document, no first template, no menus.
  CQuasko_MDIApp();
  ~CQuasko_MDIApp() override;
  CQuasko_MDIApp(const CQuasko_MDIApp&) = delete;
  CQuasko_MDIApp& operator=(const CQuasko_MDIApp&) = delete;

  // The profile's file; by default the user's settings file of the
  // profile's name. Set before InitInstance.
  void SetProfileFile(const std::string& path) { m_ProfileFile = path; }

  // Start-up; false ends the program (no language library, no main frame).
  bool InitInstance();
  // Shut-down: writes the profile and lets the language library go.
  int ExitInstance();

  // Opens the project of a settings file (empty: a new document, which a
  // project refuses), closing nothing: the commands close the open project
  // first. The opened document, or null after a message.
  QuaskoBaseDoc* OpenDocumentFile(const std::string& path);
  // Asks the open project to save its changes and closes it; false when the
  // user cancelled (the project stays open). True without a project.
  bool CloseOpenProject();

  // Makes the fifteen templates in registration order, the first being the
  // first template. False when one could not be made.
  bool RegisterDocTemplates();
  // Gives every template that menu and accelerator table (0: none).
  void SetTemplateMenus(int menuId, int acceleratorId);

  // The program's version, "a.b.c.d" from its version record; empty when
  // the program has none.
  std::string GetVersionText() const;

  // The document class of a project kind (1 water model, 2 gross emission);
  // the program sets its own at construction, tests may give theirs. The
  // factory of a kind that has none yet is empty.
  void SetDocumentClass(int projectKind, CQuaskoMultiDocTemplate::DocumentFactory factory);

  int GetOpenKind() const { return m_OpenKind; }
  QuaskoBaseDoc* GetOpenDocument() const;
  TulmorDocument* GetOpenTulmorDocument() const { return m_OpenDocument; }
  CQuaskoMultiDocTemplate* GetFirstTemplate() const { return m_FirstTemplate; }
  CQuaskoMultiDocTemplateList& GetTemplates() { return m_Templates; }
  // The user-interface language index (0 English, 1 Dutch, -1 neither),
  // kept process-wide so the documents' table imports name new sources in
  // it.
  int GetLanguageIndex() const;
  CMainFrame* GetMainFrame() const { return m_MainFrame; }
  wxFileConfig* GetProfile() const { return m_Profile.get(); }
  wxFileHistory& GetRecentFiles() { return m_RecentFiles; }

  // Commands (also reached through the main frame's routing).
  void OnAppAbout();
  void OnFileOpen();
  void OnFileClose();
  void OnOpenRecentFile(int index);
  void OnLanguage(int commandId);

  // The main frame tells that it is going.
  void OnMainFrameDestroyed() { m_MainFrame = nullptr; }

private:
  bool LoadLanguageLibrary();
  // The menu of a project kind, made known to the templates.
  void UseProjectMenu(int projectKind);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);

  int m_OpenKind = 0;
  TulmorDocument* m_OpenDocument = nullptr;
  CQuaskoMultiDocTemplate* m_FirstTemplate = nullptr;
  // The kind menus "loaded": built in code on each showing, so only whether
  // they were asked for is kept.
  bool m_ProjectMenuLoaded = false;
  bool m_SecondKindMenuLoaded = false;
  const ArdentaLib::ResourceModule* m_LanguageLibrary = nullptr;

  std::string m_ProfileFile;
  std::unique_ptr<wxFileConfig> m_Profile;
  wxFileHistory m_RecentFiles;
  CQuaskoMultiDocTemplateList m_Templates;
  std::map<int, CQuaskoMultiDocTemplate::DocumentFactory> m_DocumentClasses;
  CMainFrame* m_MainFrame = nullptr;
};

// The program's application object; null when none exists.
CQuasko_MDIApp* GetQuaskoApp();
// The program's main frame; null before it exists or after it is gone.
CMainFrame* GetMainFrame();
