/*
 * Makes documents, frames and views through factories handed in by the caller. OpenDocumentFile
 * runs the whole chain of project, document, frame, load and first update; ShowViewKind adds or
 * reactivates a frame for a document that is already open. A template owns its documents and a
 * list owns its templates, so the raw pointers they answer end with CloseDocument or Clear. The
 * static FindByKind answers null until a list is published with SetProgramList.
 */
#include "app/docview/quaskomultidoctemplate.h"

#include <algorithm>

#include "app/docview/tulmordocument.h"
#include "app/docview/tulmorframe.h"
#include "project/basedoc.h"

namespace
{
// Not owned: the destructor of the published list sets it back to null, so later lookups find
// nothing instead of a dead list.
CQuaskoMultiDocTemplateList* g_ProgramList = nullptr;
} // namespace

CQuaskoMultiDocTemplate::CQuaskoMultiDocTemplate(int resourceId, FrameFactory frameFactory, ViewFactory viewFactory)
    : m_ResourceId(resourceId),
      m_FrameFactory(std::move(frameFactory)),
      m_ViewFactory(std::move(viewFactory))
{
}

CQuaskoMultiDocTemplate::~CQuaskoMultiDocTemplate()
{
  // CloseDocument erases the entry it closes, which is what ends this loop.
  while (!m_Documents.empty())
    CloseDocument(m_Documents.back().get());
}

void CQuaskoMultiDocTemplate::SetSharedMenu(int menuId, int acceleratorId)
{
  m_MenuId = menuId;
  m_AcceleratorId = acceleratorId;
}

TulmorView* CQuaskoMultiDocTemplate::CreateView(wxWindow* parent, const TulmorCreateContext& context) const
{
  return m_ViewFactory ? m_ViewFactory(parent, context) : nullptr;
}

TulmorDocument* CQuaskoMultiDocTemplate::OpenDocumentFile(const std::string& path, wxWindow* mainWindow)
{
  if (!m_DocumentFactory)
    return nullptr;
  std::unique_ptr<QuaskoBaseDoc> project = m_DocumentFactory();
  if (!project)
    return nullptr;
  m_Documents.push_back(std::make_unique<TulmorDocument>(std::move(project), this));
  TulmorDocument* document = m_Documents.back().get();
  TulmorFrame* frame = CreateNewFrame(document, mainWindow);
  // The frame is made before the file is read, and without a frame the read is skipped. Either
  // failure takes the document out of m_Documents again.
  if (!frame || !document->OnOpenDocument(path))
  {
    CloseDocument(document);
    return nullptr;
  }
  InitialUpdateFrame(frame, document);
  return document;
}

TulmorFrame* CQuaskoMultiDocTemplate::CreateNewFrame(TulmorDocument* document, wxWindow* mainWindow)
{
  if (!m_FrameFactory || !m_ViewFactory)
    return nullptr;
  TulmorCreateContext context;
  context.document = document;
  context.docTemplate = this;
  return m_FrameFactory(mainWindow, context);
}

void CQuaskoMultiDocTemplate::InitialUpdateFrame(TulmorFrame* frame, TulmorDocument* document)
{
  if (!frame)
    return;
  if (document)
  {
    // A vector of its own keeps the loop valid if an initial update adds or removes views. Views
    // in other frames are skipped, so a second frame does not rerun their first update.
    const std::vector<TulmorView*> views = document->GetViews();
    for (TulmorView* view : views)
      if (view->GetParentFrame() == frame)
        view->OnInitialUpdate();
  }
  frame->ActivateFrame();
}

void CQuaskoMultiDocTemplate::CloseDocument(TulmorDocument* document)
{
  auto found = std::find_if(m_Documents.begin(), m_Documents.end(),
                            [document](const std::unique_ptr<TulmorDocument>& d) { return d.get() == document; });
  if (found == m_Documents.end())
    return;
  // The document leaves the list before OnCloseDocument runs, so a nested call for the same
  // document finds no entry and returns. It is deleted when this pointer goes out of scope.
  std::unique_ptr<TulmorDocument> closing = std::move(*found);
  m_Documents.erase(found);
  closing->OnCloseDocument();
}

std::vector<TulmorDocument*> CQuaskoMultiDocTemplate::GetDocuments() const
{
  std::vector<TulmorDocument*> documents;
  for (const auto& document : m_Documents)
    documents.push_back(document.get());
  return documents;
}

CQuaskoMultiDocTemplate* CQuaskoMultiDocTemplate::FindByKind(int resourceId)
{
  return g_ProgramList ? g_ProgramList->FindByKind(resourceId) : nullptr;
}

CQuaskoMultiDocTemplateList::~CQuaskoMultiDocTemplateList()
{
  // Unpublished before the documents close, so code run by their closing gets null from the static
  // FindByKind, not a template that is being destroyed.
  if (g_ProgramList == this)
    g_ProgramList = nullptr;
  Clear();
}

CQuaskoMultiDocTemplate* CQuaskoMultiDocTemplateList::Add(std::unique_ptr<CQuaskoMultiDocTemplate> docTemplate)
{
  m_Templates.push_back(std::move(docTemplate));
  return m_Templates.back().get();
}

CQuaskoMultiDocTemplate* CQuaskoMultiDocTemplateList::FindByKind(int resourceId) const
{
  for (const auto& docTemplate : m_Templates)
    if (docTemplate->GetResourceId() == resourceId)
      return docTemplate.get();
  return nullptr;
}

void CQuaskoMultiDocTemplateList::SetTemplateMenus(int menuId, int acceleratorId)
{
  for (const auto& docTemplate : m_Templates)
    docTemplate->SetSharedMenu(menuId, acceleratorId);
}

void CQuaskoMultiDocTemplateList::Clear()
{
  m_Templates.clear();
}

void CQuaskoMultiDocTemplateList::SetProgramList(CQuaskoMultiDocTemplateList* list)
{
  g_ProgramList = list;
}

CQuaskoMultiDocTemplateList* CQuaskoMultiDocTemplateList::GetProgramList()
{
  return g_ProgramList;
}

TulmorFrame* ShowViewKind(TulmorDocument* document, CQuaskoMultiDocTemplate* docTemplate, wxWindow* mainWindow)
{
  if (!document || !docTemplate)
    return nullptr;
  for (TulmorView* view : document->GetViews())
  {
    TulmorFrame* frame = view->GetParentFrame();
    // A frame of kind 0 keeps no kind and never matches, not even a template with resource id 0.
    if (frame && frame->GetViewKind() != 0 && frame->GetViewKind() == docTemplate->GetResourceId())
    {
      frame->ActivateFrame();
      return frame;
    }
  }
  TulmorFrame* frame = docTemplate->CreateNewFrame(document, mainWindow);
  docTemplate->InitialUpdateFrame(frame, document);
  return frame;
}
