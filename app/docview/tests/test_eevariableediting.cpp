// The explanatory-variable window's edits without a window: what its
// commands may do, and that every edit marks the variable and the document
// and tells the views once.

#include <gtest/gtest.h>

#include "algorithms/quaskoalgorithm.h"
#include "app/docview/eevariableediting.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/sector.h"
#include "project/version.h"

using namespace ArdentaLib;

namespace
{

// Gives each test a document with an unlocked current version and records which variables its
// container announces as changed or removed.
class EEVariableEditingTest : public ::testing::Test
{
protected:
  EEVariableEditingTest()
  {
    // A document without a current version refuses edits, so one has to be set before any test
    // starts.
    m_Doc.SetCurrentVersion(m_Doc.AddVersion(nullptr, "Base"));
    QuaskoEEVariableContainer& variables = m_Doc.GetVariables();
    variables.SignalVariableChanged().connect([this](QuaskoEEVariable* v) { changed.push_back(v); });
    variables.SignalVariableRemoved().connect([this](QuaskoEEVariable* v) { removed.push_back(v); });
  }

  // A variable as loaded: stored and unchanged, the document not modified.
  QuaskoEEVariable* Loaded(const std::string& name)
  {
    // Goes straight to the document, past the editing functions under test. The modified flag is
    // cleared last, so whatever sets it later is the test's own edit.
    QuaskoEEVariable* variable = m_Doc.AddEEVariable(name);
    variable->SetStored(true);
    m_Doc.SetModifiedFlag(false);
    return variable;
  }

  // A diffuse source two sectors down that uses the variable.
  void UseInSource(QuaskoEEVariable* variable)
  {
    // Placed below a nested sector so that the search for users has to go down the tree and cannot
    // stop at the root's direct children.
    QuaskoSector* sector = m_Doc.AddSector("Agriculture", &m_Doc.GetRootSector());
    QuaskoSector* sub = m_Doc.AddSector("Arable land", sector);
    m_Doc.NewDiffuseSource("Fertiliser", sub)->SetVariable(variable);
  }

  void Lock() { m_Doc.GetCurrentVersion()->SetLocked(true); }

  RecordingMessageService m_Messages;
  ScopedMessageService m_MessageScope{m_Messages};
  QuaskoBaseDoc m_Doc;
  std::vector<QuaskoEEVariable*> changed;
  std::vector<QuaskoEEVariable*> removed;
};

} // namespace

