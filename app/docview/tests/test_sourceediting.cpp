// The sources window's rules without a window: the sector tree's commands at
// each limit, adding with free names, deleting with its question and its
// signals, renaming, the shares, proportions and bounded texts, the unit
// labels and the explanatory-variable options, and that a locked version
// refuses every edit.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/docview/sourceediting.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/projectlimits.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/version.h"
#include "testsupport/tempfolder.h"

using namespace ArdentaLib;

namespace
{

// Each test starts from an unlocked current version and the branch root, Agriculture, Arable land,
// Fertiliser. The root sector's signals are logged as text, so one string comparison checks which
// signals came, for which node and in what order. Nodes added directly through the document leave
// that log empty; entries come from the editing functions under test.
class SourceEditingTest : public ::testing::Test
{
protected:
  SourceEditingTest()
  {
    // The editing commands are refused without a current version, so one has to be set before
    // anything else is tried.
    m_Doc.SetCurrentVersion(m_Doc.AddVersion(nullptr, "Base"));
    QuaskoRootSector& root = m_Doc.GetRootSector();
    root.SignalNodeChanged().connect([this](QuaskoNode* node) { signals += "C:" + node->GetName() + ";"; });
    root.SignalTreeChanged().connect([this](QuaskoNode* node) { signals += "T:" + node->GetName() + ";"; });
    root.SignalNodeRemoved().connect([this](QuaskoNode* node) {
      // The node is still in its sector when the views hear of it.
      const bool inTree = node->GetParent() && node->GetParent()->FindChildByName(node->GetName()) == node;
      // A removal announced after the node has left its sector is logged with another prefix,
      // which makes the string comparison in the delete test fail.
      signals += std::string(inTree ? "R:" : "R(gone):") + node->GetName() + ";";
    });
    m_Agriculture = m_Doc.AddSector("Agriculture", &root);
    m_Arable = m_Doc.AddSector("Arable land", m_Agriculture);
    m_Source = m_Doc.NewDiffuseSource("Fertiliser", m_Arable);
  }

  void Lock() { m_Doc.GetCurrentVersion()->SetLocked(true); }

  // The dimension decides in which option list the variable appears, and the unit ends up in the
  // factor's unit label.
  QuaskoEEVariable* Variable(const std::string& name, int dimension, const std::string& unit)
  {
    QuaskoEEVariable* variable = m_Doc.AddEEVariable(name);
    variable->SetDimension(dimension);
    variable->SetUnit(unit);
    return variable;
  }

  RecordingMessageService m_Messages;
  // Declared after m_Messages because it is initialised with it: members are built in this order
  // and destroyed in reverse, so the recorder outlives its scope.
  ScopedMessageService m_MessageScope{m_Messages};
  QuaskoBaseDoc m_Doc;
  QuaskoSector* m_Agriculture = nullptr;
  QuaskoSector* m_Arable = nullptr;
  QuaskoDiffuseSource* m_Source = nullptr;
  std::string signals;
};

} // namespace

