/*
 * Builds small sector trees in memory and checks how nodes are named, owned, moved, removed,
 * walked and signalled. Each test makes its own root, which owns what is added beneath it, so the
 * raw pointers the tests keep stay valid only while the node is in a tree or held by the pointer a
 * removal returns. The two walk helpers turn a stack-driven traversal into a list of names that
 * can be compared with the expected order. The destruction counter is shared by the whole program
 * and has to be reset before it is read.
 */
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "project/diffusesource.h"
#include "project/pointsource.h"
#include "project/rootsector.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/treewalk.h"

namespace
{

// Counts destructions so that tests can see what a removal deletes.
int g_Destroyed = 0;
struct CountedSector : QuaskoSector
{
  using QuaskoSector::QuaskoSector;
  // Runs for nodes deleted with their parent too, so a removed subtree counts once per counted
  // sector in it.
  ~CountedSector() override { ++g_Destroyed; }
};

// The loop condition does the walking: it has to leave a diffuse source on top of the stack,
// because the body reads the top at once. Without the pop the same source would be found again and
// the loop would not end.
std::vector<std::string> DiffuseWalk(QuaskoNode* start)
{
  std::vector<std::string> names;
  QuaskoNodeStack stack;
  PushSectorChildren(start, stack);
  while (ContainsDiffuseSource(stack))
  {
    names.push_back(stack.top()->GetName());
    stack.pop();
  }
  return names;
}

// Same loop for point sources, but the stack has to be filled by the push function made for
// points.
std::vector<std::string> PointWalk(QuaskoNode* start)
{
  std::vector<std::string> names;
  QuaskoNodeStack stack;
  PushSectorChildrenForPoints(start, stack);
  while (ContainsPointSource(stack))
  {
    names.push_back(stack.top()->GetName());
    stack.pop();
  }
  return names;
}

TEST(DBObject, NamesAreStoredTrimmedAndFoundOnlyExactly)
{
  QuaskoRootSector root;
  QuaskoSector* industry = root.AddSector("  Industry \t\r\n");
  EXPECT_EQ(industry->GetName(), "Industry");
  EXPECT_EQ(root.FindChildByName("Industry"), industry);
  EXPECT_EQ(root.FindChildByName("industry"), nullptr);
  EXPECT_EQ(root.FindChildByName("Industry "), nullptr);
  EXPECT_EQ(root.FindChildByName("Indus"), nullptr);

  // A duplicate name is accepted and gives a second node; only the lookup prefers the earlier one.
  QuaskoSector* twin = root.AddSector("Industry");
  EXPECT_EQ(root.FindChildByName("Industry"), industry) << "the first child in child order wins";
  EXPECT_NE(twin, industry);

  // Giving the name at creation does not count as a modification, and a row version of -1 goes
  // with a node that is not stored.
  EXPECT_FALSE(industry->IsStored());
  EXPECT_FALSE(industry->IsModified());
  EXPECT_EQ(industry->GetRowVersion(), -1);
  EXPECT_EQ(industry->GetMark(), 0);
}

// A program or library may set a global locale that classifies characters
// otherwise; a stored name must trim the same on every machine.
TEST(DBObject, NamesTrimTheSameWhateverTheGlobalLocale)
{
  struct OddBlanks : std::ctype<char>
  {
    // The table is static because the base class receives its address before any member of the
    // facet exists, and reads it as long as the facet lives.
    static const mask* Table()
    {
      static std::vector<mask> table(classic_table(), classic_table() + table_size);
      table[static_cast<unsigned char>('x')] |= space;
      table[static_cast<unsigned char>(' ')] &= static_cast<mask>(~space);
      return table.data();
    }
    OddBlanks() : std::ctype<char>(Table()) {}
  };
  // The locale owns the facet and deletes it. The sector must be constructed between the two
  // global calls, since the test is about trimming under the odd locale.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new OddBlanks));
  QuaskoSector sector(" \txIndustryx\n ");
  std::locale::global(previous);
  // The outer blanks go although the locale no longer calls a space blank, and each x stays
  // although the locale calls it one.
  EXPECT_EQ(sector.GetName(), "xIndustryx");
}

TEST(SectorTree, LevelsAndParentsFollowTheTree)
{
  QuaskoRootSector root;
  QuaskoSector* level1 = root.AddSector("a");
  QuaskoSector* level2 = level1->AddSector("b");
  QuaskoDiffuseSource* diffuse = level2->AddDiffuseSource("d");
  QuaskoPointSource* point = level2->AddPointSource("p");

  EXPECT_EQ(root.GetLevel(), 0);
  EXPECT_EQ(level1->GetLevel(), 1);
  EXPECT_EQ(level2->GetLevel(), 2);
  EXPECT_EQ(root.GetParent(), nullptr);
  EXPECT_EQ(level2->GetParent(), level1);
  EXPECT_EQ(diffuse->GetParent(), level2);
  EXPECT_EQ(point->GetParent(), level2);
  EXPECT_EQ(level2->GetChildren(), (std::vector<QuaskoNode*>{diffuse, point}));

  EXPECT_FALSE(IsChildSector(&root));
  EXPECT_TRUE(IsChildSector(level1));
  EXPECT_FALSE(IsChildSector(diffuse));

  // A subtree moved under another parent takes its levels along.
  std::unique_ptr<QuaskoNode> moved = RemoveFromList(level2, level1);
  ASSERT_EQ(moved.get(), level2);
  // The new parent e is at level 2 (root 0, c 1), so the moved sector goes from level 2 to 3.
  QuaskoSector* other = root.AddSector("c")->AddSector("e");
  EXPECT_EQ(other->AppendChild(std::move(moved)), level2);
  EXPECT_EQ(level2->GetLevel(), 3);
  EXPECT_EQ(level2->GetParent(), other);
}

TEST(SectorTree, RemovalsDetachOrDeleteOnlyRealChildren)
{
  QuaskoRootSector root;
  auto* a = static_cast<QuaskoSector*>(root.AppendChild(std::make_unique<CountedSector>("a")));
  QuaskoNode* b = root.AppendChild(std::make_unique<CountedSector>("b"));
  a->AppendChild(std::make_unique<CountedSector>("a1"));
  // The counter may hold destructions from earlier, and the totals below are exact.
  g_Destroyed = 0;

  // Not a child of the root: nothing is removed or deleted.
  RemoveAndDeleteFromList(&root, a->GetChildren()[0]);
  // The node is a grandchild of the root, and only direct children count. Mind the argument order:
  // node first, then parent, the reverse of RemoveAndDeleteFromList.
  EXPECT_EQ(RemoveFromList(a->GetChildren()[0], &root), nullptr);
  EXPECT_EQ(g_Destroyed, 0);
  EXPECT_EQ(root.GetChildren().size(), 2u);
  EXPECT_EQ(a->GetChildren().size(), 1u);

  // Detached: the node keeps its subtree and its parent link, nothing dies.
  std::unique_ptr<QuaskoNode> detached = RemoveFromList(a, &root);
  EXPECT_EQ(detached.get(), a);
  EXPECT_EQ(root.GetChildren(), (std::vector<QuaskoNode*>{b}));
  // The parent link is therefore no proof that a node is still in its parent's child list.
  EXPECT_EQ(a->GetParent(), &root);
  EXPECT_EQ(a->GetChildren().size(), 1u);
  EXPECT_EQ(g_Destroyed, 0);

  // Deletes a and a1, hence 2; removing b below makes 3.
  detached.reset(); // with its child
  EXPECT_EQ(g_Destroyed, 2);

  RemoveAndDeleteFromList(&root, b);
  EXPECT_EQ(g_Destroyed, 3);
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST(SectorTree, WalksVisitSourcesInPreOrderAndChildOrder)
{
  QuaskoRootSector root;
  QuaskoSector* a = root.AddSector("a");
  a->AddDiffuseSource("d1");
  a->AddPointSource("p1");
  QuaskoSector* a1 = a->AddSector("a1");
  a1->AddDiffuseSource("d2");
  a1->AddPointSource("p2");
  a->AddDiffuseSource("d3");
  QuaskoSector* empty = root.AddSector("empty");
  root.AddSector("b")->AddDiffuseSource("d4");

  // d3 follows d2 because a1 was added before d3 and its subtree is finished first.
  EXPECT_EQ(DiffuseWalk(&root), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
  EXPECT_EQ(PointWalk(&root), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(DiffuseWalk(a1), (std::vector<std::string>{"d2"}));
  EXPECT_TRUE(DiffuseWalk(empty).empty());
  EXPECT_TRUE(PointWalk(root.FindChildByName("b")).empty());

  QuaskoNodeStack stack;
  // Collects one level only: a1 itself is on the stack, its d2 and p2 are not. The first child is
  // on top.
  CollectSectorChildren(a, stack);
  std::vector<std::string> popped;
  for (; !stack.empty(); stack.pop())
    popped.push_back(stack.top()->GetName());
  EXPECT_EQ(popped, (std::vector<std::string>{"d1", "p1", "a1", "d3"}));

  // The stack is reused, which works because the loop above has emptied it.
  CollectActiveChildSectors(&root, stack);
  popped.clear();
  for (; !stack.empty(); stack.pop())
    popped.push_back(stack.top()->GetName());
  EXPECT_EQ(popped, (std::vector<std::string>{"a", "empty", "b"}));

  CollectSectorChildren(a->FindChildByName("d1"), stack);
  EXPECT_TRUE(stack.empty()) << "a source has no children to collect";
}

TEST(SectorTree, RootSignalsReachTrackedReceiversOnly)
{
  QuaskoRootSector root;
  QuaskoSector* a = root.AddSector("a");
  struct Receiver : sigc::trackable
  {
    std::vector<QuaskoNode*> seen;
    void On(QuaskoNode* node) { seen.push_back(node); }
  };
  Receiver kept;
  root.SignalNodeChanged().connect(sigc::mem_fun(kept, &Receiver::On));
  {
    // Dies at the end of this block while still connected; deriving from sigc::trackable is what
    // breaks the connection then.
    Receiver gone;
    root.SignalTreeChanged().connect(sigc::mem_fun(gone, &Receiver::On));
  }
  root.SignalNodeChanged().emit(a);
  root.SignalTreeChanged().emit(&root); // the destroyed receiver is disconnected
  root.SignalNodeRemoved().emit(a);
  // One entry only, as this receiver was connected to the node-changed signal and not to the
  // removal signal.
  EXPECT_EQ(kept.seen, (std::vector<QuaskoNode*>{a}));
}

TEST(SectorTree, ForgettingASubstanceClearsItsEntriesInTheSubtree)
{
  QuaskoRootSector root;
  QuaskoSector* a = root.AddSector("a");
  QuaskoDiffuseSource* diffuse = a->AddSector("a1")->AddDiffuseSource("d");
  QuaskoPointSource* point = a->AddPointSource("p");
  QuaskoSamplePoint* sample = point->AddSamplePoint(1);
  QuaskoSubstance gone("Cu", "Copper", "");
  QuaskoSubstance kept("Zn", "Zinc", "");
  diffuse->SetEfficiencyIWWT(&gone, 10);
  diffuse->SetEfficiencyIWWT(&kept, 20);
  sample->SetPointEmission(QuaskoPointEmission(false, "r", 1.5), &gone);
  sample->SetPointEmission(QuaskoPointEmission(false, "r", 2.5), &kept);

  // The entries lie at different depths, one in a source below a1 and one in a sample point of p,
  // so the call has to descend through sectors and point sources alike.
  ForgetSubstance(&root, &gone);
  QuaskoEmissionParameters parameters;
  QuaskoPointEmission emission;
  EXPECT_FALSE(diffuse->GetEmissionParameters(&gone, parameters));
  EXPECT_TRUE(diffuse->GetEmissionParameters(&kept, parameters));
  EXPECT_FALSE(sample->GetPointEmission(&gone, emission));
  EXPECT_TRUE(sample->GetPointEmission(&kept, emission));
}

} // namespace