// The cases share one variable and run in order; the state left by the last of them, dimension 2
// and the raster algorithm, is used by the checks after the loop.
TEST_F(EEVariableEditingTest, EditsMarkTheVariableAndTheDocumentAndAnnounceOnlyRealChanges)
{
  QuaskoEEVariable* variable = Loaded("Inhabitants");
  struct Case
  {
    // edit returns whether it changed something, and holds tells whether the variable now has the
    // new value.
    const char* what;
    std::function<bool()> edit;
    std::function<bool()> holds;
  };
  // Texts are stored without surrounding blanks and tabs: "  People " becomes "People". Repeating
  // the same edit must then count as unchanged, so the comparison has to use the trimmed text.
  const Case cases[] = {
    {"name", [&] { return RenameEEVariable(m_Doc, variable, "  People "); },
     [&] { return variable->GetName() == "People"; }},
    {"unit", [&] { return SetEEVariableUnit(m_Doc, variable, "inh\t"); }, [&] { return variable->GetUnit() == "inh"; }},
    {"dimension", [&] { return SetEEVariableDimension(m_Doc, variable, 2); },
     [&] { return variable->GetDimension() == 2; }},
    {"algorithm", [&] { return SetEEVariableAlgorithm(m_Doc, variable, "Read raster"); },
     [&] { return variable->GetAlgorithm() && variable->GetAlgorithmName() == "Read raster"; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    variable->SetModified(false);
    m_Doc.SetModifiedFlag(false);
    // Emptied for each case, so that exactly one announcement can be expected per edit.
    changed.clear();
    EXPECT_TRUE(c.edit());
    EXPECT_TRUE(c.holds());
    EXPECT_TRUE(variable->IsModified());
    EXPECT_TRUE(m_Doc.IsModified()) << "closing the project must ask to save the edit";
    EXPECT_EQ(changed, std::vector<QuaskoEEVariable*>{variable});

    // The same value again changes nothing.
    variable->SetModified(false);
    m_Doc.SetModifiedFlag(false);
    EXPECT_FALSE(c.edit());
    EXPECT_FALSE(variable->IsModified());
    EXPECT_FALSE(m_Doc.IsModified());
    // Still the one entry from the first edit: the repeated one sent no signal.
    EXPECT_EQ(changed.size(), 1u);
  }
  // Replacing the algorithm gives a new one with empty parameters; an
  // unknown name leaves none.
  QuaskoParameter::SetPath(*variable->GetAlgorithm()->FindParameter("FilePath"), "/data/elevation.asc");
  EXPECT_TRUE(SetEEVariableAlgorithm(m_Doc, variable, "Areal weighted distribution"));
  // The path set on the old algorithm must not carry over into the parameters of the new one.
  EXPECT_EQ(QuaskoParameter::GetPath(*variable->GetAlgorithm()->FindParameter("ZonePath")), QuaskoPath());
  // Returns true although the name is unknown, because going from an algorithm to none is a
  // change.
  EXPECT_TRUE(SetEEVariableAlgorithm(m_Doc, variable, "no such algorithm"));
  EXPECT_EQ(variable->GetAlgorithm(), nullptr);
  EXPECT_EQ(variable->GetAlgorithmName(), "");
  // The dimension is 2 at this point, so 3 is refused as a value and not because nothing would
  // change.
  EXPECT_FALSE(SetEEVariableDimension(m_Doc, variable, 3));
}

TEST_F(EEVariableEditingTest, ALockedVersionRefusesEveryEditEvenWhenTheWindowStillOffersIt)
{
  QuaskoEEVariable* variable = Loaded("Inhabitants");
  // Allowed before the lock, which shows that the refusals below come from the lock and not from
  // the variable.
  EXPECT_TRUE(CanAddEEVariable(m_Doc));
  EXPECT_TRUE(CanDeleteEEVariable(m_Doc, variable));
  Lock();
  EXPECT_FALSE(IsEEVariableEditable(m_Doc));
  EXPECT_FALSE(CanAddEEVariable(m_Doc));
  EXPECT_FALSE(CanDeleteEEVariable(m_Doc, variable));
  // The editing functions check the lock themselves and do not rely on the caller having asked a
  // Can function first.
  EXPECT_EQ(AddEEVariable(m_Doc), nullptr);
  EXPECT_FALSE(DeleteEEVariable(m_Doc, variable));
  EXPECT_FALSE(RenameEEVariable(m_Doc, variable, "People"));
  EXPECT_FALSE(SetEEVariableUnit(m_Doc, variable, "inh"));
  EXPECT_FALSE(SetEEVariableDimension(m_Doc, variable, 2));
  EXPECT_FALSE(SetEEVariableAlgorithm(m_Doc, variable, "Read raster"));
  EXPECT_EQ(variable->GetName(), "Inhabitants");
  EXPECT_EQ(m_Doc.GetVariables().Size(), 1u);
  EXPECT_FALSE(m_Doc.IsModified());
  EXPECT_TRUE(changed.empty());

  // Without a current version nothing is editable either.
  m_Doc.SetCurrentVersion(nullptr);
  EXPECT_FALSE(IsEEVariableEditable(m_Doc));
}

TEST_F(EEVariableEditingTest, AVariableThatADiffuseSourceUsesKeepsItsDimensionAndCannotBeDeleted)
{
  QuaskoEEVariable* used = Loaded("Inhabitants");
  QuaskoEEVariable* unused = Loaded("Land area");
  UseInSource(used);
  EXPECT_TRUE(IsEEVariableInUse(m_Doc, used));
  EXPECT_FALSE(IsEEVariableInUse(m_Doc, unused));
  EXPECT_FALSE(CanChangeEEVariableDimension(m_Doc, used));
  // No variable means no source can be using it, so the answer is true.
  EXPECT_TRUE(CanChangeEEVariableDimension(m_Doc, nullptr));
  EXPECT_FALSE(SetEEVariableDimension(m_Doc, used, 1));
  // Still the value of a variable whose dimension has not been set.
  EXPECT_EQ(used->GetDimension(), -1);
  EXPECT_FALSE(DeleteEEVariable(m_Doc, used));
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(m_Messages.Count(), 0u) << "refused without a message";

  EXPECT_TRUE(DeleteEEVariable(m_Doc, unused));
  // The signal names the deleted variable by its pointer, here used for comparison and not
  // followed.
  EXPECT_EQ(removed, std::vector<QuaskoEEVariable*>{unused});
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(m_Doc.GetVariables().Size(), 1u);
  EXPECT_EQ(m_Doc.GetRemovedEEVariables().size(), 1u) << "a stored variable waits for its removal row";
}

TEST_F(EEVariableEditingTest, NewVariablesAreAllowedUpToTheDocumentsLimitWhichItThenRefuses)
{
  // 29 loaded variables leave room for one more below the limit of 30.
  for (int i = 0; i < 29; ++i)
    Loaded("v" + std::to_string(i));
  QuaskoEEVariable* added = AddEEVariable(m_Doc);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetName(), kNewEEVariableName);
  EXPECT_TRUE(added->IsModified());
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(m_Doc.GetVariables().Size(), 30u);

  // CanAddEEVariable does not look at the count. The limit shows when the next one is requested:
  // the call returns null and one message names the variable that was refused.
  EXPECT_TRUE(CanAddEEVariable(m_Doc)) << "still offered at exactly 30";
  EXPECT_EQ(AddEEVariable(m_Doc), nullptr);
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find(kNewEEVariableName), std::string::npos);

  // A new variable never stored is freed at once when deleted.
  EXPECT_TRUE(DeleteEEVariable(m_Doc, added));
  // Differs from deleting a loaded variable, which is kept in this list because it has been
  // stored.
  EXPECT_EQ(m_Doc.GetRemovedEEVariables().size(), 0u);
}

TEST_F(EEVariableEditingTest, ComputeNeedsAnAlgorithmAndMapAndSaveNeedAGrid)
{
  QuaskoEEVariable* variable = Loaded("Land elevation");
  EXPECT_FALSE(CanComputeEEVariable(nullptr));
  EXPECT_FALSE(CanComputeEEVariable(variable));
  // Set directly on the variable; nothing is computed by this, so there is still no grid to map or
  // save.
  variable->SetAlgorithm(CreateAlgorithm("Read raster"));
  EXPECT_TRUE(CanComputeEEVariable(variable));
  EXPECT_FALSE(HasEEVariableGrid(variable));
  Lock();
  EXPECT_TRUE(CanComputeEEVariable(variable)) << "computing does not edit the version";
}