TEST_F(SourceEditingTest, TheCommandsFollowTheLevelsKindsAndLimitsOfTheTree)
{
  QuaskoRootSector& root = m_Doc.GetRootSector();
  // The inner call runs first and puts Level 2 below Agriculture, which makes the outer sector the
  // third level, where no further subsector is offered.
  QuaskoSector* level3 = m_Doc.AddSector("Level 3", m_Doc.AddSector("Level 2", m_Agriculture));
  QuaskoSector* empty = m_Doc.AddSector("Empty", &root);
  QuaskoSector* seven = m_Doc.AddSector("Seven", &root);
  // Seven subsectors and, below, five sources are exactly the limits that the document enforces.
  for (int i = 1; i <= 7; ++i)
    m_Doc.AddSector("s" + std::to_string(i), seven);
  QuaskoSector* five = m_Doc.AddSector("Five", &root);
  QuaskoDiffuseSource* fifth = nullptr;
  // After the loop the pointer holds the last of the five sources, so the table can ask for a
  // source beside four others.
  for (int i = 1; i <= 5; ++i)
    fifth = m_Doc.NewDiffuseSource("d" + std::to_string(i), five);
  QuaskoSector* industry = m_Doc.AddSector("Industry", &root);
  QuaskoPointSource* point = m_Doc.AddPointSource("Metal works", industry);

  struct Case
  {
    const char* what;
    QuaskoNode* node;
    bool sector, source, remove;
  };
  // A sector holds either subsectors or sources, so the kind of child it already has rules out the
  // other command, and an empty sector allows both. For a source node, adding a source means
  // adding one beside it. The numeric limits do not disable a command: the user may click it and
  // then gets the document's message.
  const Case cases[] = {
    {"no node", nullptr, false, false, false},
    {"the root", &root, true, false, false},
    {"a sector of sectors", m_Agriculture, true, false, true},
    {"a sector of sources", m_Arable, false, true, true},
    {"a sector without children", empty, true, true, true},
    {"a level-3 sector", level3, false, true, true},
    {"seven subsectors: the document refuses", seven, true, false, true},
    {"a diffuse source", m_Source, false, true, true},
    {"a source beside four others: the document refuses", fifth, false, true, true},
    {"a point source", point, false, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CanAddSector(m_Doc, c.node), c.sector);
    EXPECT_EQ(CanAddSource(m_Doc, c.node), c.source);
    EXPECT_EQ(CanDeleteNode(m_Doc, c.node), c.remove);
  }

  // The same nodes are asked again, so each true of the table has to turn false through the lock
  // alone.
  Lock();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string("locked: ") + c.what);
    EXPECT_FALSE(CanAddSector(m_Doc, c.node));
    EXPECT_FALSE(CanAddSource(m_Doc, c.node));
    EXPECT_FALSE(CanDeleteNode(m_Doc, c.node));
  }
  // Having no current version counts as not editable, even for the root, which accepted a sector
  // before.
  m_Doc.SetCurrentVersion(nullptr);
  EXPECT_FALSE(CanAddSector(m_Doc, &root)) << "no version";
}

TEST_F(SourceEditingTest, NewNodesGetFreeNamesAndTheirSectorsBranchIsRebuilt)
{
  // Passing a source adds the new one to that source's sector; passing the sector itself, as in
  // the next call, has the same effect.
  QuaskoDiffuseSource* first = AddNewSource(m_Doc, m_Source);
  QuaskoDiffuseSource* second = AddNewSource(m_Doc, m_Arable);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetName(), "new source");
  EXPECT_EQ(second->GetName(), "new source 2") << "two siblings never share an output folder";
  EXPECT_EQ(first->GetParent(), m_Arable) << "beside the selected source";
  // The signal names the sector that received the child, not the new node, and comes once for each
  // addition.
  EXPECT_EQ(signals, "T:Arable land;T:Arable land;");
  EXPECT_TRUE(m_Doc.IsModified());

  QuaskoSector* sector = AddNewSector(m_Doc, m_Agriculture);
  ASSERT_NE(sector, nullptr);
  EXPECT_EQ(sector->GetName(), "new sector");
  EXPECT_EQ(sector->GetLevel(), 2);
  // Asked after "new sector" has been added, so the plain name is taken and counting goes on at 2.
  EXPECT_EQ(FreeChildName(*m_Agriculture, "new sector"), "new sector 2");
  EXPECT_EQ(AddNewSector(m_Doc, m_Source), nullptr) << "not below a source";
  // The refusal below a source is silent, unlike the one at a limit, which shows the document's
  // message.
  EXPECT_TRUE(m_Messages.Count() == 0u);
}

