// What the model-run view's combo boxes offer and which substances a choice
// computes, the refusals of a run, and a node that left the tree.

#include "app/docview/computemodelchoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "project/basedoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"

namespace
{
using Strings = std::vector<std::string>;
using Substances = std::vector<QuaskoSubstance*>;

// Metals (Cu, Zn) and Nutrients (N).
class ComputeChoiceTest : public ::testing::Test
{
protected:
  // m_Choice is built from the document's substances before this body adds any, so it can only
  // offer these groups by reading the document's own collection at each call, not a copy taken at
  // construction.
  ComputeChoiceTest()
  {
    QuaskoSubstanceGroup* metals = m_Doc.AddSubstanceGroup("Metals");
    QuaskoSubstanceGroup* nutrients = m_Doc.AddSubstanceGroup("Nutrients");
    m_Copper = m_Doc.AddSubstance(metals, "Cu", "Copper", "");
    m_Zinc = m_Doc.AddSubstance(metals, "Zn", "Zinc", "");
    m_Nitrogen = m_Doc.AddSubstance(nutrients, "N", "Nitrogen", "");
  }

  // Must stay declared before m_Choice, whose initialiser reads it: members are built in
  // declaration order and destroyed in reverse, so the document also outlives the choice.
  QuaskoBaseDoc m_Doc;
  QuaskoComputeModelChoice m_Choice{m_Doc.GetSubstances()};
  QuaskoSubstance* m_Copper = nullptr;
  QuaskoSubstance* m_Zinc = nullptr;
  QuaskoSubstance* m_Nitrogen = nullptr;
};
} // namespace

TEST_F(ComputeChoiceTest, AGroupOffersItsSubstancesAndAllOfThem)
{
  EXPECT_EQ(m_Choice.FillGroups(), (Strings{"Metals", "Nutrients", "All"}));
  EXPECT_TRUE(m_Choice.ChosenSubstances().empty()) << "a fresh view has chosen nothing";

  QuaskoComputeModelChoice::Members members;
  // The index counts the entries FillGroups returned, so 0 is Metals and 2, one past the two
  // groups, is "All".
  ASSERT_TRUE(m_Choice.ChooseGroup(0, members));
  EXPECT_EQ(members.entries, (Strings{"Copper", "Zinc", "All"}));
  EXPECT_EQ(members.selection, 2) << "the group's \"All\" is selected";
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper, m_Zinc}));

  // The arguments are the group entry and the member entry. In Metals 1 is Zinc, and 2, one past
  // its two substances, is "All".
  m_Choice.ChooseMember(0, 1);
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Zinc}));
  m_Choice.ChooseMember(0, 2);
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper, m_Zinc}));
  m_Choice.ChooseMember(0, -1);
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper, m_Zinc})) << "no entry changes nothing";

  // A combo box without a selection gives -1; the call reports false and the earlier choice stays.
  EXPECT_FALSE(m_Choice.ChooseGroup(-1, members));
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper, m_Zinc}));
}

TEST_F(ComputeChoiceTest, AllOfAllGroupsChoosesEverySubstanceGroupAfterGroup)
{
  m_Choice.FillGroups();
  QuaskoComputeModelChoice::Members members;
  ASSERT_TRUE(m_Choice.ChooseGroup(2, members));
  EXPECT_EQ(members.entries, (Strings{"All"}));
  EXPECT_EQ(members.selection, 0);
  m_Choice.ChooseMember(2, 0);
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper, m_Zinc, m_Nitrogen}));
}

TEST_F(ComputeChoiceTest, ChoicesFollowTheDocumentsGroupsAsTheyAreNow)
{
  m_Choice.FillGroups();
  QuaskoComputeModelChoice::Members members;
  ASSERT_TRUE(m_Choice.ChooseGroup(2, members));
  // Neither list is filled again after the removal, so the choice has to be resolved against the
  // groups when it is read.
  m_Doc.GetSubstances().GetGroups()[0]->RemoveSubstance(m_Zinc);
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper, m_Nitrogen})) << "a removed substance is not run";

  // One group is left, so entry 1 names nothing. Entry 2 still means "All" because its place comes
  // from the two groups shown earlier, not from the one left now. Copper alone remains: Zinc was
  // removed above and Nitrogen went with its group.
  m_Doc.GetSubstances().RemoveGroup(m_Doc.GetSubstances().GetGroups()[1]);
  EXPECT_FALSE(m_Choice.ChooseGroup(1, members)) << "the entry no longer names a group";
  EXPECT_TRUE(m_Choice.ChooseGroup(2, members)) << "\"All\" is still the last entry that was shown";
  EXPECT_EQ(m_Choice.ChosenSubstances(), (Substances{m_Copper}));
}

TEST_F(ComputeChoiceTest, ARunNeedsANodeFirstThenASubstance)
{
  m_Choice.FillGroups();
  QuaskoNode* root = &m_Doc.GetRootSector();
  EXPECT_EQ(m_Choice.RefusalMessage({}), kNoNodeChosenMessageId) << "even without a substance";
  EXPECT_EQ(m_Choice.RefusalMessage({root}), kNoSubstanceChosenMessageId);
  // The member choice carries its own group entry, so no ChooseGroup call is needed before it.
  m_Choice.ChooseMember(0, 0);
  EXPECT_EQ(m_Choice.RefusalMessage({}), kNoNodeChosenMessageId);
  // 0 is no message: the run may start.
  EXPECT_EQ(m_Choice.RefusalMessage({root}), 0u);
}

TEST_F(ComputeChoiceTest, ANodeTakenOutOfTheTreeIsNotInIt)
{
  QuaskoSector* households = m_Doc.AddSector("Households", &m_Doc.GetRootSector());
  QuaskoSector* roofs = m_Doc.AddSector("Roofs", households);
  EXPECT_TRUE(IsNodeInTree(m_Doc.GetRootSector(), &m_Doc.GetRootSector()));
  EXPECT_TRUE(IsNodeInTree(m_Doc.GetRootSector(), roofs));
  // The returned pointer takes ownership and keeps the node alive for the checks below. The search
  // has to go down from the root, since following the parent link up from the removed node would
  // still reach it.
  std::unique_ptr<QuaskoNode> detached = RemoveFromList(roofs, households);
  ASSERT_EQ(detached.get(), roofs);
  EXPECT_FALSE(IsNodeInTree(m_Doc.GetRootSector(), roofs)) << "it keeps the link to the sector it left";
  EXPECT_FALSE(IsNodeInTree(m_Doc.GetRootSector(), nullptr));
}
