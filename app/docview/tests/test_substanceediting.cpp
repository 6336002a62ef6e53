// The substances window's rules without a window: the grid's rows, the unit
// list, the limits of its commands, adding and deleting with their
// questions, and that every edit is refused on a locked version, changes
// only what differs and announces itself through the right signal.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/docview/substanceediting.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/projectlimits.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/version.h"

using namespace ArdentaLib;

namespace
{

// Each test starts with an unlocked current version, the units g and kg, and no substances. The
// container's two signals are logged as single letters, L for the list and C for a change within
// it, so a string comparison shows both kind and number. Groups and substances built directly
// through the document add nothing to the log.
class SubstanceEditingTest : public ::testing::Test
{
protected:
  SubstanceEditingTest()
  {
    m_Doc.SetCurrentVersion(m_Doc.AddVersion(nullptr, "Base"));
    QuaskoSubstanceContainer& substances = m_Doc.GetSubstances();
    substances.SignalSubstanceListChanged().connect([this] { signals += "L"; });
    substances.SignalSubstanceChanged().connect([this] { signals += "C"; });
    // New substances get the unit g, and a unit edit is accepted only for units in this table, so
    // both entries are needed by the tests.
    for (const char* unit : {"g", "kg"})
      m_Doc.GetUnitTable()[unit] = std::make_unique<QuaskoUnit>(unit, unit, unit[0] == 'g' ? 1.0 : 1000.0);
  }

  // A group as loaded, with substances of these symbols: stored, unchanged,
  // the document not modified.
  QuaskoSubstanceGroup* Loaded(const std::string& name, std::vector<std::string> symbols = {})
  {
    QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup(name);
    group->SetStored(true);
    for (const std::string& symbol : symbols)
      m_Doc.AddSubstance(group, symbol, symbol + " name", "")->SetStored(true);
    // Cleared last, after the additions, so a document found modified later was modified by the
    // edit under test.
    m_Doc.SetModifiedFlag(false);
    return group;
  }

  QuaskoSubstance* Substance(const std::string& symbol) { return m_Doc.GetSubstances().FindSubstanceBySymbol(symbol); }

  // A diffuse source two sectors down with an emission factor for it.
  void UseInSource(QuaskoSubstance* substance)
  {
    // The emission factor alone makes the substance count as used. Its source sits in a subsector,
    // so the search for uses has to go down the whole sector tree.
    QuaskoSector* sector = m_Doc.AddSector("Agriculture", &m_Doc.GetRootSector());
    QuaskoSector* sub = m_Doc.AddSector("Arable land", sector);
    m_Doc.NewDiffuseSource("Fertiliser", sub)->SetEmissionFactor(QuaskoEmissionFactor(), substance);
  }

  void Lock() { m_Doc.GetCurrentVersion()->SetLocked(true); }

  RecordingMessageService m_Messages;
  // Built after m_Messages and destroyed before it, since it is initialised with a reference to
  // the recorder.
  ScopedMessageService m_MessageScope{m_Messages};
  QuaskoBaseDoc m_Doc;
  std::string signals;
};

} // namespace

TEST(SubstanceUnits, TheListIsAscendingByValueAndOffersOneUnitPerValue)
{
  QuaskoUnitTable units;
  for (const auto& [symbol, value] :
       {std::pair<const char*, double>{"g", 1}, {"gram", 1}, {"kg", 1000}, {"mg", 0.001}, {"t", 1e6}})
    units[symbol] = std::make_unique<QuaskoUnit>(symbol, symbol, value);
  // The order follows the value, 0.001, 1, 1000, 1e6, not the symbol, which would put g first. g
  // and gram share the value 1, and g is the one offered.
  EXPECT_EQ(SubstanceUnitChoices(units), (std::vector<std::string>{"mg", "g", "kg", "t"}));
  EXPECT_TRUE(SubstanceUnitChoices(QuaskoUnitTable()).empty());
}