TEST_F(SourceEditingTest, AtTheLimitTheDocumentRefusesWithItsMessageAndNothingChanges)
{
  QuaskoSector* seven = m_Doc.AddSector("Seven", &m_Doc.GetRootSector());
  for (int i = 1; i <= 7; ++i)
    m_Doc.AddSector("s" + std::to_string(i), seven);
  // The command is still offered with seven subsectors; the refusal comes from the document when
  // the sector is added.
  ASSERT_TRUE(CanAddSector(m_Doc, seven));
  EXPECT_EQ(AddNewSector(m_Doc, seven), nullptr);
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, "'new sector': exceeding the maximum numnber of subsectors per sector (7)");

  // Counting starts at 2 because the fixture's Fertiliser is already the first of the five
  // sources.
  for (int i = 2; i <= 5; ++i)
    m_Doc.NewDiffuseSource("d" + std::to_string(i), m_Arable);
  EXPECT_EQ(AddNewSource(m_Doc, m_Source), nullptr);
  EXPECT_EQ(m_Messages.Last().text, "'new source': exceeding the maximum numnber of sources per subsector (5)");
  EXPECT_EQ(seven->GetChildren().size(), 7u);
  EXPECT_EQ(m_Arable->GetChildren().size(), 5u);
  // A refused addition must not reach the views or mark the project as changed. The nodes built
  // directly through the document did neither, so both checks speak for the two refused calls.
  EXPECT_EQ(signals, "");
  EXPECT_FALSE(m_Doc.IsModified());
}

TEST_F(SourceEditingTest, DeletingAsksAndTellsTheViewsBeforeTheNodeGoes)
{
  // The wording depends on the node: a source, a sector with children, which adds the warning
  // about its contents, and an empty sector without it.
  EXPECT_EQ(DeleteNodeQuestion(*m_Source), "Are you sure you want to delete source : Fertiliser?");
  EXPECT_EQ(DeleteNodeQuestion(*m_Arable),
            "Are you sure you want to delete sector : Arable land\r\n\r\nand all of it's subsectors and/or sources?");
  QuaskoSector* empty = m_Doc.AddSector("Empty", &m_Doc.GetRootSector());
  EXPECT_EQ(DeleteNodeQuestion(*empty), "Are you sure you want to delete sector : Empty");

  // Marks the source as present in the store. Its deletion then has to be remembered until the
  // next save, while a node that was never stored can simply go.
  m_Source->SetStored(true);
  ASSERT_TRUE(DeleteNode(m_Doc, m_Source));
  // The removal is announced first, with the source still in its sector, and then the change of
  // the sector that lost it.
  EXPECT_EQ(signals, "R:Fertiliser;T:Arable land;");
  EXPECT_TRUE(m_Arable->GetChildren().empty());
  ASSERT_EQ(m_Doc.GetRemovedNodes().size(), 1u) << "a stored source waits for the store";
  EXPECT_TRUE(m_Doc.IsModified());

  signals.clear();
  ASSERT_TRUE(DeleteNode(m_Doc, empty)); // never stored: freed at once
  // The sector was freed by the deletion, so its name is spelled out here instead of being read
  // through the pointer.
  EXPECT_EQ(signals, "R:Empty;T:" + m_Doc.GetRootSector().GetName() + ";");
  // The count still stands for the stored source alone.
  EXPECT_EQ(m_Doc.GetRemovedNodes().size(), 1u);

  // Point sources and the root cannot be deleted, and for a point source there is no question to
  // ask either.
  QuaskoPointSource* point = m_Doc.AddPointSource("Dairy", m_Doc.AddSector("Industry", &m_Doc.GetRootSector()));
  EXPECT_FALSE(DeleteNode(m_Doc, point));
  EXPECT_FALSE(DeleteNode(m_Doc, &m_Doc.GetRootSector()));
  EXPECT_EQ(DeleteNodeQuestion(*point), "");
}

