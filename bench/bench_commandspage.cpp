// The commands page of a map window showing a group of N commands (20,000
// and 100,000, as a command file of added nodes makes them), as a multiple
// of filling a list box of the same style with the same N descriptions in
// one call: the floor of showing them. Target: at most 1.5 at every N (a
// page that appended them one by one took time in the square of N: the
// list box looks at its whole selection on every append).
// Needs a display: run under xvfb-run.

#include "framework/base/resourcemanager.h"
#include "framework/ui/mdiframes.h"
#include "measureagainst.h"
#include "wxbenchmain.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvtoolbar.h"
#include "viewer/ui/gvtoolspages.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/init.h>
#include <wx/listbox.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A command that only describes itself.
class DescribedCommand : public GvCommand
{
public:
  explicit DescribedCommand(int i) : m_Description("Add node (" + std::to_string(100000 + i) + ",3)") {}
  void Do() override {}
  void Undo() override {}
  void Read(const xercesc::DOMElement*) override {}
  void Write(xercesc::DOMElement*) const override {}
  std::string GetDescription() const override { return m_Description; }

private:
  std::string m_Description;
};

class Frame : public wxAuiMDIParentFrame
{
public:
  Frame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 800)) {}
  ~Frame() override { ArdentaLib::DeleteChildFrames(*this); }
};

Frame* g_Frame = nullptr;

void BM_ShowALargeGroup(benchmark::State& state)
{
  const int count = static_cast<int>(state.range(0));
  auto* window = new GvLayerWindow;
  window->Create(g_Frame);
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  GvCommandGroup& group = history.AppendCommandGroup();
  std::vector<std::unique_ptr<GvCommand>> commands;
  for (int i = 0; i < count; ++i)
  {
    commands.push_back(std::make_unique<DescribedCommand>(i));
    group.AddCommand(commands.back().get());
  }
  auto* page = static_cast<GvToolsCommandsDlg*>(window->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_COMMANDS));
  page->UpdatePage();
  static_cast<wxChoice*>(page->FindWindow(GvToolsCommandsDlg::ID_GROUPS))->SetSelection(0);
  auto* shown = static_cast<wxListBox*>(page->FindWindow(GvToolsCommandsDlg::ID_COMMANDS));
  auto* floor = new wxListBox(g_Frame, wxID_ANY, wxDefaultPosition, wxSize(-1, 100), 0, nullptr, wxLB_EXTENDED);
  bench::MeasureAgainst(
    state, [&] { page->RefreshCommandList(); },
    [&] {
      floor->Clear();
      wxArrayString descriptions;
      descriptions.reserve(commands.size());
      for (const std::unique_ptr<GvCommand>& command : commands)
        descriptions.push_back(wxString::FromUTF8(command->GetDescription()));
      floor->Append(descriptions);
    });
  bench::RequireSameWork(state, shown->GetCount() == floor->GetCount() && shown->GetCount() == unsigned(count),
                         "the page does not list every command");
  state.counters["commands"] = count;
  floor->Destroy();
  window->Destroy();
  for (int i = 0; i < 10; ++i)
    wxTheApp->Yield(true);
}
BENCHMARK(BM_ShowALargeGroup)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
  return bench::RunWithWindows(
    argc, argv,
    [] {
      GvResourceManager& texts = GvResourceManagerSingleton::Instance();
      texts.SetBaseName("lvres");
      texts.SetLanguage("EN");
      g_Frame = new Frame;
      g_Frame->Show();
    },
    [] { delete g_Frame; });
}
