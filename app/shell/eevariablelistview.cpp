/*
 * Keeps a sorted list box in step with a project's variables and runs commands on the selected
 * one. Each entry carries a plain pointer to a variable held by the project's container, and
 * m_Current and m_CurrentIndex name the same selected entry in two ways. A click, a new variable
 * or a deletion updates both and then emits the selection signal. Changes made elsewhere arrive
 * through the container's signals, connected in OnInitialUpdate.
 */
#include "app/shell/eevariablelistview.h"

#include <cerrno>

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "algorithms/studyarea.h"
#include "app/core/modelgridreaders.h"
#include "app/core/shellutilities.h"
#include "app/core/viewkinds.h"
#include "app/docview/eevariableediting.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/layerwindowutil.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "modelcore/asciigrid.h"
#include "modelcore/messagereporter.h"
#include "platform/filechooser.h"
#include "project/basedoc.h"
#include "project/eevariable.h"
#include "resources/tulmorresource.h"

namespace
{
// The list form: 120 by 130 dialog units, the list covering it.
const wxSize kFormSize(120, 130);

// Writes the grid as an ArcInfo ASCII grid placed on the study area. A file
// that cannot be written is reported as such (path, folder and the
// system's reason), not as a file that cannot be read.
void WriteVariableGrid(const quasko::Grid<float>& grid, const std::string& path)
{
  int error = 0;
  // The temporary reporter swallows the message and keeps errno as it stands at the moment of the
  // report, before later calls can overwrite it. The previous reporter is put back on success and
  // failure alike, since the lambda refers to a local variable.
  quasko::MessageReporter previous = quasko::SetMessageReporter([&error](const std::string&) { error = errno; });
  const bool written = quasko::WriteAsciiGrid(grid, path, StudyArea.xll, StudyArea.yll, StudyArea.cellSize);
  quasko::SetMessageReporter(std::move(previous));
  if (written)
    return;
  errno = error;
  ArdentaLib::CannotCreateFile(path);
}
} // namespace

QuaskoEEVariableListView::QuaskoEEVariableListView(wxWindow* parent, const TulmorCreateContext& context,
                                                   const wxSize& size)
    : QuaskoFormView(parent, context, wxDefaultPosition, size)
{
  SetWindowStyleFlag(GetWindowStyleFlag() | wxCLIP_CHILDREN);
  m_List = new wxListBox(this, kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                         wxLB_SINGLE | wxLB_SORT | wxLB_ALWAYS_SB | wxBORDER_SIMPLE);
  m_List->SetMinSize(ConvertDialogToPixels(kFormSize));
  m_List->Bind(wxEVT_LISTBOX, &QuaskoEEVariableListView::OnSelectionChange, this);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_List, 1, wxEXPAND);
  SetFormLayout(layout);

  // One pair of handlers serves all five commands. A number added here also needs a case in
  // OnCommand, or its event is merely skipped, and OnUpdateCommand's default would treat it as
  // needing a computed grid.
  for (int command : {kCommandNew, kCommandDelete, kCommandCompute, kCommandShowMap, kCommandSaveGrid})
  {
    Bind(wxEVT_MENU, &QuaskoEEVariableListView::OnCommand, this, command);
    Bind(wxEVT_UPDATE_UI, &QuaskoEEVariableListView::OnUpdateCommand, this, command);
  }
}

void QuaskoEEVariableListView::OnInitialUpdate()
{
  FillList();
  if (QuaskoBaseDoc* project = GetProject())
  {
    QuaskoEEVariableContainer& variables = project->GetVariables();
    variables.SignalVariableChanged().connect(sigc::mem_fun(*this, &QuaskoEEVariableListView::OnEEVariableChanged));
    variables.SignalVariableListChanged().connect(
      sigc::mem_fun(*this, &QuaskoEEVariableListView::OnEEVariablesChanged));
  }
}

// Only repaints; the entries themselves change through the container's signals and the commands.
void QuaskoEEVariableListView::OnUpdate(TulmorView*, TulmorUpdate)
{
  Refresh(false);
}

void QuaskoEEVariableListView::StretchControls()
{
  StretchControl(kListId, 0, GetHorizontalStretch(), GetVerticalStretch());
}

void QuaskoEEVariableListView::FillList()
{
  m_List->Clear();
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  for (const auto& entry : project->GetVariables().GetVariables())
    m_List->Append(wxString::FromUTF8(entry.second->GetName()), entry.second.get());
  // The search waits until the list is complete, because sorting shifts entries: with B and C
  // listed, appending A moves B from 0 to 1, so an index taken earlier would be wrong.
  for (unsigned i = 0; i < m_List->GetCount(); ++i)
    if (m_List->GetClientData(i) == m_Current)
    {
      m_CurrentIndex = static_cast<int>(i);
      m_List->SetSelection(m_CurrentIndex);
      return;
    }
}

void QuaskoEEVariableListView::OnSelectionChange(wxCommandEvent&)
{
  const int selection = m_List->GetSelection();
  if (selection == wxNOT_FOUND)
  {
    m_Current = nullptr;
    m_CurrentIndex = -1;
  }
  else
  {
    m_Current = static_cast<QuaskoEEVariable*>(m_List->GetClientData(selection));
    m_CurrentIndex = selection;
  }
  m_SelectionSignal.emit(m_Current);
}

