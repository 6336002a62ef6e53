#include "app/shell/computemodelview.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/core/programobjects.h"
#include "app/core/statusbarcontroller.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/progressdialog.h"
#include "app/shell/sectortreectrl.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "platform/wx/wxmessageservice.h"
#include "project/basedoc.h"
#include "resources/tulmorresource.h"

namespace
{
// Events of the run's worker: something to show, and the thread's end.
constexpr int kRunProgressEventId = 1;
constexpr int kWorkerEndedEventId = 2;

// A view is always made for a document.
QuaskoBaseDoc& ProjectOf(const TulmorCreateContext& context)
{
  return context.document->GetProject();
}

void FillChoice(wxChoice* box, const std::vector<std::string>& entries)
{
  box->Clear();
  for (const std::string& entry : entries)
    box->Append(wxString::FromUTF8(entry));
}
} // namespace

QuaskoComputeModelView::QuaskoComputeModelView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoFormView(parent, context),
      m_Choice(ProjectOf(context).GetSubstances()),
      m_Run(ProjectOf(context)),
      m_Relay([this] { wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, kRunProgressEventId)); })
{
  m_Groups = new wxChoice(this, kGroupComboId);
  m_Members = new wxChoice(this, kSubstanceComboId);
  auto* treeFrame = new wxStaticBox(this, kTreeFrameId, ResourceText(IDS_COMPUTE_TREE));
  m_Tree = new QuaskoSectorTreeCtrl(treeFrame, kSectorTreeId);
  auto* hint = new wxStaticText(this, kHintTextId, ResourceText(IDS_COMPUTE_HINT));
  m_WriteAscii = new wxCheckBox(this, kAsciiCheckBoxId, ResourceText(IDS_COMPUTE_ASCII));
  auto* compute = new wxButton(this, kComputeButtonId, ResourceText(IDS_COMPUTE_BUTTON));
  if (ProjectOf(context).IsReadOnly())
  {
    // The other program that has the project open writes the same result
    // folders: two runs renaming them at once could leave either's results.
    DisableForReadOnlyProject(compute);
  }

  auto* choices = new wxFlexGridSizer(2, 6, 8);
  choices->AddGrowableCol(1);
  choices->Add(new wxStaticText(this, wxID_ANY, ResourceText(IDS_COMPUTE_GROUP)), 0, wxALIGN_CENTER_VERTICAL);
  choices->Add(m_Groups, 1, wxEXPAND);
  choices->Add(new wxStaticText(this, wxID_ANY, ResourceText(IDS_COMPUTE_SUBSTANCE)), 0, wxALIGN_CENTER_VERTICAL);
  choices->Add(m_Members, 1, wxEXPAND);

  auto* treeSizer = new wxStaticBoxSizer(treeFrame, wxVERTICAL);
  m_Tree->SetMinSize(wxSize(240, 200));
  treeSizer->Add(m_Tree, 1, wxEXPAND | wxALL, 4);

  auto* run = new wxBoxSizer(wxHORIZONTAL);
  run->Add(m_WriteAscii, 0, wxALIGN_CENTER_VERTICAL);
  run->AddStretchSpacer();
  run->Add(compute, 0, wxALIGN_CENTER_VERTICAL);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(choices, 0, wxEXPAND | wxALL, 10);
  sizer->Add(hint, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  sizer->Add(treeSizer, 1, wxEXPAND | wxALL, 10);
  sizer->Add(run, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetFormSizer(sizer);

  m_Groups->Bind(wxEVT_CHOICE, &QuaskoComputeModelView::OnSelchangeGroup, this);
  m_Members->Bind(wxEVT_CHOICE, &QuaskoComputeModelView::OnSelchangeMember, this);
  m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, &QuaskoComputeModelView::OnTreeSelchanged, this);
  compute->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCompute(); });
  Bind(wxEVT_THREAD, &QuaskoComputeModelView::OnRunProgress, this, kRunProgressEventId);
  Bind(wxEVT_THREAD, &QuaskoComputeModelView::OnWorkerEnded, this, kWorkerEndedEventId);
}

QuaskoComputeModelView::~QuaskoComputeModelView()
{
  m_Run.Cancel();
  JoinWorker();
}

void QuaskoComputeModelView::OnInitialUpdate()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  m_WriteAscii->SetValue(project->writeAsciiCopies != 0);
  FillChoice(m_Groups, m_Choice.FillGroups());
  m_Members->Clear();
  m_Tree->SetRootSector(project->GetRootSector());
  m_Nodes.clear();
}

