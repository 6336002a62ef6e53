#include "app/docview/tulmordocument.h"

#include <algorithm>

#include "app/docview/tulmorframe.h"
#include "app/docview/tulmorview.h"
#include "app/core/commandids.h"
#include "project/basedoc.h"
#include "project/mainframerequests.h"
#include "project/quaskodoc.h"

TulmorDocument::TulmorDocument(std::unique_ptr<QuaskoBaseDoc> project, CQuaskoMultiDocTemplate* docTemplate)
    : m_Project(std::move(project)),
      m_Template(docTemplate)
{
}

TulmorDocument::~TulmorDocument()
{
  for (TulmorView* view : m_Views)
    view->m_Document = nullptr;
}

const std::string& TulmorDocument::GetTitle() const
{
  return m_Project->GetTitle();
}

const std::string& TulmorDocument::GetPathName() const
{
  return m_Project->GetPathName();
}

bool TulmorDocument::IsModified() const
{
  return m_Project->IsModified();
}

void TulmorDocument::SetModifiedFlag(bool modified)
{
  m_Project->SetModifiedFlag(modified);
}

std::vector<TulmorFrame*> TulmorDocument::GetFrames() const
{
  std::vector<TulmorFrame*> frames;
  for (TulmorView* view : m_Views)
  {
    TulmorFrame* frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  }
  return frames;
}

// The link between a view and its document is kept by the document both
// ways, so a view's making and its end are here too.
TulmorView::TulmorView(const TulmorCreateContext& context) : m_Frame(context.frame)
{
  if (context.document)
    context.document->AddView(this);
}

TulmorView::~TulmorView()
{
  if (m_Document)
    m_Document->RemoveView(this);
}

void TulmorDocument::AddView(TulmorView* view)
{
  if (!view || view->m_Document == this)
    return;
  if (view->m_Document)
    view->m_Document->RemoveView(view);
  m_Views.push_back(view);
  view->m_Document = this;
}

void TulmorDocument::RemoveView(TulmorView* view)
{
  auto found = std::find(m_Views.begin(), m_Views.end(), view);
  if (found == m_Views.end())
    return;
  m_Views.erase(found);
  view->m_Document = nullptr;
}

void TulmorDocument::UpdateAllViews(TulmorView* sender, TulmorUpdate what)
{
  // A view may close others while it updates: walk a copy, skipping views
  // that have left meanwhile.
  const std::vector<TulmorView*> views = m_Views;
  for (TulmorView* view : views)
    if (view != sender && std::find(m_Views.begin(), m_Views.end(), view) != m_Views.end())
      view->OnUpdate(sender, what);
}

bool TulmorDocument::SaveModified()
{
  return m_Project->SaveModified();
}

bool TulmorDocument::OnOpenDocument(const std::string& path)
{
  if (!m_Project->OnOpenDocument(path))
    return false;
  m_Project->SetPathName(path);
  const size_t slash = path.find_last_of('/');
  m_Project->SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
  m_Project->SetModifiedFlag(false);
  return true;
}

bool TulmorDocument::DoFileSave()
{
  return m_Project->DoFileSave();
}

void TulmorDocument::OnCloseDocument()
{
  // The toolkit may free the frames (and with them the views) only after
  // this document is gone: the views let go of it first.
  const std::vector<TulmorFrame*> frames = GetFrames();
  for (TulmorView* view : m_Views)
    view->m_Document = nullptr;
  m_Views.clear();
  for (TulmorFrame* frame : frames)
    frame->DestroyFrame();
  m_Project->OnCloseDocument();
}

bool TulmorDocument::OnCmdMsg(int command, TulmorCmdUI* update)
{
  // An always available command: its update enables it, else it runs.
  auto available = [update](auto run) {
    if (update)
      update->Enable();
    else
      run();
    return true;
  };
  auto* waterModel = dynamic_cast<QuaskoDoc*>(m_Project.get());
  switch (command)
  {
  case kCommandFileSave:
    return available([this] { DoFileSave(); });
  case kVersionComboCommandId:
    return available([this] { m_Project->OnChangeVersion(); });
  case kMapCatalogueCommandId:
    if (update)
    {
      // A frame without the catalogue dialog would do nothing with it.
      const QuaskoMainFrameRequests* frame = m_Project->GetMainFrame();
      update->Enable(!frame || frame->HasMapCatalogue());
      return true;
    }
    m_Project->OnMapCatalogue();
    return true;
  case kVersionManagementCommandId:
    return waterModel && available([waterModel] { waterModel->OnVersionManagement(); });
  case kExportFolderCommandId:
  case kExportLoadsCommandId:
    // Only their updates: the water-model project keeps both disabled.
    if (!waterModel || !update)
      return false;
    update->Enable(command == kExportFolderCommandId ? waterModel->OnUpdateExportFolder()
                                                     : waterModel->OnUpdateExportLoads());
    return true;
  default:
    return false;
  }
}
