// The way of a command and of its update: the active view, its document,
// the child frame, the main frame, the application; and the commands the
// open document answers on that way.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/commandids.h"
#include "app/docview/commandroute.h"
#include "app/docview/tulmordocument.h"
#include "project/quaskodoc.h"
#include "project/tests/recordingmainframe.h"

namespace
{
// A target that handles the commands it is given and records every offer.
class FakeTarget : public TulmorCommandTarget
{
public:
  FakeTarget(std::string name, std::vector<std::string>& log, std::vector<int> commands, bool enable = true)
      : m_Name(std::move(name)),
        m_Log(log),
        m_Commands(std::move(commands)),
        m_Enable(enable)
  {
  }
  bool OnCmdMsg(int command, TulmorCmdUI* update) override
  {
    m_Log.push_back(m_Name);
    for (int handled : m_Commands)
      if (handled == command)
      {
        if (update)
          update->Enable(m_Enable);
        return true;
      }
    return false;
  }

private:
  std::string m_Name;
  std::vector<std::string>& m_Log;
  std::vector<int> m_Commands;
  bool m_Enable;
};

using Log = std::vector<std::string>;
} // namespace

TEST(CommandRoute, ACommandGoesFromTheActiveViewToTheApplicationUntilOneHandlesIt)
{
  Log log;
  FakeTarget view("view", log, {1}), document("document", log, {2}), child("child", log, {3}),
    frame("frame", log, {4}, false), app("app", log, {5});
  const TulmorCommandRoute route(&view, &document, &child, &frame, &app);

  EXPECT_TRUE(route.Execute(3));
  EXPECT_EQ(log, (Log{"view", "document", "child"}));
  log.clear();
  EXPECT_FALSE(route.Execute(6));
  EXPECT_EQ(log, (Log{"view", "document", "child", "frame", "app"}));

  // The first target that answers the update decides it.
  EXPECT_TRUE(route.Update(2).IsAvailable());
  EXPECT_FALSE(route.Update(4).IsAvailable()) << "answered, disabled";
  EXPECT_TRUE(route.Update(4).IsHandled());
  const TulmorCmdUI nobody = route.Update(6);
  EXPECT_FALSE(nobody.IsHandled());
  EXPECT_FALSE(nobody.IsAvailable()) << "nothing on the route answers it";
}

TEST(CommandRoute, WithoutAnActiveChildWindowTheViewAndItsDocumentAreNotAsked)
{
  Log log;
  FakeTarget view("view", log, {1}), document("document", log, {1}), frame("frame", log, {}), app("app", log, {});
  const TulmorCommandRoute route(&view, &document, nullptr, &frame, &app);
  EXPECT_FALSE(route.Execute(1));
  EXPECT_EQ(log, (Log{"frame", "app"}));
  EXPECT_FALSE(route.Update(1).IsAvailable());

  // A child window without a view (none yet) still has its frame asked.
  log.clear();
  FakeTarget child("child", log, {});
  TulmorCommandRoute(nullptr, nullptr, &child, &frame, &app).Execute(1);
  EXPECT_EQ(log, (Log{"child", "frame", "app"}));
}

TEST(CommandRoute, TheOpenDocumentAnswersItsOwnCommands)
{
  RecordingMainFrame mainFrame;
  auto project = std::make_unique<QuaskoDoc>();
  project->SetMainFrame(&mainFrame);
  TulmorDocument document(std::move(project), nullptr);

  const struct
  {
    int command;
    bool answered;
    bool enabled;
  } cases[] = {
    {kCommandFileSave, true, true},          {kCommandVersionCombo, true, true},  {kCommandMapCatalogue, true, true},
    {kCommandVersionManagement, true, true}, {kCommandExportFolder, true, false}, {kCommandExportLoads, true, false},
    {kCommandFileSaveAs, false, false}, // the application disables it
    {kCommandUnitCombo, false, false},  // read by the result windows only
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.command);
    TulmorCmdUI update;
    EXPECT_EQ(document.OnCmdMsg(c.command, &update), c.answered);
    EXPECT_EQ(c.answered && update.IsEnabled(), c.enabled);
  }

  // The version combo's choice is the document's version switch: it asks
  // the frame which version the combo holds (none here, so it stops).
  EXPECT_TRUE(document.OnCmdMsg(kCommandVersionCombo, nullptr));
  EXPECT_TRUE(document.OnCmdMsg(kCommandMapCatalogue, nullptr));
  EXPECT_EQ(mainFrame.calls, (std::vector<std::string>{"RunMapCatalogue"}));
  EXPECT_FALSE(document.OnCmdMsg(kCommandExportLoads, nullptr)) << "only its update is answered";
}

TEST(CommandRoute, TheBaseDocumentHasNoWaterModelCommands)
{
  TulmorDocument document(std::make_unique<QuaskoBaseDoc>(), nullptr);
  TulmorCmdUI update;
  EXPECT_FALSE(document.OnCmdMsg(kCommandVersionManagement, &update));
  EXPECT_FALSE(document.OnCmdMsg(kCommandExportLoads, &update));
  EXPECT_TRUE(document.OnCmdMsg(kCommandVersionCombo, &update));
}
