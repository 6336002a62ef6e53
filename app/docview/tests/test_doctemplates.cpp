// The document/view layer without windows: frames and views are fakes that
// record what the layer asks of them, documents are base project documents
// whose opening answers as the test says.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/viewkinds.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/tulmorframe.h"
#include "app/docview/tulmorview.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"

using namespace ArdentaLib;

namespace
{

// Counts its updates, so a test can tell the one sent when the view is set up from those sent by
// UpdateAllViews.
struct FakeView : TulmorView
{
  explicit FakeView(const TulmorCreateContext& context) : TulmorView(context) {}
  void OnUpdate(TulmorView* sender, TulmorUpdate) override
  {
    ++updates;
    lastSender = sender;
  }
  int updates = 0;
  TulmorView* lastSender = nullptr;
};

// A frame with one view of its template, or none for a map window.
struct FakeFrame : TulmorFrame
{
  // The log receives a bare pointer that is not taken out again when the frame dies, so a test
  // must not read m_FrameLog after clearing m_Frames.
  FakeFrame(int kind, std::vector<FakeFrame*>& log) : kind(kind), log(log) { log.push_back(this); }
  int GetViewKind() const override { return kind; }
  void ActivateFrame() override { ++activations; }
  // Records the request and frees nothing: the frame and its view stay alive, so a test can look
  // at them after the document is gone.
  void DestroyFrame() override { destroyed = true; }
  int kind;
  std::vector<FakeFrame*>& log;
  int activations = 0;
  bool destroyed = false;
  // Owned by the frame, so freeing a FakeFrame also runs the view's destructor.
  std::unique_ptr<TulmorView> view;
};

// Kept in the fixture and not in the document, because the counts are read after a failed or
// closed document is gone.
struct ProjectLog
{
  std::vector<std::string> opened;
  int closed = 0;
};

// Does not call the base on opening, so the paths in these tests need not exist, while closing
// still runs the base's own work.
class OpeningDoc : public QuaskoBaseDoc
{
public:
  OpeningDoc(ProjectLog& log, bool opens) : m_Log(log), m_Opens(opens) {}
  // The path is logged before the answer is given, so a refused opening leaves its entry too.
  bool OnOpenDocument(const std::string& path) override
  {
    m_Log.opened.push_back(path);
    return m_Opens;
  }
  void OnCloseDocument() override
  {
    ++m_Log.closed;
    QuaskoBaseDoc::OnCloseDocument();
  }

private:
  ProjectLog& m_Log;
  bool m_Opens;
};

// Templates and lists are locals of each test, while the frames are members. The frames and their
// views are therefore freed after the templates, and a view must cope with outliving its document.
class DocTemplates : public ::testing::Test
{
protected:
  // A template whose frames are fakes; isChildFrame false makes frames that
  // keep no view kind, as map windows do.
  std::unique_ptr<CQuaskoMultiDocTemplate> MakeTemplate(int id, bool isChildFrame = true)
  {
    // Map window frames answer 0 as their kind, which keeps them from matching the id of the
    // template that made them.
    auto frames = [this, id, isChildFrame](wxWindow*, const TulmorCreateContext& context) -> TulmorFrame* {
      m_Frames.push_back(std::make_unique<FakeFrame>(isChildFrame ? id : 0, m_FrameLog));
      FakeFrame* frame = m_Frames.back().get();
      // The context arrives const and without this new frame. The copy adds it, so that the view
      // made next knows its parent frame.
      TulmorCreateContext own = context;
      own.frame = frame;
      // The view is requested from the template and not built here, which sends the call through
      // the view factory below.
      frame->view.reset(context.docTemplate->CreateView(nullptr, own));
      return frame;
    };
    auto views = [](wxWindow*, const TulmorCreateContext& context) -> TulmorView* { return new FakeView(context); };
    return std::make_unique<CQuaskoMultiDocTemplate>(id, frames, views);
  }

  // Kept apart from MakeTemplate because a template without a document factory is a case of its
  // own: it can show views of another template's document but cannot open a file.
  void GiveDocumentClass(CQuaskoMultiDocTemplate& docTemplate, bool opens)
  {
    docTemplate.SetDocumentFactory([this, opens] { return std::make_unique<OpeningDoc>(m_Projects, opens); });
  }

  // Declared before m_Scope, which refers to it, and so destroyed after it.
  RecordingMessageService m_Messages;
  ScopedMessageService m_Scope{m_Messages};
  ProjectLog m_Projects;
  // Holds the frames in the order they were made, so index 0 is the frame of the first document
  // opened.
  std::vector<FakeFrame*> m_FrameLog;
  std::vector<std::unique_ptr<FakeFrame>> m_Frames;
};

} // namespace