void QuaskoComputeModelView::OnSelchangeGroup(wxCommandEvent&)
{
  QuaskoComputeModelChoice::Members members;
  if (!m_Choice.ChooseGroup(m_Groups->GetSelection(), members))
    return;
  FillChoice(m_Members, members.entries);
  m_Members->SetSelection(members.selection);
}

void QuaskoComputeModelView::OnSelchangeMember(wxCommandEvent&)
{
  m_Choice.ChooseMember(m_Groups->GetSelection(), m_Members->GetSelection());
}

void QuaskoComputeModelView::OnTreeSelchanged(wxTreeEvent& event)
{
  event.Skip();
  m_Nodes.clear();
  if (QuaskoNode* node = m_Tree->GetNode(event.GetItem()))
    m_Nodes.push_back(node);
}

void QuaskoComputeModelView::OnCompute()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  if (m_Run.IsBusy())
  {
    wxBell();
    return;
  }
  // A node taken out of the tree since it was chosen is no choice.
  if (!m_Nodes.empty() && !IsNodeInTree(project->GetRootSector(), m_Nodes.front()))
    m_Nodes.clear();
  if (const unsigned refusal = m_Choice.RefusalMessage(m_Nodes))
  {
    ArdentaLib::ShowMessage(LoadResourceString(refusal), ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
    return;
  }
  if (BeginRun())
    ShowProgress();
}

bool QuaskoComputeModelView::BeginRun()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project || m_Run.IsBusy())
    return false;
  JoinWorker();
  project->writeAsciiCopies = m_WriteAscii->GetValue() ? 1 : 0;
  m_Run.SetSubstances(m_Choice.ChosenSubstances());
  m_Run.SetNodes(m_Nodes);
  if (!m_Run.Start())
    return false;
  m_Relay.Reset();
  m_Dialog = new QuaskoProgressDialog(wxGetTopLevelParent(this));
  m_Dialog->SetMaximum(m_Run.GetProgressRange());
  m_Dialog->SetProgressPosition(0);
  m_Dialog->SetCancelAction([this] { m_Run.Cancel(); });
  m_Worker = std::thread([this] {
    m_Run.ComputeAll(m_Relay);
    wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, kWorkerEndedEventId));
  });
  return true;
}

int QuaskoComputeModelView::ShowProgress()
{
  if (!m_Dialog)
    return wxID_CANCEL;
  // The worker may have ended already: its last report waits in the queue,
  // and the dialog must not wait for it.
  if (m_Relay.HasFinished())
    m_Dialog->Close();
  const int result = m_Dialog->ShowModal();
  m_Dialog->Destroy();
  m_Dialog = nullptr;
  return result;
}

void QuaskoComputeModelView::OnRunProgress(wxThreadEvent&)
{
  const QuaskoModelRunRelay::Report report = m_Relay.Take();
  if (!m_Dialog)
    return;
  if (report.substanceChanged)
    m_Dialog->SetSubstanceText(report.substanceText);
  if (report.nodeChanged)
    m_Dialog->SetNodeText(report.nodeText);
  if (report.position >= 0)
  {
    m_Dialog->SetProgressPosition(report.position);
    m_Dialog->ShowPosition();
  }
  if (report.finished)
    m_Dialog->Close();
}

void QuaskoComputeModelView::OnWorkerEnded(wxThreadEvent&)
{
  JoinWorker();
  // A run that ends says so, also after its dialog has gone.
  ProgramStatusbarController2().SetText(m_Run.GetReport().SummaryText());
  // Whether it completed, was cancelled or failed, the sources it reached
  // have new outputs: the open tables, diagrams and maps of results read
  // them again, once. A run that did not start wrote nothing.
  TulmorDocument* document = GetDocument();
  if (document && m_Run.GetReport().GetEnding() != QuaskoRunReport::Ending::NotStarted)
    document->UpdateAllViews(this, TulmorUpdate::ModelResults);
}

void QuaskoComputeModelView::JoinWorker()
{
  if (!m_Worker.joinable())
    return;
  // A message box the worker still waits for is declined, so it cannot
  // wait for this thread while this thread waits for it.
  ArdentaLib::WxMessageService::WaitingScope waiting;
  m_Worker.join();
}
