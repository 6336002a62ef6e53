/*
 * Exercises the in-memory model of substances, the groups that own them, the container that owns
 * the groups, and the unit table used for conversions. Ownership moves as unique_ptr through the
 * Add and Detach calls, while the tests keep the raw pointers those calls return and compare
 * identities with them. Lookups are checked with deliberate duplicates, so the order of groups and
 * substances decides the answer. A last test builds a small sector tree and checks that in-use
 * marks are recomputed from its sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/diffusesource.h"
#include "project/pointsource.h"
#include "project/rootsector.h"
#include "project/samplepoint.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"
#include "project/unit.h"

namespace
{

TEST(Substance, ConstructorsGiveGramsAndTrimmedTexts)
{
  QuaskoSubstance empty;
  EXPECT_EQ(empty.GetUnit(), "g");
  EXPECT_EQ(empty.GetId(), 0);
  EXPECT_EQ(empty.GetGroup(), nullptr);

  QuaskoSubstance copper(" Cu ", "  Copper ", "7440-50-8");
  EXPECT_EQ(copper.GetSymbol(), "Cu");
  EXPECT_EQ(copper.GetLongName(), "Copper");
  EXPECT_EQ(copper.GetCasNumber(), "7440-50-8");
  EXPECT_EQ(copper.GetUnit(), "g");
  EXPECT_FALSE(copper.IsEprtr() || copper.IsWfdPriority() || copper.IsWfdPriorityHazardous());
}

TEST(SubstanceContainer, FindsTheFirstMatchInGroupAndSubstanceOrder)
{
  QuaskoSubstanceContainer container;
  QuaskoSubstanceGroup* metals = container.AddGroup(std::make_unique<QuaskoSubstanceGroup>("Metals"));
  QuaskoSubstanceGroup* others = container.AddGroup(std::make_unique<QuaskoSubstanceGroup>("Others"));
  QuaskoSubstance* cu1 = metals->AddSubstance(std::make_unique<QuaskoSubstance>("Cu", "Copper", ""));
  QuaskoSubstance* zn = metals->AddSubstance(std::make_unique<QuaskoSubstance>("Zn", "Zinc", ""));
  QuaskoSubstance* cu2 = others->AddSubstance(std::make_unique<QuaskoSubstance>("Cu", "Copper again", ""));
  cu1->SetId(7);
  zn->SetId(8);
  zn->SetExternalId(42);
  // The same id as zinc on purpose: the search by id 8 below must stop at zinc, because its group
  // was added first.
  cu2->SetId(8);
  EXPECT_EQ(zn->GetGroup(), metals);

  EXPECT_EQ(container.FindSubstanceBySymbol("Cu"), cu1);
  EXPECT_EQ(container.FindSubstanceBySymbol("cu"), nullptr);
  EXPECT_EQ(container.FindSubstanceById(8), zn);
  EXPECT_EQ(container.FindSubstanceById(99), nullptr);
  EXPECT_EQ(container.FindSubstanceByExternalId(42), zn);
  // Copper's external id was not set, so it is still 0 and a search for 0 matches it as the first
  // such substance. Callers have to rule out 0 themselves before searching.
  EXPECT_EQ(container.FindSubstanceByExternalId(0), cu1) << "0 means no external id";

  // Detaching hands the group over with its substances, so cu1 and zn live on in `detached`. The
  // second detach finds no such group and returns null, and the symbol search moves on to the
  // copper of the remaining group.
  std::unique_ptr<QuaskoSubstanceGroup> detached = container.DetachGroup(metals);
  EXPECT_EQ(detached.get(), metals);
  EXPECT_EQ(container.DetachGroup(metals), nullptr);
  EXPECT_EQ(container.FindSubstanceBySymbol("Cu"), cu2);
}

TEST(SubstanceGroup, RemoveDeletesDetachKeeps)
{
  auto owned = std::make_unique<QuaskoSubstanceGroup>("g");
  // The raw pointer stays usable after `owned` is moved into the container further down, because
  // moving a unique_ptr does not move the group itself.
  QuaskoSubstanceGroup* group = owned.get();
  QuaskoSubstance* a = group->AddSubstance(std::make_unique<QuaskoSubstance>("A", "", ""));
  QuaskoSubstance* b = group->AddSubstance(std::make_unique<QuaskoSubstance>("B", "", ""));
  std::unique_ptr<QuaskoSubstance> detached = group->DetachSubstance(a);
  EXPECT_EQ(detached.get(), a);
  EXPECT_EQ(group->GetSubstances(), (std::vector<QuaskoSubstance*>{b}));
  group->RemoveSubstance(a); // not in the group any more: left alone
  // Reading the symbol shows that the object outlived the call: `detached` owns it at this point,
  // so RemoveSubstance must not delete it.
  EXPECT_EQ(a->GetSymbol(), "A");
  group->RemoveSubstance(b);
  EXPECT_TRUE(group->GetSubstances().empty());
  // Gives 'a' back to the group, so that removing the group later has a substance to delete along
  // with it.
  group->AddSubstance(std::move(detached));

  QuaskoSubstanceContainer container;
  bool listChanged = false;
  container.SignalSubstanceListChanged().connect([&listChanged] { listChanged = true; });
  container.AddGroup(std::move(owned));
  container.RemoveGroup(group); // deletes the group and 'a' with it (leak checks see it)
  EXPECT_TRUE(container.GetGroups().empty());
  container.SignalSubstanceListChanged().emit();
  EXPECT_TRUE(listChanged);
}

class UnitTable : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Add("kg", 1000.0);
    Add("g", 1.0);
    Add("t", 1.0e6);
    Add("mg", 0.001);
    Add("gram", 1.0); // same value as "g": symbol order decides
    Add("zero", 0.0);
  }
  void TearDown() override { ClearUnitTable(table); }
  void Add(const std::string& symbol, double value)
  {
    table[symbol] = std::make_unique<QuaskoUnit>(symbol, symbol, value);
  }

  QuaskoUnitTable table;
};

TEST_F(UnitTable, ConversionFactors)
{
  struct Case
  {
    const char* from;
    const char* to;
    double factor;
  };
  // The factor is the value of the first unit divided by that of the second: t to kg is 1.0e6 /
  // 1000 = 1000. An unknown symbol, another letter case or a unit of value 0 on either side gives
  // 0.0, which callers can tell from a real factor.
  const std::vector<Case> cases = {
    {"kg", "g", 1000.0}, {"g", "kg", 0.001}, {"t", "kg", 1000.0}, {"mg", "mg", 1.0},   {"kg", "lb", 0.0},
    {"lb", "kg", 0.0},   {"KG", "g", 0.0},   {"kg", "zero", 0.0}, {"zero", "kg", 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_DOUBLE_EQ(UnitConversionFactor(table, c.from, c.to), c.factor);
  }
  EXPECT_EQ(FindUnit(table, "kg"), table["kg"].get());
  EXPECT_EQ(FindUnit(table, "Kg"), nullptr);
}

TEST_F(UnitTable, ListedByValueThenSymbol)
{
  std::vector<std::string> symbols;
  for (const QuaskoUnit* unit : ListUnitsByFactor(table))
    symbols.push_back(unit->GetSymbol());
  // Ascending by value: 0, 0.001, 1, 1, 1000, 1.0e6. The two units of value 1 are put in order by
  // symbol, so the list does not depend on how the table stores them.
  EXPECT_EQ(symbols, (std::vector<std::string>{"zero", "mg", "g", "gram", "kg", "t"}));
  EXPECT_EQ(JoinUnitNamesByFactor(table), "zero\nmg\ng\ngram\nkg\nt\n");

  ClearUnitTable(table);
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(JoinUnitNamesByFactor(table), "");
}

} // namespace

namespace
{

TEST(SubstanceContainer, InUseMarksFollowDiffuseRecordsAndPointEmissions)
{
  QuaskoSubstanceContainer container;
  QuaskoSubstanceGroup* group = container.AddGroup(std::make_unique<QuaskoSubstanceGroup>("g"));
  QuaskoSubstance* byDiffuse = group->AddSubstance(std::make_unique<QuaskoSubstance>("A", "", ""));
  QuaskoSubstance* byPoint = group->AddSubstance(std::make_unique<QuaskoSubstance>("B", "", ""));
  QuaskoSubstance* unused = group->AddSubstance(std::make_unique<QuaskoSubstance>("C", "", ""));
  unused->SetInUse(true); // a stale mark is cleared

  QuaskoRootSector root;
  // The sources sit two sectors below the root, so marking has to walk the whole tree and not just
  // the root's children.
  QuaskoSector* deep = root.AddSector("a")->AddSector("b");
  // A default record is enough: what counts is that the source has a record for the substance, not
  // the factor in it.
  deep->AddDiffuseSource("d")->SetEmissionParameters(QuaskoEmissionParameters(), byDiffuse);
  deep->AddPointSource("p")->AddSamplePoint(1)->SetPointEmission(QuaskoPointEmission(), byPoint);

  MarkSubstancesUsedBySources(container, &root);
  EXPECT_TRUE(byDiffuse->IsInUse());
  EXPECT_TRUE(byPoint->IsInUse());
  EXPECT_FALSE(unused->IsInUse());
}

} // namespace