TEST_F(SubstanceEditingTest, EachGroupHasARowPerSubstanceOrOneOfItsOwn)
{
  QuaskoSubstanceGroup* nutrients = Loaded("Nutrients", {"N", "P"});
  QuaskoSubstanceGroup* empty = Loaded("Empty");
  QuaskoSubstanceGroup* metals = Loaded("Metals", {"Cu"});
  const std::vector<QuaskoSubstanceRow> rows = BuildSubstanceRows(m_Doc.GetSubstances());
  ASSERT_EQ(rows.size(), 4u);
  struct Expected
  {
    QuaskoSubstanceGroup* group;
    QuaskoSubstance* substance;
    // The number of grid rows the group spans, given on its first row; its other rows hold 0. A
    // group without substances still takes one row.
    int groupRows;
  };
  // Nutrients gives 2 and 0 for its two rows, Empty a row with no substance and a span of 1, and
  // Metals a span of 1: four rows, in the order the groups were added.
  const Expected expected[] = {
    {nutrients, Substance("N"), 2}, {nutrients, Substance("P"), 0}, {empty, nullptr, 1}, {metals, Substance("Cu"), 1}};
  for (std::size_t i = 0; i < rows.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].group, expected[i].group);
    EXPECT_EQ(rows[i].substance, expected[i].substance);
    EXPECT_EQ(rows[i].groupRows, expected[i].groupRows);
  }
  EXPECT_TRUE(BuildSubstanceRows(QuaskoSubstanceContainer()).empty());
}

TEST_F(SubstanceEditingTest, GroupsAndSubstancesAreAddedUpToWhatAVersionLoads)
{
  // Counting from 1 leaves exactly one free place, so the next addition is the last one allowed.
  for (std::size_t i = 1; i < kMaxSubstanceGroups; ++i)
    Loaded("g" + std::to_string(i));
  ASSERT_TRUE(CanAddSubstanceGroup(m_Doc));
  QuaskoSubstanceGroup* group = AddSubstanceGroup(m_Doc);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), kNewSubstanceGroupName);
  EXPECT_FALSE(group->IsSum());
  EXPECT_TRUE(group->IsModified());
  EXPECT_TRUE(m_Doc.IsModified());
  // One signal for the group added by the command; the groups set up before it gave none.
  EXPECT_EQ(signals, "L");
  // One more would be stored and then left out by the next load.
  EXPECT_FALSE(CanAddSubstanceGroup(m_Doc));
  EXPECT_EQ(AddSubstanceGroup(m_Doc), nullptr);

  // New substances get symbols that no other substance has.
  std::vector<std::string> symbols;
  for (std::size_t i = 0; i < kMaxSubstancesPerGroup; ++i)
  {
    QuaskoSubstance* substance = AddSubstance(m_Doc, group);
    ASSERT_NE(substance, nullptr);
    EXPECT_EQ(substance->GetLongName(), kNewSubstanceName);
    EXPECT_EQ(substance->GetUnit(), "g");
    EXPECT_EQ(substance->GetExternalId(), 0);
    symbols.push_back(substance->GetSymbol());
  }
  // The first new symbol is a plain question mark and the numbering starts at 2. The comparison
  // also fixes the limit per group at five, since the loop runs up to that constant.
  EXPECT_EQ(symbols, (std::vector<std::string>{"?", "?2", "?3", "?4", "?5"}));
  EXPECT_FALSE(CanAddSubstance(m_Doc, group));
  EXPECT_EQ(AddSubstance(m_Doc, group), nullptr);
  EXPECT_FALSE(CanAddSubstance(m_Doc, nullptr));
  // A freed symbol is taken again.
  ASSERT_TRUE(SetSubstanceSymbol(m_Doc, Substance("?2"), "Zn"));
  // The lowest free number is used, not the next one after the highest, which would be "?6".
  EXPECT_EQ(FreeSubstanceSymbol(m_Doc.GetSubstances()), "?2");

  Lock();
  EXPECT_FALSE(CanAddSubstanceGroup(m_Doc));
  EXPECT_FALSE(CanAddSubstance(m_Doc, m_Doc.GetSubstances().GetGroups().front()));
}

