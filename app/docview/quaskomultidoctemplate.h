#pragma once
// A document template of the program: a view kind, registered under a
// resource id, that pairs a frame class with a view class; the first
// template (the sources, 134) also carries the document class of the open
// project kind and is the only one that makes documents. All templates
// share the menu and accelerator table of the open project kind.
//
// CQuaskoMultiDocTemplateList is the application's list of templates, in
// registration order, with the lookup of a kind.
//
// @warning No wx header here: frames and views come from factories that the
// shell's wx code provides.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/docview/tulmorview.h"

class QuaskoBaseDoc;
class TulmorDocument;
class TulmorFrame;
class wxWindow;

class CQuaskoMultiDocTemplate
{
public:
  // Makes an empty project document of the template's document class.
  using DocumentFactory = std::function<std::unique_ptr<QuaskoBaseDoc>()>;
  // Makes a frame below the main window with its views (the frame calls the
  // view factory for its views); null when it could not be made.
  using FrameFactory = std::function<TulmorFrame*(wxWindow* mainWindow, const TulmorCreateContext& context)>;
  // Makes a view as a child of parent.
  using ViewFactory = std::function<TulmorView*(wxWindow* parent, const TulmorCreateContext& context)>;

  // A template without a frame or view factory makes no frames.
  CQuaskoMultiDocTemplate(int resourceId, FrameFactory frameFactory, ViewFactory viewFactory);
  ~CQuaskoMultiDocTemplate();
  CQuaskoMultiDocTemplate(const CQuaskoMultiDocTemplate&) = delete;
  CQuaskoMultiDocTemplate& operator=(const CQuaskoMultiDocTemplate&) = delete;

  // The view kind.
  int GetResourceId() const { return m_ResourceId; }

  // The document class; none (an empty function) at registration.
  void SetDocumentFactory(DocumentFactory factory) { m_DocumentFactory = std::move(factory); }
  bool HasDocumentClass() const { return static_cast<bool>(m_DocumentFactory); }

  // The shared menu and accelerator table (kMenuNone for none); the
  // template only names them, the application object builds them.
  void SetSharedMenu(int menuId, int acceleratorId);
  int GetSharedMenu() const { return m_MenuId; }
  int GetSharedAccelerators() const { return m_AcceleratorId; }

  // A view of the template's view class, for frames that make their own
  // (a splitter frame makes this one as one of its panes); null without a
  // view class.
  TulmorView* CreateView(wxWindow* parent, const TulmorCreateContext& context) const;

  // A new document of the template's class opened from path, with a frame
  // and its views, initially updated and active. Null when the template has
  // no document class, or the frame or the open failed; the new document
  // and frame are then discarded.
  TulmorDocument* OpenDocumentFile(const std::string& path, wxWindow* mainWindow);
  // A new frame with its views for the document; null without a frame
  // class or when the frame could not be made.
  TulmorFrame* CreateNewFrame(TulmorDocument* document, wxWindow* mainWindow);
  // Runs the initial update of the frame's views of the document and
  // activates the frame.
  void InitialUpdateFrame(TulmorFrame* frame, TulmorDocument* document);
  // Closes the document (its frames go) and deletes it.
  void CloseDocument(TulmorDocument* document);

  // The documents the template made and that are not closed.
  std::vector<TulmorDocument*> GetDocuments() const;

  // The template of the kind in the program's list (see
  // CQuaskoMultiDocTemplateList::SetProgramList); null when none has that
  // resource id or no list is set.
  static CQuaskoMultiDocTemplate* FindByKind(int resourceId);

private:
  int m_ResourceId;
  FrameFactory m_FrameFactory;
  ViewFactory m_ViewFactory;
  DocumentFactory m_DocumentFactory;
  int m_MenuId = 0;
  int m_AcceleratorId = 0;
  std::vector<std::unique_ptr<TulmorDocument>> m_Documents;
};

class CQuaskoMultiDocTemplateList
{
public:
  CQuaskoMultiDocTemplateList() = default;
  // Stops being the program's list.
  ~CQuaskoMultiDocTemplateList();
  CQuaskoMultiDocTemplateList(const CQuaskoMultiDocTemplateList&) = delete;
  CQuaskoMultiDocTemplateList& operator=(const CQuaskoMultiDocTemplateList&) = delete;

  // Appends a template; the list owns it.
  CQuaskoMultiDocTemplate* Add(std::unique_ptr<CQuaskoMultiDocTemplate> docTemplate);
  const std::vector<std::unique_ptr<CQuaskoMultiDocTemplate>>& GetTemplates() const { return m_Templates; }

  // The first template with that resource id, or null.
  CQuaskoMultiDocTemplate* FindByKind(int resourceId) const;
  // Gives every template that menu and accelerator table (kMenuNone: none).
  void SetTemplateMenus(int menuId, int acceleratorId);
  // Closes every open document of every template (no prompt) and deletes
  // the templates.
  void Clear();

  // The list that CQuaskoMultiDocTemplate::FindByKind walks: the
  // application's; null for none.
  static void SetProgramList(CQuaskoMultiDocTemplateList* list);
  static CQuaskoMultiDocTemplateList* GetProgramList();

private:
  std::vector<std::unique_ptr<CQuaskoMultiDocTemplate>> m_Templates;
};

// Shows a view kind of the open document: activates the first frame of the
// document's views that is a child frame of the kind (GetViewKind), or makes
// a new frame and view from the template, initially updated. Answers the
// frame shown; null without a document or template, or when the template
// made none. Map windows keep no kind, so each request for them makes a new
// one.
TulmorFrame* ShowViewKind(TulmorDocument* document, CQuaskoMultiDocTemplate* docTemplate, wxWindow* mainWindow);