TEST_F(DocTemplates, FindByKindAnswersTheFirstTemplateOfTheIdOrNull)
{
  CQuaskoMultiDocTemplateList list;
  for (int id : kViewKindRegistrationOrder)
    list.Add(MakeTemplate(id));
  // Has the same id as the first template but stands last, so a search that ran from the back
  // would return it.
  CQuaskoMultiDocTemplate* duplicate = list.Add(MakeTemplate(kViewKindSources));

  // Expected templates are given by their position in kViewKindRegistrationOrder. The last three
  // ids belong to no template in the list.
  const struct
  {
    int id;
    CQuaskoMultiDocTemplate* expected;
  } cases[] = {
    {kViewKindSources, list.GetTemplates()[0].get()},
    {kViewKindMainFrame, list.GetTemplates()[14].get()},
    {kViewKindTreatmentPlantTable, list.GetTemplates()[11].get()},
    {0, nullptr},
    {139, nullptr},
    {156, nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(list.FindByKind(c.id), c.expected);
  }
  EXPECT_NE(list.FindByKind(kViewKindSources), duplicate);

  // The static lookup walks the program's list, and nothing without one.
  EXPECT_EQ(CQuaskoMultiDocTemplate::FindByKind(kViewKindSources), nullptr);
  CQuaskoMultiDocTemplateList::SetProgramList(&list);
  EXPECT_EQ(CQuaskoMultiDocTemplate::FindByKind(kViewKindRunoff), list.GetTemplates()[6].get());
  // The program list is a plain static pointer and this list is a local, so it has to be unset
  // before the test ends.
  CQuaskoMultiDocTemplateList::SetProgramList(nullptr);
}

TEST_F(DocTemplates, SetTemplateMenusGivesEveryTemplateTheMenuAndTakesItAway)
{
  CQuaskoMultiDocTemplateList list;
  list.Add(MakeTemplate(kViewKindSources));
  list.Add(MakeTemplate(kViewKindMapWindow));
  list.SetTemplateMenus(kMenuWaterModel, kAcceleratorTable);
  for (const auto& t : list.GetTemplates())
  {
    EXPECT_EQ(t->GetSharedMenu(), kMenuWaterModel);
    EXPECT_EQ(t->GetSharedAccelerators(), kAcceleratorTable);
  }
  list.SetTemplateMenus(kMenuNone, kMenuNone);
  // Looking at the second template shows that the call goes past the first one.
  EXPECT_EQ(list.GetTemplates()[1]->GetSharedMenu(), kMenuNone);
}

TEST_F(DocTemplates, OpeningMakesTheDocumentItsFrameAndViewAndNamesItByTheFile)
{
  auto sources = MakeTemplate(kViewKindSources);
  // Without a document factory the call gives up before it asks for a frame, which is why the
  // frame log stays empty.
  EXPECT_EQ(sources->OpenDocumentFile("/p/demo.ini", nullptr), nullptr) << "no document class yet";
  EXPECT_TRUE(m_FrameLog.empty());

  GiveDocumentClass(*sources, true);
  TulmorDocument* document = sources->OpenDocumentFile("/p/demo.ini", nullptr);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(m_Projects.opened, std::vector<std::string>{"/p/demo.ini"});
  EXPECT_EQ(document->GetPathName(), "/p/demo.ini");
  EXPECT_EQ(document->GetTitle(), "demo.ini");
  EXPECT_FALSE(document->IsModified());
  ASSERT_EQ(m_FrameLog.size(), 1u);
  FakeFrame* frame = m_FrameLog[0];
  // Opening activates the new frame once by itself; the caller does not have to.
  EXPECT_EQ(frame->activations, 1);
  ASSERT_EQ(document->GetViews().size(), 1u);
  auto* view = static_cast<FakeView*>(document->GetViews()[0]);
  EXPECT_EQ(view->GetDocument(), document);
  EXPECT_EQ(view->GetParentFrame(), frame);
  EXPECT_EQ(view->updates, 1) << "the initial update";
  EXPECT_EQ(sources->GetDocuments(), std::vector<TulmorDocument*>{document});
}

// The frame and view exist before the document is asked to open, so a refusal has to undo them:
// the frame is destroyed without having been activated and its view is detached.
TEST_F(DocTemplates, AFailedOpenDiscardsTheDocumentAndItsFrame)
{
  auto sources = MakeTemplate(kViewKindSources);
  GiveDocumentClass(*sources, false);
  EXPECT_EQ(sources->OpenDocumentFile("/p/broken.ini", nullptr), nullptr);
  EXPECT_TRUE(sources->GetDocuments().empty());
  ASSERT_EQ(m_FrameLog.size(), 1u);
  EXPECT_TRUE(m_FrameLog[0]->destroyed);
  EXPECT_EQ(m_FrameLog[0]->activations, 0);
  EXPECT_EQ(m_FrameLog[0]->view->GetDocument(), nullptr);
  // OnCloseDocument runs even though OnOpenDocument returned false.
  EXPECT_EQ(m_Projects.closed, 1);
}

TEST_F(DocTemplates, ShowViewKindReusesAChildFrameOfTheKindButAlwaysMakesMapWindows)
{
  CQuaskoMultiDocTemplateList list;
  CQuaskoMultiDocTemplate* sources = list.Add(MakeTemplate(kViewKindSources));
  CQuaskoMultiDocTemplate* substances = list.Add(MakeTemplate(kViewKindSubstances));
  CQuaskoMultiDocTemplate* maps = list.Add(MakeTemplate(kViewKindMapWindow, false));
  GiveDocumentClass(*sources, true);
  TulmorDocument* document = sources->OpenDocumentFile("/p/demo.ini", nullptr);
  ASSERT_NE(document, nullptr);

  // This template has no document factory and needs none, since the new view joins a document that
  // is already open.
  TulmorFrame* first = ShowViewKind(document, substances, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ShowViewKind(document, substances, nullptr), first);
  // One activation from making the frame and one from finding it again.
  EXPECT_EQ(static_cast<FakeFrame*>(first)->activations, 2);
  // The frame made by opening the document counts as an existing frame of its kind.
  EXPECT_EQ(ShowViewKind(document, sources, nullptr), m_FrameLog[0]);

  TulmorFrame* map1 = ShowViewKind(document, maps, nullptr);
  TulmorFrame* map2 = ShowViewKind(document, maps, nullptr);
  EXPECT_NE(map1, map2);
  // One frame each for sources and substances plus the two map windows; the repeated calls for
  // child frames added none.
  EXPECT_EQ(m_FrameLog.size(), 4u);
  EXPECT_EQ(document->GetFrames().size(), 4u);

  EXPECT_EQ(ShowViewKind(nullptr, substances, nullptr), nullptr);
  EXPECT_EQ(ShowViewKind(document, nullptr, nullptr), nullptr);
  // With neither a frame nor a view factory there is nothing to show, and the answer is null as
  // for a missing document or template.
  CQuaskoMultiDocTemplate mainFrameKind(kViewKindMainFrame, nullptr, nullptr);
  EXPECT_EQ(ShowViewKind(document, &mainFrameKind, nullptr), nullptr);
}

TEST_F(DocTemplates, ClosingDestroysEveryFrameAndViewsOutlivingTheDocumentLetGo)
{
  auto sources = MakeTemplate(kViewKindSources);
  auto maps = MakeTemplate(kViewKindMapWindow, false);
  GiveDocumentClass(*sources, true);
  TulmorDocument* document = sources->OpenDocumentFile("/p/demo.ini", nullptr);
  ASSERT_NE(document, nullptr);
  ShowViewKind(document, maps.get(), nullptr);
  // Fetched before closing, because the document pointer must not be used afterwards.
  TulmorView* view = document->GetViews()[0];

  sources->CloseDocument(document);
  EXPECT_TRUE(sources->GetDocuments().empty());
  EXPECT_EQ(m_Projects.closed, 1);
  for (FakeFrame* frame : m_FrameLog)
    EXPECT_TRUE(frame->destroyed);
  EXPECT_EQ(view->GetDocument(), nullptr);
  // The toolkit frees the frames later: their views go without a document.
  m_Frames.clear();
}

TEST_F(DocTemplates, ClosingAViewsFrameLeavesTheDocumentOpen)
{
  auto sources = MakeTemplate(kViewKindSources);
  GiveDocumentClass(*sources, true);
  TulmorDocument* document = sources->OpenDocumentFile("/p/demo.ini", nullptr);
  ASSERT_NE(document, nullptr);
  // Stands for the toolkit freeing the windows. Each view has to take itself off the document's
  // list, or the document would keep pointers to freed views.
  m_Frames.clear();
  EXPECT_TRUE(document->GetViews().empty());
  EXPECT_EQ(sources->GetDocuments().size(), 1u);
  EXPECT_EQ(m_Projects.closed, 0);
}

TEST_F(DocTemplates, UpdateAllViewsSkipsTheSender)
{
  auto sources = MakeTemplate(kViewKindSources);
  auto substances = MakeTemplate(kViewKindSubstances);
  GiveDocumentClass(*sources, true);
  TulmorDocument* document = sources->OpenDocumentFile("/p/demo.ini", nullptr);
  ASSERT_NE(document, nullptr);
  ShowViewKind(document, substances.get(), nullptr);
  auto* a = static_cast<FakeView*>(document->GetViews()[0]);
  auto* b = static_cast<FakeView*>(document->GetViews()[1]);
  // Each view had its initial update when it was shown, so both stand at 1 here; the sender stays
  // there and the other goes to 2.
  document->UpdateAllViews(a);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 2);
  EXPECT_EQ(b->lastSender, a);
}

TEST_F(DocTemplates, SaveModifiedAsksOnlyForAModifiedDocumentAndCancelKeepsIt)
{
  auto sources = MakeTemplate(kViewKindSources);
  GiveDocumentClass(*sources, true);
  TulmorDocument* document = sources->OpenDocumentFile("/p/demo.ini", nullptr);
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->SaveModified());
  EXPECT_EQ(m_Messages.Count(), 0u);

  document->SetModifiedFlag();
  // The answer has to be queued before the call that asks the question.
  m_Messages.QueueAnswer(IDCANCEL);
  // False tells the caller not to go on closing.
  EXPECT_FALSE(document->SaveModified());
  EXPECT_EQ(m_Messages.Last().text, "Save changes to demo.ini?");
  m_Messages.QueueAnswer(IDNO);
  EXPECT_TRUE(document->SaveModified());
  EXPECT_TRUE(document->IsModified()) << "the changes are only dropped when the document closes";
}