TEST_F(SubstanceEditingTest, DeletingAsksFirstAndSparesSubstancesInUseAndGroupsWithSubstances)
{
  QuaskoSubstanceGroup* metals = Loaded("Metals", {"Cu", "Zn"});
  Loaded("Empty");
  // Zn is now used by a source and must survive, while Cu stays free to be deleted.
  UseInSource(Substance("Zn"));
  // The rows are fetched once and copied, so they describe the grid as the window showed it, even
  // after copper has gone.
  const std::vector<QuaskoSubstanceRow> rows = BuildSubstanceRows(m_Doc.GetSubstances());
  const QuaskoSubstanceRow copper = rows[0], zinc = rows[1], emptyGroup = rows[2];

  // The first row of a group stands for its substance, not the group.
  EXPECT_TRUE(CanDeleteSubstanceRow(m_Doc, copper));
  // The delete function asks the question itself, so the answer has to be queued before the call.
  m_Messages.QueueAnswer(IDNO);
  EXPECT_FALSE(DeleteSubstanceRow(m_Doc, copper));
  ASSERT_EQ(m_Messages.Count(), 1u);
  // The question uses the long name, "Cu name", and not the symbol.
  EXPECT_EQ(m_Messages.Last().text, "Are you sure you want to delete substance : Cu name?");
  EXPECT_EQ(m_Messages.Last().flags & MB_TYPEMASK, unsigned(MB_YESNO));
  EXPECT_NE(Substance("Cu"), nullptr);
  EXPECT_EQ(signals, "");

  m_Messages.QueueAnswer(IDYES);
  EXPECT_TRUE(DeleteSubstanceRow(m_Doc, copper));
  EXPECT_EQ(Substance("Cu"), nullptr);
  EXPECT_EQ(m_Doc.GetRemovedSubstances().size(), 1u) << "a stored substance waits for its removal row";
  EXPECT_TRUE(m_Doc.IsModified());
  // A single L for both attempts: the one answered with no announced nothing.
  EXPECT_EQ(signals, "L");

  // Its in-use flag is marked anew before a delete, even when the window
  // showed it as free.
  Substance("Zn")->SetInUse(false);
  EXPECT_TRUE(CanDeleteSubstanceRow(m_Doc, zinc));
  m_Messages.Clear();
  EXPECT_FALSE(DeleteSubstanceRow(m_Doc, zinc));
  EXPECT_EQ(m_Messages.Count(), 0u) << "refused without a question";
  EXPECT_NE(Substance("Zn"), nullptr);
  EXPECT_FALSE(CanDeleteSubstanceRow(m_Doc, zinc));

  // A group goes only from its own row, once empty.
  EXPECT_FALSE(CanDeleteSubstanceRow(m_Doc, QuaskoSubstanceRow{metals, nullptr, 1}));
  m_Messages.QueueAnswer(IDYES);
  EXPECT_TRUE(DeleteSubstanceRow(m_Doc, emptyGroup));
  EXPECT_EQ(m_Messages.Last().text, "Are you sure you want to delete the substance group : Empty?");
  EXPECT_EQ(m_Doc.GetSubstances().GetGroups().size(), 1u);
  // Like a stored substance, a stored group is kept in a list of its own after the delete.
  EXPECT_EQ(m_Doc.GetRemovedSubstanceGroups().size(), 1u);

  Lock();
  EXPECT_FALSE(CanDeleteSubstanceRow(m_Doc, BuildSubstanceRows(m_Doc.GetSubstances())[0]));
}