TEST_F(SourceEditingTest, ARenameIsTrimmedAndRefusedWhenEmptyOrASiblingsName)
{
  QuaskoDiffuseSource* other = m_Doc.NewDiffuseSource("Manure", m_Arable);
  struct Case
  {
    const char* text;
    bool renamed;
    const char* name;
    // The number of messages since the start of the test, not per case: it rises by one with each
    // refusal that is reported.
    std::size_t messages;
  };
  // The text is trimmed before it is compared, so the padded old name counts as no change and
  // gives no message, while " Manure " still collides with the sibling. An empty name and a taken
  // one each add a message and leave the name as it was.
  const Case cases[] = {
    {"  Fertiliser  ", false, "Fertiliser", 0}, // trimmed, the same name
    {"   ", false, "Fertiliser", 1},
    {"Manure", false, "Fertiliser", 2},
    {" Manure ", false, "Fertiliser", 3},
    {" Mineral fertiliser ", true, "Mineral fertiliser", 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RenameNode(m_Doc, m_Source, c.text), c.renamed);
    EXPECT_EQ(m_Source->GetName(), c.name);
    EXPECT_EQ(m_Messages.Count(), c.messages);
  }
  EXPECT_TRUE(m_Source->IsModified());
  // One signal for five attempts: the unchanged name and the refused ones stay silent.
  EXPECT_EQ(signals, "C:Mineral fertiliser;");
  EXPECT_EQ(other->GetName(), "Manure");
  // The source Manure is a child of this sector, not a sibling, so the same name is allowed one
  // level up.
  EXPECT_TRUE(RenameNode(m_Doc, m_Arable, "Manure")) << "a sector's name is checked among its own siblings";
  EXPECT_FALSE(RenameNode(m_Doc, &m_Doc.GetRootSector(), "Everything"));

  Lock();
  EXPECT_FALSE(RenameNode(m_Doc, m_Source, "Locked"));
}

