/*
 * Builds the window from a tree pane and a source pane and carries out two table imports.
 * TryBefore offers menu and update events to the tree, then to the source view; what neither takes
 * reaches the frame's own handlers. Both imports find the project through the active view and do
 * nothing without one. OnUpdateCommand greys them out by the document's kind and by whether it can
 * be written to.
 */
#include "app/shell/sourcesframe.h"

#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/core/commandids.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/versionmanagement.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/dorvikimportdatadialog.h"
#include "app/shell/importdatadialog.h"
#include "app/shell/sectortreeview.h"
#include "app/shell/sourceview.h"
#include "app/shell/texttoolbar.h"
#include "framework/base/resourcetext.h"
#include "platform/filechooser.h"
#include "project/dorvikdoc.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

namespace
{
const TextToolButton kToolButtons[] = {
  {QuaskoSectorTreeView::kCommandNewSector, 20582},
  {QuaskoSectorTreeView::kCommandNewSource, 20583},
  {QuaskoSectorTreeView::kCommandDelete, 20584},
};
} // namespace

QuaskoSourcesFrame::QuaskoSourcesFrame()
{
  for (int command : {kCommandImportData, kCommandImportPointSources})
  {
    Bind(wxEVT_MENU, &QuaskoSourcesFrame::OnCommand, this, command);
    Bind(wxEVT_UPDATE_UI, &QuaskoSourcesFrame::OnUpdateCommand, this, command);
  }
}

bool QuaskoSourcesFrame::CreateClient(const TulmorCreateContext& context)
{
  // Tested before any child window is made, since the right pane can only come from the template.
  if (!context.docTemplate)
    return false;
  m_ToolBar = MakeTextToolBar(this, kToolBarId, kToolButtons);

  const wxSize size = GetClientSize();
  m_Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
  m_Tree = new QuaskoSectorTreeView(m_Splitter, context, wxSize(size.x / 2, size.y));
  TulmorView* right = context.docTemplate->CreateView(m_Splitter, context);
  // The template decides the class of the view it makes, so a view of another class, or none,
  // fails here. Deleting a null pointer is harmless.
  m_Source = dynamic_cast<QuaskoSourceView*>(right);
  if (!m_Source)
  {
    delete right;
    return false;
  }
  // A minimum above zero also keeps the user from closing a pane by dragging the sash to the edge.
  m_Splitter->SetMinimumPaneSize(40);
  m_Splitter->SplitVertically(m_Tree, m_Source, size.x / 2);
  m_Tree->NodeSelected().connect(sigc::mem_fun(*m_Source, &QuaskoSourceView::ShowNode));

  GetSizer()->Add(m_ToolBar, 0, wxEXPAND);
  GetSizer()->Add(m_Splitter, 1, wxEXPAND);
  return true;
}

bool QuaskoSourcesFrame::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  // ProcessEventLocally keeps the event inside the pane. ProcessEvent would let an unhandled
  // command climb back to this frame and into this method again. The panes are null until
  // CreateClient has made them.
  if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && IsCommandNumber(event.GetId()))
    for (wxWindow* pane : {static_cast<wxWindow*>(m_Tree), static_cast<wxWindow*>(m_Source)})
      if (pane && pane->GetEventHandler()->ProcessEventLocally(event))
        return true;
  return CChildFrame::TryBefore(event);
}

namespace
{
QuaskoBaseDoc* ProjectOf(const QuaskoSourcesFrame& frame)
{
  TulmorView* view = frame.GetActiveView();
  TulmorDocument* document = view ? view->GetDocument() : nullptr;
  return document ? &document->GetProject() : nullptr;
}
} // namespace

void QuaskoSourcesFrame::OnImportData()
{
  QuaskoBaseDoc* project = ProjectOf(*this);
  // The cast of a null project is null too, so one test covers a missing project and one of
  // another kind.
  auto* water = dynamic_cast<QuaskoDoc*>(project);
  if (!water || !IsCurrentVersionEditable(*water))
    return;
  RunImportData(this, *water);
}

void QuaskoSourcesFrame::OnImportPointSources()
{
  QuaskoBaseDoc* project = ProjectOf(*this);
  if (!project)
    return;
  if (auto* gross = dynamic_cast<DorvikDoc*>(project))
  {
    // The gross-emission document makes the versions its tables name; a
    // read-only project would keep none of them.
    if (!gross->IsReadOnly())
      RunDorvikImportData(this, *gross);
    // The gross-emission document ends here even when read-only, so it never reaches the version
    // test and the file choice below.
    return;
  }
  // The import replaces the current version's point sources: only an
  // unlocked current version takes it.
  if (!IsCurrentVersionEditable(*project))
    return;
  ArdentaLib::FileChoice choice;
  choice.wildcard = LoadResourceString(IDS_TABLE_FILE_FILTER);
  choice.defaultExtension = "csv";
  choice.owner = this;
  std::string path;
  if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    return;
  // The busy cursor lasts until the function returns, so it covers the whole import.
  wxBusyCursor wait;
  project->ImportPointSources(path);
}

void QuaskoSourcesFrame::OnCommand(wxCommandEvent& event)
{
  // The constructor binds just two commands, so anything else here is the point-source import.
  if (event.GetId() == kCommandImportData)
    OnImportData();
  else
    OnImportPointSources();
}

void QuaskoSourcesFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
  QuaskoBaseDoc* project = ProjectOf(*this);
  if (!project)
  {
    event.Enable(false);
    return;
  }
  // A gross-emission project never offers the first import, and its second depends on the
  // read-only state instead of the version lock.
  const bool gross = dynamic_cast<DorvikDoc*>(project) != nullptr;
  if (event.GetId() == kCommandImportData)
    event.Enable(!gross && IsCurrentVersionEditable(*project));
  else
    event.Enable(gross ? !project->IsReadOnly() : IsCurrentVersionEditable(*project));
}