TEST_F(SubstanceEditingTest, EditsMarkTheObjectAndTheDocumentAndAnnounceOnlyRealChanges)
{
  QuaskoSubstanceGroup* group = Loaded("Metals", {"Cu"});
  QuaskoSubstance* copper = Substance("Cu");
  struct Case
  {
    const char* what;
    // Groups and substances share this base, so one loop can clear and check the modified mark of
    // either.
    QuaskoStoredRow* object;
    std::function<bool()> edit;
    std::function<bool()> holds;
    const char* signal;
    bool again; // the same edit again changes nothing
  };
  // Trimming differs by field: the group name and the long name lose their blanks, while the
  // symbol and the CAS number are kept as typed. The symbol " Cu " is accepted here because the
  // only substance it matches is copper itself. "0042" is read as a number and stored as 42.
  const Case cases[] = {
    {"group name", group, [&] { return RenameSubstanceGroup(m_Doc, group, " Heavy metals "); },
     [&] { return group->GetName() == "Heavy metals"; }, "L", false},
    {"sum", group, [&] { return ToggleSubstanceGroupSum(m_Doc, group); }, [&] { return group->IsSum(); }, "C", true},
    {"symbol", copper, [&] { return SetSubstanceSymbol(m_Doc, copper, " Cu "); },
     [&] { return copper->GetSymbol() == " Cu "; }, "L", false},
    {"long name", copper, [&] { return SetSubstanceLongName(m_Doc, copper, "  Copper"); },
     [&] { return copper->GetLongName() == "Copper"; }, "L", false},
    {"unit", copper, [&] { return SetSubstanceUnit(m_Doc, copper, "kg"); }, [&] { return copper->GetUnit() == "kg"; },
     "L", false},
    {"external id", copper, [&] { return SetSubstanceExternalId(m_Doc, copper, "0042"); },
     [&] { return copper->GetExternalId() == 42; }, "C", false},
    {"CAS number", copper, [&] { return SetSubstanceCasNumber(m_Doc, copper, " 7440-50-8"); },
     [&] { return copper->GetCasNumber() == " 7440-50-8"; }, "C", false},
    {"EPRTR", copper, [&] { return ToggleSubstanceFlag(m_Doc, copper, QuaskoSubstanceFlag::Eprtr); },
     [&] { return copper->IsEprtr(); }, "C", true},
    {"WFD PS", copper, [&] { return ToggleSubstanceFlag(m_Doc, copper, QuaskoSubstanceFlag::WfdPriority); },
     [&] { return copper->IsWfdPriority(); }, "C", true},
    {"WFD PHS", copper, [&] { return ToggleSubstanceFlag(m_Doc, copper, QuaskoSubstanceFlag::WfdPriorityHazardous); },
     [&] { return copper->IsWfdPriorityHazardous(); }, "C", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The cases run on the same two objects, so marks and log are cleared before each one;
    // otherwise an earlier edit could hide a missing mark.
    c.object->SetModified(false);
    m_Doc.SetModifiedFlag(false);
    signals.clear();
    EXPECT_TRUE(c.edit());
    EXPECT_TRUE(c.holds());
    EXPECT_TRUE(c.object->IsModified());
    EXPECT_TRUE(m_Doc.IsModified()) << "closing the project must ask to save the edit";
    EXPECT_EQ(signals, c.signal);

    // The same text again changes nothing; a click on a check box always
    // gives the other value.
    c.object->SetModified(false);
    m_Doc.SetModifiedFlag(false);
    EXPECT_EQ(c.edit(), c.again);
    EXPECT_EQ(c.object->IsModified(), c.again);
    // The log is not cleared before the second edit: a toggle adds a second letter, while a
    // repeated text leaves the one from the first time.
    EXPECT_EQ(signals.size(), c.again ? 2u : 1u);
  }
  // Units outside the table are not taken.
  EXPECT_FALSE(SetSubstanceUnit(m_Doc, copper, "lb"));
  EXPECT_EQ(m_Messages.Count(), 0u);
}

TEST_F(SubstanceEditingTest, ALockedVersionRefusesEveryEditAndClicksOnCheckBoxesChangeNothing)
{
  QuaskoSubstanceGroup* group = Loaded("Metals", {"Cu"});
  QuaskoSubstance* copper = Substance("Cu");
  Lock();
  // The new names differ from the loaded ones, so these refusals come from the lock and not from
  // the check for unchanged text.
  EXPECT_FALSE(RenameSubstanceGroup(m_Doc, group, "Heavy metals"));
  EXPECT_FALSE(ToggleSubstanceGroupSum(m_Doc, group));
  EXPECT_FALSE(SetSubstanceSymbol(m_Doc, copper, "Cu2"));
  EXPECT_FALSE(SetSubstanceLongName(m_Doc, copper, "Copper"));
  EXPECT_FALSE(SetSubstanceUnit(m_Doc, copper, "kg"));
  EXPECT_FALSE(SetSubstanceExternalId(m_Doc, copper, "7"));
  EXPECT_FALSE(SetSubstanceCasNumber(m_Doc, copper, "7440-50-8"));
  for (QuaskoSubstanceFlag flag :
       {QuaskoSubstanceFlag::Eprtr, QuaskoSubstanceFlag::WfdPriority, QuaskoSubstanceFlag::WfdPriorityHazardous})
    EXPECT_FALSE(ToggleSubstanceFlag(m_Doc, copper, flag));
  EXPECT_EQ(group->GetName(), "Metals");
  EXPECT_FALSE(group->IsSum());
  EXPECT_EQ(copper->GetSymbol(), "Cu");
  EXPECT_FALSE(copper->IsEprtr() || copper->IsWfdPriority() || copper->IsWfdPriorityHazardous());
  EXPECT_FALSE(copper->IsModified());
  EXPECT_FALSE(m_Doc.IsModified());
  EXPECT_EQ(signals, "");

  // Without a current version nothing is editable either.
  m_Doc.SetCurrentVersion(nullptr);
  EXPECT_FALSE(ToggleSubstanceGroupSum(m_Doc, group));
}

TEST_F(SubstanceEditingTest, ASymbolOfAnotherSubstanceIsRefusedAsItWouldShareItsOutputFolder)
{
  Loaded("Metals", {"Cu", "Zn"});
  Loaded("Other", {"Pb"});
  QuaskoSubstance* zinc = Substance("Zn");
  // Across groups, and with blanks around either, which a load trims.
  for (const char* taken : {"Pb", "Cu", " Cu", "Cu\t"})
  {
    SCOPED_TRACE(taken);
    // Cleared in each round so that the count of 1 stands for this refusal alone.
    m_Messages.Clear();
    EXPECT_FALSE(SetSubstanceSymbol(m_Doc, zinc, taken));
    EXPECT_EQ(zinc->GetSymbol(), "Zn");
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().flags & MB_ICONMASK, unsigned(MB_ICONWARNING));
  }
  EXPECT_FALSE(zinc->IsModified());
  EXPECT_EQ(signals, "");
  // A symbol differing in letter case is a symbol of its own.
  EXPECT_TRUE(SetSubstanceSymbol(m_Doc, zinc, "cu"));
}

