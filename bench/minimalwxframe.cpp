// The least a wx program does to show a window: the reference of the
// start-up benchmark (bench_startup), linked with wx's core and base only.

#include <wx/app.h>
#include <wx/frame.h>

class MinimalApp : public wxApp
{
public:
  bool OnInit() override
  {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "minimal", wxDefaultPosition, wxSize(1024, 768));
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
