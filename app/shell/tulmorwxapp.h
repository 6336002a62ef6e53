#pragma once
// The toolkit's application of the program: it installs the program's
// message service and file and folder choosers, and runs the application
// object's start-up, the main loop and its shut-down.

#include <memory>

#include <wx/app.h>

class CQuasko_MDIApp;

class TulmorWxApp : public wxApp
{
public:
  TulmorWxApp();
  ~TulmorWxApp() override;

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

private:
  // Made with the toolkit's application, before start-up runs.
  std::unique_ptr<CQuasko_MDIApp> m_App;
};
