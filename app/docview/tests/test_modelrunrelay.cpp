// The run's reports on their way to the window: merged until the window
// looks, and one notification for all that waits.

#include "app/docview/modelrunrelay.h"

#include <gtest/gtest.h>

TEST(ModelRunRelay, ReportsWaitingForTheWindowAreMergedUnderOneNotification)
{
  int notified = 0;
  QuaskoModelRunRelay relay([&notified] { ++notified; });
  relay.Reset();
  relay.SetSubstanceText("Copper");
  relay.SetNodeText("Industry");
  relay.SetPosition(1);
  relay.SetNodeText("Households");
  relay.SetPosition(2);
  EXPECT_EQ(notified, 1);

  QuaskoModelRunRelay::Report report = relay.Take();
  EXPECT_TRUE(report.substanceChanged);
  EXPECT_EQ(report.substanceText, "Copper");
  EXPECT_TRUE(report.nodeChanged);
  EXPECT_EQ(report.nodeText, "Households");
  EXPECT_EQ(report.position, 2);
  EXPECT_FALSE(report.finished);
  EXPECT_FALSE(relay.HasFinished());

  // Taken: the next report is announced again, and carries only itself.
  relay.SetPosition(3);
  relay.Finished();
  EXPECT_EQ(notified, 2);
  report = relay.Take();
  EXPECT_FALSE(report.substanceChanged);
  EXPECT_FALSE(report.nodeChanged);
  EXPECT_EQ(report.position, 3);
  EXPECT_TRUE(report.finished);
  EXPECT_TRUE(relay.HasFinished());

  // A new run forgets what the last one left untaken.
  relay.SetPosition(4);
  relay.Reset();
  EXPECT_FALSE(relay.HasFinished());
  relay.SetPosition(1);
  EXPECT_EQ(notified, 4);
  EXPECT_EQ(relay.Take().position, 1);
}