// Append returns the sorted position, which becomes the current index. Setting the selection from
// code sends no wxEVT_LISTBOX, so OnSelectionChange does not run and a caller that changes the
// current variable must emit the selection signal itself.
void QuaskoEEVariableListView::AddAndSelect(QuaskoEEVariable* variable)
{
  m_CurrentIndex = m_List->Append(wxString::FromUTF8(variable->GetName()), variable);
  m_List->SetSelection(m_CurrentIndex);
  m_Current = variable;
}

// Null and variables other than the current one are ignored. The entry is replaced by index: with
// A, C, D listed and A renamed E, entry 0 goes and E is added at index 2. No selection signal
// follows, because the current variable is still the same.
void QuaskoEEVariableListView::OnEEVariableChanged(QuaskoEEVariable* variable)
{
  if (!variable || variable != m_Current || m_CurrentIndex < 0)
    return;
  // The sorted list places the entry by its new name.
  m_List->Delete(static_cast<unsigned>(m_CurrentIndex));
  AddAndSelect(variable);
}

void QuaskoEEVariableListView::OnEEVariablesChanged(QuaskoEEVariable* variable)
{
  // An added variable is in the list already: the view that added it put
  // it there.
  if (!variable)
    FillList();
}

void QuaskoEEVariableListView::OnNewEEVariable()
{
  QuaskoBaseDoc* project = GetProject();
  QuaskoEEVariable* variable = project ? AddEEVariable(*project) : nullptr;
  if (!variable)
    return;
  // The entry must exist before the container's signal goes out, because OnEEVariablesChanged adds
  // nothing for a variable that is not null.
  AddAndSelect(variable);
  m_SelectionSignal.emit(variable);
  project->GetVariables().SignalVariableListChanged().emit(variable);
}

void QuaskoEEVariableListView::OnDeleteEEVariable()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project || !m_Current || !DeleteEEVariable(*project, m_Current))
    return;
  // The deletion has succeeded, so the pointer is dropped and the entry removed by index, without
  // reading the variable. The null announcement comes last, when the list and the members agree
  // that nothing is selected.
  m_Current = nullptr;
  if (m_CurrentIndex >= 0)
    m_List->Delete(static_cast<unsigned>(m_CurrentIndex));
  m_List->SetSelection(wxNOT_FOUND);
  m_CurrentIndex = -1;
  m_SelectionSignal.emit(nullptr);
}

void QuaskoEEVariableListView::OnComputeEEVariable()
{
  if (!CanComputeEEVariable(m_Current))
    return;
  wxBusyCursor wait;
  m_Current->ComputeGrid();
}

void QuaskoEEVariableListView::OnShowEEVariableMap()
{
  if (!HasEEVariableGrid(m_Current))
    return;
  // An open map of the variable is only brought forward, also after the
  // variable was computed again.
  const std::string name = m_Current->GetName();
  GvLayerWindow* window = OpenLayerWindow(nullptr, name, CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow));
  if (!window)
    return;
  // The layer reads the variable's grid as it is attached, here, and keeps
  // nothing of it: the variable frees its grid when it is computed again or
  // deleted, while the map stays.
  CreateGridLayer(name, name, window,
                  std::make_unique<DataReaderFromQuaskoGrid<float>>(m_Current->GetGridIfComputed()));
}

void QuaskoEEVariableListView::OnSaveEEVariableGrid()
{
  // The grid is dereferenced after the file chooser, so a variable without one leaves here before
  // any dialog opens.
  if (!HasEEVariableGrid(m_Current))
    return;
  ArdentaLib::FileChoice choice;
  choice.save = true;
  choice.initialName = ProposedFileName(m_Current->GetName());
  choice.wildcard = LoadResourceString(IDS_RASTER_FILE_FILTER);
  choice.defaultExtension = "asc";
  choice.owner = wxGetTopLevelParent(this);
  std::string path;
  if (ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    WriteVariableGrid(*m_Current->GetGridIfComputed(), path);
}

void QuaskoEEVariableListView::OnCommand(wxCommandEvent& event)
{
  switch (event.GetId())
  {
  case kCommandNew:
    OnNewEEVariable();
    break;
  case kCommandDelete:
    OnDeleteEEVariable();
    break;
  case kCommandCompute:
    OnComputeEEVariable();
    break;
  case kCommandShowMap:
    OnShowEEVariableMap();
    break;
  case kCommandSaveGrid:
    OnSaveEEVariableGrid();
    break;
  default:
    event.Skip();
  }
}

void QuaskoEEVariableListView::OnUpdateCommand(wxUpdateUIEvent& event)
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
  {
    event.Enable(false);
    return;
  }
  switch (event.GetId())
  {
  case kCommandNew:
    event.Enable(CanAddEEVariable(*project));
    break;
  case kCommandDelete:
    event.Enable(CanDeleteEEVariable(*project, m_Current));
    break;
  case kCommandCompute:
    event.Enable(CanComputeEEVariable(m_Current));
    break;
  // Show map and save grid both come here, as each reads the computed grid.
  default:
    event.Enable(HasEEVariableGrid(m_Current));
  }
}
