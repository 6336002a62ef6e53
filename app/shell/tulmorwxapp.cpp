#include "app/shell/tulmorwxapp.h"

#include <dlfcn.h>

#include <clocale>

#include "app/core/programprofile.h"
#include "app/shell/quaskoapp.h"
#include "platform/filechooser.h"
#include "platform/folderchooser.h"
#include "platform/messageservice.h"
#include "platform/wx/wxfilechooser.h"
#include "platform/wx/wxfolderchooser.h"
#include "platform/wx/wxmessageservice.h"

namespace
{
ArdentaLib::WxMessageService g_MessageService;
ArdentaLib::WxFileChooser g_FileChooser;
ArdentaLib::WxFolderChooser g_FolderChooser;

// The toolkit lays out text with a font map that reads the system's font
// configuration on a thread of its own from the moment the map is made; the
// first text measured waits for that reading. Made first thing, the map reads
// it while the main frame loads the toolkit's theme, the longest part of the
// start, instead of after it, when the frame measures its first text. It is
// the map the toolkit itself takes for the display, looked up among the
// toolkit's libraries already loaded (the program does not link the text
// layout library itself); without it the toolkit makes its map when first
// needed, as before.
void StartReadingFontConfiguration()
{
  using DefaultFontMap = void* (*)();
  if (const auto fontMap = reinterpret_cast<DefaultFontMap>(::dlsym(RTLD_DEFAULT, "pango_cairo_font_map_get_default")))
    fontMap();
}
} // namespace

TulmorWxApp::TulmorWxApp() : m_App(std::make_unique<CQuasko_MDIApp>()) {}

TulmorWxApp::~TulmorWxApp() = default;

bool TulmorWxApp::OnInit()
{
  // Narrow texts are UTF-8; numbers in files stay in the "C" locale.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
  // After the locale is set: setting it is not safe while the reading runs.
  StartReadingFontConfiguration();
  ArdentaLib::SetMessageService(&g_MessageService);
  ArdentaLib::SetFileChooser(&g_FileChooser);
  ArdentaLib::SetFolderChooser(&g_FolderChooser);
  if (!m_App->InitInstance())
    return false;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(argv[i].utf8_string());
  const std::string project = ProjectToOpenAtStart(arguments);
  if (!project.empty())
    CallAfter([this, project] { m_App->OpenDocumentFile(project); });
  return true;
}

int TulmorWxApp::OnRun()
{
  // Workers' message boxes are answered while the main loop runs.
  ArdentaLib::WxMessageService::AnsweringScope answering;
  return wxApp::OnRun();
}

int TulmorWxApp::OnExit()
{
  m_App->ExitInstance();
  ArdentaLib::SetMessageService(nullptr);
  ArdentaLib::SetFileChooser(nullptr);
  ArdentaLib::SetFolderChooser(nullptr);
  return wxApp::OnExit();
}