// The four shares add up to 100 before and after each edit. The new value is first limited to 0 to
// 100, and the other shares then take up the difference.
TEST_F(SourceEditingTest, ASharedShareRebalancesTheOthersHighestFirst)
{
  struct Case
  {
    std::vector<double> before;
    int index;
    double value;
    std::vector<double> after;
  };
  // Raising share 0 from 10 to 90 needs 80: share 3 gives its 40, share 2 its 30 and share 1 the
  // last 10. Entering -5 for share 2 counts as 0, and the freed 30 goes to share 3, making 70.
  // When the others are all 0, the one with the highest index receives everything.
  const Case cases[] = {
    {{0, 0, 0, 100}, 1, 30, {0, 30, 0, 70}},    {{10, 20, 30, 40}, 0, 90, {90, 10, 0, 0}},
    {{10, 20, 30, 40}, 3, 150, {0, 0, 0, 100}}, {{10, 20, 30, 40}, 2, -5, {10, 20, 0, 70}},
    {{0, 0, 0, 100}, 3, 0, {0, 0, 100, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::PrintToString(c.before) + " share " + std::to_string(c.index));
    m_Source->SetShares(c.before[0], c.before[1], c.before[2], c.before[3]);
    // Cleared after the shares are set up, so that the check below proves the edit itself marked
    // the source.
    m_Source->SetModified(false);
    EXPECT_TRUE(SetSourceShare(m_Doc, m_Source, c.index, c.value));
    EXPECT_EQ(
      (std::vector<double>{m_Source->GetShare(0), m_Source->GetShare(1), m_Source->GetShare(2), m_Source->GetShare(3)}),
      c.after);
    EXPECT_TRUE(m_Source->IsModified());
  }
  // The last case left share 2 at 100, so this call asks for the value already there.
  EXPECT_FALSE(SetSourceShare(m_Doc, m_Source, 2, 100)) << "unchanged";
}

TEST_F(SourceEditingTest, ProportionsAreStoredAsWholePercentages)
{
  // The flag picks the proportion: true for IWWT, false for rain. Fractions are cut off, not
  // rounded, so 12.7 becomes 12 and 99.99 becomes 99.
  EXPECT_TRUE(SetSourceProportion(m_Doc, m_Source, true, 12.7));
  EXPECT_EQ(m_Source->GetProportionIWWT(), 12.0);
  // The comparison uses the cut value: 12.2 also becomes 12, which is already stored, so nothing
  // changes.
  EXPECT_FALSE(SetSourceProportion(m_Doc, m_Source, true, 12.2)) << "still 12";
  EXPECT_TRUE(SetSourceProportion(m_Doc, m_Source, false, 99.99));
  EXPECT_EQ(m_Source->GetProportionRain(), 99.0);
}

TEST(SourceNumbers, BoundedRowsTestTheRealValue)
{
  struct Case
  {
    const char* text;
    bool within;
  };
  // The bounds are tested before any cutting to a whole number: -0.5 and 100.5 are refused
  // although their whole parts, 0 and 100, lie within. Text that is no number passes, since this
  // check judges the range and not the spelling.
  const Case cases[] = {
    {"0", true},    {"100", true},   {"55.5", true}, {"-0.5", false}, {"100.5", false},
    {"150", false}, {"12abc", true}, {"abc", true},  {"", true},      {" 7 ", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsTextWithinBounds(c.text, 0, 100), c.within) << "'" << c.text << "'";

  double value = -1;
  // The whole text has to be a number, apart from blanks around it; the number itself may have a
  // fraction. Trailing letters, empty text, nan and inf are refused below.
  EXPECT_TRUE(ParseWholeNumber(" 2.5 ", value));
  EXPECT_EQ(value, 2.5);
  for (const char* text : {"", "  ", "12abc", "abc", "nan", "inf"})
    EXPECT_FALSE(ParseWholeNumber(text, value)) << text;
}

TEST(SourceNumbers, AnEmissionFactorIsANumberOrTheTrimmedPathOfARaster)
{
  QuaskoEmissionFactor factor = EmissionFactorFromText(" 2.5 ");
  EXPECT_EQ(factor.kind, QuaskoEmissionFactor::kNumber);
  EXPECT_EQ(factor.number, 2.5);
  factor = EmissionFactorFromText("  factors/n.asc ");
  EXPECT_EQ(factor.kind, QuaskoEmissionFactor::kRaster);
  EXPECT_EQ(factor.path, "factors/n.asc");
  // Empty text is no number, so it becomes a raster with an empty path.
  factor = EmissionFactorFromText("");
  EXPECT_EQ(factor.kind, QuaskoEmissionFactor::kRaster);
  EXPECT_EQ(factor.path, "");
}

// A factor text that would only fail when the model reads it is refused as
// it is typed: a number with a decimal comma is no path of a raster.
TEST(SourceNumbers, AFactorTextIsTakenOnlyAsANumberOrTheNameOfAnExistingFile)
{
  TempFolder folder;
  // Only the existence of the file matters for this test, so a single header line is enough
  // content.
  const std::string raster = folder.Write("n.asc", "ncols 1\n");
  // A number, empty text or the path of an existing file is accepted, with blanks around it
  // ignored. The path with an extra letter names no file, the folder exists but is not a file, and
  // "4,5" and "2.5 kg" are neither numbers nor files.
  const struct
  {
    std::string text;
    bool accepted;
  } cases[] = {
    {" 2.5 ", true},   {"-1e3", true},         {"", true}, {"  ", true}, {" " + raster + " ", true},
    {"4,5", false},    {raster + "x", false}, {folder.Path().string(), false}, {"2.5 kg", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(IsAcceptedFactorText(c.text), c.accepted);
  }
  // The message quotes the text without its surrounding blanks, as the search for the quoted value
  // shows.
  EXPECT_NE(RefusedFactorTextMessage(" 4,5 ").find("'4,5'"), std::string::npos) << RefusedFactorTextMessage("4,5");
}

TEST_F(SourceEditingTest, UnitLabelsNameTheSubstancesAndTheVariablesUnit)
{
  QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("Nutrients");
  QuaskoSubstance* nitrogen = m_Doc.AddSubstance(group, "N", "Nitrogen", "");
  nitrogen->SetUnit("kg");
  QuaskoSubstance* unknown = m_Doc.AddSubstance(group, "X", "Unknown", "");
  unknown->SetUnit("");
  QuaskoEEVariable* area = Variable("Area", 2, "ha");

  // A factor is an amount of the substance per unit of the variable. Without a variable the second
  // part is dropped, an empty substance unit shows as a question mark, and without a substance
  // there is no label.
  EXPECT_EQ(FormatFactorUnitLabel(area, nitrogen), "'kg' / 'ha'");
  EXPECT_EQ(FormatFactorUnitLabel(nullptr, nitrogen), "'kg'");
  EXPECT_EQ(FormatFactorUnitLabel(nullptr, unknown), "'?'");
  EXPECT_EQ(FormatFactorUnitLabel(area, unknown), "'?' / 'ha'");
  EXPECT_EQ(FormatFactorUnitLabel(area, nullptr), "");
  EXPECT_EQ(SubstanceUnitLabel(nitrogen), "'kg'");
  EXPECT_EQ(SubstanceUnitLabel(unknown), "'?'");
}

TEST_F(SourceEditingTest, TheVariableOptionsOfferTheDimensionsVariablesByIdAfterTheEmptyOne)
{
  QuaskoEEVariable* inhabitants = Variable("Inhabitants", 2, "inh");
  Variable("Roads", 1, "km");
  QuaskoEEVariable* area = Variable("Area", 2, "ha");

  QuaskoVariableOptions options = VariableOptions(m_Doc, 2, area);
  // Inhabitants comes before Area because it was created first; sorting by name would swap them.
  // Roads has another dimension and is left out.
  EXPECT_EQ(options.names, (std::vector<std::string>{"", "Inhabitants", "Area"}));
  EXPECT_EQ(options.variables, (std::vector<QuaskoEEVariable*>{nullptr, inhabitants, area}));
  // The selection is an index into the lists, where 0 is the empty entry. A variable that the
  // dimension does not offer falls back to 0.
  EXPECT_EQ(options.selected, 2);
  EXPECT_EQ(VariableOptions(m_Doc, 2, nullptr).selected, 0);
  EXPECT_EQ(VariableOptions(m_Doc, 1, inhabitants).selected, 0) << "not of that dimension";
  EXPECT_EQ(VariableOptions(m_Doc, -1, nullptr).names, std::vector<std::string>{""});
}

TEST_F(SourceEditingTest, AVariableGainedOrLostChangesTheSourcesPictureInTheTree)
{
  QuaskoEEVariable* inhabitants = Variable("Inhabitants", 2, "inh");
  QuaskoEEVariable* area = Variable("Area", 2, "ha");
  // Succeeds as a change of the source, but the tree hears nothing because there was no variable
  // to lose.
  ASSERT_TRUE(SetSourceDimension(m_Doc, m_Source, 2));
  EXPECT_EQ(signals, "") << "no variable was lost";
  EXPECT_TRUE(SetSourceVariable(m_Doc, m_Source, inhabitants));
  EXPECT_TRUE(SetSourceVariable(m_Doc, m_Source, area));
  EXPECT_FALSE(SetSourceVariable(m_Doc, m_Source, area));
  EXPECT_EQ(signals, "T:Arable land;") << "only the first variable changes the picture";
  // Both variables have dimension 2, so the change to 1 drops the chosen one, and the tree is told
  // a second time.
  EXPECT_TRUE(SetSourceDimension(m_Doc, m_Source, 1));
  EXPECT_EQ(m_Source->GetVariable(), nullptr);
  EXPECT_EQ(signals, "T:Arable land;T:Arable land;");
}

TEST_F(SourceEditingTest, NoneChosenForAMissingVariableClearsItAndIsAChange)
{
  ASSERT_TRUE(SetSourceDimension(m_Doc, m_Source, 2));
  // The source now refers to a variable id that the document does not have. It has no variable
  // object either, so comparing variables alone would see no difference when none is chosen.
  m_Source->SetMissingVariableId(99);
  // Setting the dimension was an edit too, so the flag is cleared to let the later check speak for
  // the clearing of the id.
  m_Doc.SetModifiedFlag(false);
  EXPECT_TRUE(SetSourceVariable(m_Doc, m_Source, nullptr));
  EXPECT_EQ(m_Source->GetMissingVariableId(), 0);
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_FALSE(SetSourceVariable(m_Doc, m_Source, nullptr)) << "none again changes nothing";
}

TEST_F(SourceEditingTest, PerSubstanceValuesAndMeasuredEmissionsAreWrittenAndMarked)
{
  QuaskoSubstance* nitrogen = m_Doc.AddSubstance(m_Doc.AddSubstanceGroup("Nutrients"), "N", "Nitrogen", "");
  ASSERT_TRUE(SetSourceEmissionFactor(m_Doc, m_Source, nitrogen, EmissionFactorFromText("4.4")));
  ASSERT_TRUE(SetSourceEfficiencyIWWT(m_Doc, m_Source, nitrogen, 50));
  ASSERT_TRUE(SetSourceRainSensitivity(m_Doc, m_Source, nitrogen, 80));
  QuaskoEmissionParameters record;
  // The three edits each set one value, and a single record for the substance must hold them all:
  // no edit may replace what another wrote.
  ASSERT_TRUE(m_Source->GetEmissionParameters(nitrogen, record));
  EXPECT_EQ(record.GetFactors().number, 4.4);
  EXPECT_EQ(record.GetEfficiencyIWWT(), 50);
  EXPECT_EQ(record.GetRainSensitivity(), 80);

  QuaskoPointSource* dairy = m_Doc.AddPointSource("Dairy", m_Doc.AddSector("Industry", &m_Doc.GetRootSector()));
  QuaskoSamplePoint* point = m_Doc.AddSamplePoint(1, dairy);
  ASSERT_TRUE(SetMeasuredEmission(m_Doc, point, nitrogen, 12.5));
  EXPECT_FALSE(SetMeasuredEmission(m_Doc, point, nitrogen, 12.5)) << "unchanged";
  QuaskoPointEmission emission;
  ASSERT_TRUE(point->GetPointEmission(nitrogen, emission));
  EXPECT_EQ(emission.GetMeasurement(), 12.5);
  EXPECT_TRUE(emission.IsModified()) << "so that the store writes it";

  Lock();
  // These values differ from the stored 12.5 and 4.4, so the refusals come from the lock and not
  // from the check for unchanged values.
  EXPECT_FALSE(SetMeasuredEmission(m_Doc, point, nitrogen, 1));
  EXPECT_FALSE(SetSourceEmissionFactor(m_Doc, m_Source, nitrogen, EmissionFactorFromText("1")));
  EXPECT_FALSE(SetSourceShare(m_Doc, m_Source, 0, 10));
  EXPECT_FALSE(SetSourceProportion(m_Doc, m_Source, true, 10));
  EXPECT_FALSE(SetSourceDimension(m_Doc, m_Source, 0));
  EXPECT_EQ(AddNewSource(m_Doc, m_Arable), nullptr);
  EXPECT_FALSE(DeleteNode(m_Doc, m_Source));
}

TEST(SourceTexts, ARowTextSplitsAtItsFirstLineFeed)
{
  // Further line feeds stay in the description, and a text without one is all name with an empty
  // description.
  EXPECT_EQ(SplitRowText("Name\nThe name.\nMore").name, "Name");
  EXPECT_EQ(SplitRowText("Name\nThe name.\nMore").description, "The name.\nMore");
  EXPECT_EQ(SplitRowText("Points").name, "Points");
  EXPECT_EQ(SplitRowText("Points").description, "");
}