TEST_F(SubstanceEditingTest, TheExternalIdTakesDigitsOnly)
{
  Loaded("Metals", {"Cu"});
  QuaskoSubstance* copper = Substance("Cu");
  // A start value other than 0 shows that a refused text leaves the id alone instead of resetting
  // it.
  copper->SetExternalId(3);
  // Each text breaks the digits rule or the range: a letter, a sign, a decimal point, a leading
  // blank, one above the largest int, and a number too long even for 64 bits. All get the same
  // range message.
  for (const char* refused : {"1a", "-1", "1.5", " 7", "2147483648", "99999999999999999999"})
  {
    SCOPED_TRACE(refused);
    m_Messages.Clear();
    EXPECT_FALSE(SetSubstanceExternalId(m_Doc, copper, refused));
    EXPECT_EQ(copper->GetExternalId(), 3);
    ASSERT_EQ(m_Messages.Count(), 1u) << "refused with a message";
    EXPECT_EQ(m_Messages.Last().text, "Value must be between 0 and 2147483647.");
  }
  m_Messages.Clear();
  EXPECT_TRUE(SetSubstanceExternalId(m_Doc, copper, "2147483647"));
  EXPECT_EQ(copper->GetExternalId(), 2147483647);
  // Empty text is accepted and clears the id to 0, the value a new substance starts with.
  EXPECT_TRUE(SetSubstanceExternalId(m_Doc, copper, ""));
  EXPECT_EQ(copper->GetExternalId(), 0);
  EXPECT_EQ(m_Messages.Count(), 0u);

  // Besides the digits, backspace (8) and delete (127) must pass, or a typed id could not be
  // corrected.
  for (int key : {int('0'), int('5'), int('9'), 8, 127})
    EXPECT_TRUE(IsExternalIdKey(key)) << key;
  // The characters '/' and ':' stand directly before '0' and after '9' in ASCII, so they catch a
  // range check that is off by one.
  for (char key : {'a', '-', '.', ' ', '/', ':'})
    EXPECT_FALSE(IsExternalIdKey(key)) << key;
}
