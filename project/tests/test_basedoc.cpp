// The base project document without a database: creation under the limits,
// finding sources by names, removals, output folders and their deletion, the
// version switch and the map catalogue through a recording main frame.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "algorithms/quaskoparameter.h"
#include "framework/base/paths.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/outputfolders.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/version.h"
#include "recordingmainframe.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;
using namespace ArdentaLib;

namespace
{

// Creates the missing parent folders first, because an ofstream does not make them. The content is
// the single byte "x", enough for tests of existence and deletion but not a readable grid.
void Touch(const fs::path& file)
{
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// The order of the members matters: the scope needs the recorder, and the document is built after
// the scope and destroyed before it. Messages the document raises during its whole life thus reach
// the recorder.
class BaseDoc : public ::testing::Test
{
protected:
  RecordingMessageService m_Messages;
  ScopedMessageService m_Scope{m_Messages};
  QuaskoBaseDoc m_Doc;
};

} // namespace

// A refused creation gives null, leaves one message naming the object, and does not change the
// tree.
TEST_F(BaseDoc, CreationLimitsRefuseWithTheirMessages)
{
  QuaskoSector* root = &m_Doc.GetRootSector();
  // S0 to S6 take the seven places below the root, so the next sector is the first one refused.
  for (int i = 0; i < 7; ++i)
    ASSERT_NE(m_Doc.AddSector("S" + std::to_string(i), root), nullptr);
  EXPECT_EQ(m_Doc.AddSector("Eighth", root), nullptr);
  EXPECT_EQ(m_Messages.Last().text, "'Eighth': exceeding the maximum numnber of subsectors per sector (7)");
  EXPECT_EQ(root->GetChildren().size(), 7u);

  // 3 point and 2 diffuse sources fill a subsector for either kind.
  auto* sub = static_cast<QuaskoSector*>(root->GetChildren()[0]);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(m_Doc.AddPointSource("P" + std::to_string(i), sub), nullptr);
  for (int i = 0; i < 2; ++i)
    ASSERT_NE(m_Doc.NewDiffuseSource("D" + std::to_string(i), sub), nullptr);
  m_Messages.Clear();
  // The name holds a format specifier on purpose: it must come out as typed in the message, not be
  // taken as part of the format.
  EXPECT_EQ(m_Doc.AddPointSource("P%s", sub), nullptr);
  EXPECT_EQ(m_Doc.NewDiffuseSource("D9", sub), nullptr);
  ASSERT_EQ(m_Messages.Count(), 2u);
  EXPECT_EQ(m_Messages.Boxes()[0].text, "'P%s': exceeding the maximum numnber of sources per subsector (5)");
  EXPECT_EQ(m_Messages.Boxes()[1].text, "'D9': exceeding the maximum numnber of sources per subsector (5)");

  // V0 to V29 make 30 variables, so V31 is refused although its own number is never compared with
  // anything.
  for (int i = 0; i < 30; ++i)
    ASSERT_NE(m_Doc.AddEEVariable("V" + std::to_string(i)), nullptr);
  EXPECT_EQ(m_Doc.AddEEVariable("V31"), nullptr);
  EXPECT_EQ(m_Messages.Last().text, "'V31': exceeding the maximum numnber of EEV's (30)");
  // The limit goes by the variables held now, not by those ever made: removing one brings the
  // count from 30 to 29, and the name refused before is then accepted.
  m_Doc.RemoveEEVariable(m_Doc.GetVariables().GetVariables().begin()->second.get());
  EXPECT_NE(m_Doc.AddEEVariable("V31"), nullptr);
}

TEST_F(BaseDoc, NewObjectsTakeTheirIdFromTheTablesCounter)
{
  // lastId is the last number given out, so the next object takes lastId + 1: the sectors get 41
  // and 42, the source 8. Sectors and sources count separately.
  m_Doc.GetIdCounters()[kSectorIds].lastId = 40;
  m_Doc.GetIdCounters()[kSourceIds].lastId = 7;
  QuaskoSector* sector = m_Doc.AddSector("A", &m_Doc.GetRootSector());
  QuaskoSector* sub = m_Doc.AddSector("B", sector);
  QuaskoDiffuseSource* source = m_Doc.NewDiffuseSource("C", sub);
  EXPECT_EQ(sector->GetId(), 41);
  EXPECT_EQ(sub->GetId(), 42);
  EXPECT_EQ(sub->GetLevel(), 2);
  EXPECT_EQ(source->GetId(), 8);
  // An object not yet in the database is told by these two values together: not stored, and row
  // version -1.
  EXPECT_FALSE(source->IsStored());
  EXPECT_EQ(source->GetRowVersion(), -1);
  EXPECT_DOUBLE_EQ(source->GetShare(3), 100.0);

  // Blanks around a version's name are trimmed. The untouched counter starts at 0, so the root
  // version has id 1 and its child id 2.
  QuaskoVersion* root = m_Doc.AddVersion(nullptr, "  Base ");
  QuaskoVersion* child = m_Doc.AddVersion(root, "Child");
  EXPECT_EQ(root->GetName(), "Base");
  EXPECT_EQ(child->GetParent(), root);
  EXPECT_EQ(child->GetId(), 2);
  EXPECT_EQ(m_Doc.FindVersionByName("Child"), child);
  // The lookup by name distinguishes upper and lower case.
  EXPECT_EQ(m_Doc.FindVersionByName("child"), nullptr);

  QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("Metals");
  QuaskoSubstance* cd = m_Doc.AddSubstance(group, "Cd", "Cadmium", "7440-43-9");
  EXPECT_EQ(cd->GetGroup(), group);
  // A substance created without a unit is given grams.
  EXPECT_EQ(cd->GetUnit(), "g");
  EXPECT_EQ(m_Doc.GetSubstances().FindSubstanceBySymbol("Cd"), cd);
}

// Sector names need not be unique: with two top sectors of one name, only
// the hint leads to the second branch, and the search must stay there.
TEST_F(BaseDoc, HintLeadsIntoTheSecondOfTwoBranchesOfOneName)
{
  // Builds A/B/C twice below the root. The first C stays empty, so a search that strays into the
  // first branch cannot find the wanted source by accident.
  QuaskoSector* root = &m_Doc.GetRootSector();
  QuaskoSector* first = m_Doc.AddSector("A", root);
  QuaskoSector* firstSub = m_Doc.AddSector("B", first);
  m_Doc.AddSector("C", firstSub);
  QuaskoSector* second = m_Doc.AddSector("A", root);
  QuaskoSector* secondSub = m_Doc.AddSector("B", second);
  QuaskoSector* secondDeep = m_Doc.AddSector("C", secondSub);

  // The hint is a sibling of the wanted source, as when rows of an import follow each other in one
  // sector.
  QuaskoNode* deepHint = m_Doc.NewDiffuseSource("Previous", secondDeep);
  QuaskoNode* deepWanted = m_Doc.NewDiffuseSource("Wanted", secondDeep);
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "C", "Wanted", deepHint, false, false), deepWanted);
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "C", "Wanted", nullptr, false, false), nullptr)
    << "without the hint the search starts at the first branch";

  // The shorter search takes two sector names, so these sources lie directly in the second B,
  // beside its sector C.
  QuaskoNode* hint = m_Doc.AddPointSource("Previous", secondSub);
  QuaskoNode* wanted = m_Doc.AddPointSource("Wanted", secondSub);
  EXPECT_EQ(m_Doc.FindOrAddSource("A", "B", "Wanted", hint, true, false), wanted);
  // With creation allowed, a wrong turn would not fail but add "New" to the first branch, so both
  // the new parent and the first B's child count are checked.
  QuaskoNode* made = m_Doc.FindOrAddSource("A", "B", "New", hint, true, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetParent(), secondSub);
  EXPECT_EQ(firstSub->GetChildren().size(), 1u) << "nothing created in the first branch";
}

TEST_F(BaseDoc, FindOrAddSourceDeepCreatesFindsAndFollowsTheHint)
{
  // The last two arguments choose a point source and allow creation. Here they ask for a diffuse
  // source in an empty tree, so the three sectors are made along with it.
  QuaskoNode* made = m_Doc.FindOrAddSourceDeep("A", "B", "C", "Src", nullptr, false, true);
  ASSERT_NE(dynamic_cast<QuaskoDiffuseSource*>(made), nullptr);
  EXPECT_EQ(made->GetParent()->GetParent()->GetParent()->GetName(), "A");

  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "C", "Src", nullptr, false, false), made);
  // The hint may be the wanted source itself.
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "C", "Src", made, false, false), made);
  // Another kind of the same name counts as not found.
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "C", "Src", nullptr, true, false), nullptr);
  // The hint shares A and B but not X. Without creation, the missing level ends the search with
  // null.
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "X", "Src", made, false, false), nullptr);

  // The hint gives the matching upper levels; the rest is searched.
  QuaskoNode* other = m_Doc.FindOrAddSourceDeep("A", "B", "D", "Src", made, true, true);
  // The new source lies in A/B/D and the hint in A/B/C, so both have the same B as grandparent.
  // One top sector afterwards shows that A was not made a second time.
  ASSERT_NE(dynamic_cast<QuaskoPointSource*>(other), nullptr);
  EXPECT_EQ(other->GetParent()->GetParent(), made->GetParent()->GetParent());
  EXPECT_EQ(m_Doc.GetRootSector().GetChildren().size(), 1u);

  // A removed hint is not taken, even though it keeps its parent link.
  QuaskoNode* kept = m_Doc.FindOrAddSource("A", "B", "Two", nullptr, false, true);
  ASSERT_NE(kept, nullptr);
  // Marked as stored, the source is kept in the removed list instead of being freed. The pointer
  // must stay valid, because it is passed as a hint again below.
  made->SetStored(true); // listed, not deleted
  m_Doc.RemoveDiffuseSource(static_cast<QuaskoDiffuseSource*>(made));
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("A", "B", "C", "Src", made, false, false), nullptr);
  // The removal does not disturb other hints: a source still in the tree is found through itself.
  EXPECT_EQ(m_Doc.FindOrAddSource("A", "B", "Two", kept, false, false), kept);

  // A refused level ends the search with null after its message.
  for (int i = 0; i < 6; ++i)
    m_Doc.AddSector("Top" + std::to_string(i), &m_Doc.GetRootSector());
  // A and Top0 to Top5 fill the root's seven places, so "New" is refused at the first level. One
  // message in total shows that the levels below it were not tried.
  m_Messages.Clear();
  EXPECT_EQ(m_Doc.FindOrAddSourceDeep("New", "B", "C", "Src", nullptr, false, true), nullptr);
  EXPECT_EQ(m_Messages.Count(), 1u);
}

// An object the database does not know yet is freed at once on removal. A stored one moves to a
// removed list of the document and stays readable there.
TEST_F(BaseDoc, RemovalsListStoredObjectsAndDeleteNewOnes)
{
  QuaskoSector* sector = m_Doc.AddSector("A", &m_Doc.GetRootSector());
  QuaskoDiffuseSource* fresh = m_Doc.NewDiffuseSource("New", sector);
  QuaskoDiffuseSource* stored = m_Doc.NewDiffuseSource("Old", sector);
  stored->SetStored(true);
  // The pointer fresh dangles after this call and must not be used again, not even in a comparison
  // with the removed list.
  m_Doc.RemoveDiffuseSource(fresh);
  m_Doc.RemoveDiffuseSource(stored);
  EXPECT_TRUE(sector->GetChildren().empty());
  EXPECT_EQ(m_Doc.GetRemovedNodes(), std::vector<QuaskoNode*>{stored});
  // The removed source still points at its former parent although the parent no longer lists it,
  // so a parent link does not prove that a node is in the tree.
  EXPECT_EQ(stored->GetParent(), sector);

  QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("G");
  QuaskoSubstance* cd = m_Doc.AddSubstance(group, "Cd", "", "");
  m_Doc.RemoveSubstanceGroup(group);
  EXPECT_EQ(m_Doc.GetSubstances().GetGroups().size(), 1u) << "a group holding a substance stays";

  // Deleting a substance or a variable at once leaves nothing pointing at it.
  QuaskoSector* sub = m_Doc.AddSector("B", sector);
  QuaskoDiffuseSource* source = m_Doc.NewDiffuseSource("S", sub);
  // Gives the source a record keyed by the substance's pointer, which must go when the substance
  // is freed below.
  source->SetRainSensitivity(cd, 50.0);
  QuaskoEEVariable* variable = m_Doc.AddEEVariable("Area");
  source->SetVariable(variable);
  // Neither cd nor variable is stored, so both are freed here. The source's record and its
  // variable link have to be cleared in the same step, or they would point at freed memory.
  m_Doc.RemoveSubstance(cd);
  m_Doc.RemoveEEVariable(variable);
  EXPECT_TRUE(source->GetAllEmissionParameters().empty());
  EXPECT_EQ(source->GetVariable(), nullptr);
  EXPECT_TRUE(group->GetSubstances().empty());
  // With its last substance gone, the group that was refused above can be removed.
  m_Doc.RemoveSubstanceGroup(group);
  EXPECT_TRUE(m_Doc.GetSubstances().GetGroups().empty());
  // The substance was never stored, so the removed list has no entry for it.
  EXPECT_TRUE(m_Doc.GetRemovedSubstances().empty());

  QuaskoPointSource* point = m_Doc.AddPointSource("P", sub);
  QuaskoSamplePoint* sample = m_Doc.AddSamplePoint(4, point);
  sample->SetStored(true);
  m_Doc.RemoveSamplePoint(sample);
  EXPECT_TRUE(point->GetSamplePoints().empty());
  EXPECT_EQ(m_Doc.GetRemovedSamplePoints(), std::vector<QuaskoSamplePoint*>{sample});

  // An object removed already is no longer the tree's: a second removal
  // neither lists it twice nor frees it (it would be freed twice).
  m_Doc.RemoveDiffuseSource(stored);
  // The sample point's second removal follows the same rule as the source's: the list keeps its
  // one entry.
  m_Doc.RemoveSamplePoint(sample);
  EXPECT_EQ(m_Doc.GetRemovedNodes().size(), 1u);
  EXPECT_EQ(m_Doc.GetRemovedSamplePoints().size(), 1u);
  // Variables are checked apart from nodes and sample points, since they have a removed list of
  // their own.
  QuaskoEEVariable* listed = m_Doc.AddEEVariable("Listed");
  listed->SetStored(true);
  m_Doc.RemoveEEVariable(listed);
  m_Doc.RemoveEEVariable(listed);
  EXPECT_EQ(m_Doc.GetRemovedEEVariables(), std::vector<QuaskoEEVariable*>{listed});
}

// Dots are escaped when the name is nothing but "." or "..", while in "..\..\etc" they stay and
// the separators are replaced. A percent sign becomes "%25" where two hex digits follow, so
// "a%2fb" gives "a%252fb", but the one in "50% ä" is kept. The empty name gets a component of its
// own, as a path needs something between its separators.
TEST(SafePathComponent, KeepsOrdinaryNamesAndEscapesHostileOnes)
{
  struct Case
  {
    std::string name;
    std::string component;
  };
  const Case cases[] = {
    {"Agriculture", "Agriculture"},
    {"Cd (total) 50% ä", "Cd (total) 50% ä"},
    {"..", "%2E%2E"},
    {".", "%2E"},
    {"", "%00%"},
    {"a/b", "a%2Fb"},
    {"..\\..\\etc", "..%5C..%5Cetc"},
    {"line\nbreak", "line%0Abreak"},
    // A name that reads like an escape is escaped itself.
    {"%2E%2E", "%252E%252E"},
    {"a%2fb", "a%252fb"},
  };
  for (const Case& c : cases)
  {
    // Adds the name to a failure's output, since the cases share one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SafePathComponent(c.name), c.component);
  }
}

// Two names must never share a folder: one node's results would overwrite,
// or a removal delete, the other's.
TEST(SafePathComponent, DifferentNamesNeverShareAComponent)
{
  // Sets raw names beside the escaped forms they could be confused with, such as "a/b" and
  // "a%2Fb". The single zero character is built with a count, because the literal "\0" would
  // convert to an empty string and repeat that entry.
  const std::string names[] = {"..",
                               "%2E%2E",
                               "%2e%2e",
                               "%252E%252E",
                               ".",
                               "%2E",
                               "",
                               "%00",
                               "%00%",
                               std::string(1, '\0'),
                               "a/b",
                               "a%2Fb",
                               "a%2fb",
                               "a\\b",
                               "a%5Cb",
                               "line\nbreak",
                               "line%0Abreak",
                               "50%",
                               "50%25",
                               "%",
                               "%%",
                               "%2",
                               "Agriculture"};
  std::map<std::string, std::string> owner;
  for (const std::string& name : names)
  {
    const std::string component = SafePathComponent(name);
    EXPECT_TRUE(ArdentaLib::IsSafePathComponent(component)) << component;
    // emplace does not overwrite: on a collision fresh is false and the iterator points at the
    // earlier entry, so the failure text can name both names.
    const auto [it, fresh] = owner.emplace(component, name);
    EXPECT_TRUE(fresh) << "\"" << name << "\" and \"" << it->second << "\" both give " << component;
  }
}

TEST_F(BaseDoc, NodeDataPathJoinsSafeComponentsWithAFinalSeparator)
{
  // No folder is created, as the paths are compared as plain text.
  m_Doc.emissionsFolder = "/data/em";
  m_Doc.currentVersionName = "Current";
  QuaskoSector* a = m_Doc.AddSector("Agri", &m_Doc.GetRootSector());
  QuaskoSector* b = m_Doc.AddSector("../up", a);
  QuaskoDiffuseSource* source = m_Doc.NewDiffuseSource("Manure", b);
  QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("G");
  QuaskoSubstance* cd = m_Doc.AddSubstance(group, "Cd", "", "");
  QuaskoVersion* version = m_Doc.AddVersion(nullptr, "V1");

  std::string path;
  // The levels are the emissions folder, version, substance, sectors from the top down, and
  // source. The sector "../up" becomes one component, "..%2Fup", and does not climb a level.
  m_Doc.MakeNodeDataPath(version, path, source, cd);
  EXPECT_EQ(path, "/data/em/V1/Cd/Agri/..%2Fup/Manure/");
  // A null version stands for the current version's name, and a null substance leaves its level
  // out. The string is replaced on each call, not extended.
  m_Doc.MakeNodeDataPath(nullptr, path, source, nullptr);
  EXPECT_EQ(path, "/data/em/Current/Agri/..%2Fup/Manure/");
  // The root sector adds no component of its own.
  m_Doc.MakeNodeDataPath(nullptr, path, &m_Doc.GetRootSector(), cd);
  EXPECT_EQ(path, "/data/em/Current/Cd/");
}

TEST_F(BaseDoc, EmissionFilesAreDeletedOnlyInsideTheEmissionsFolder)
{
  TempFolder temp;
  const fs::path em = temp.Path() / "em";
  const fs::path outside = temp.Path() / "outside";
  // This file lies beside the emissions folder and must survive all the deletions below.
  Touch(outside / "keep.bin");
  m_Doc.emissionsFolder = em.string();
  m_Doc.currentVersionName = "V1";
  QuaskoSector* a = m_Doc.AddSector("A", &m_Doc.GetRootSector());
  QuaskoDiffuseSource* source = m_Doc.NewDiffuseSource("S", a);
  QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("G");
  QuaskoSubstance* cd = m_Doc.AddSubstance(group, "Cd", "", "");
  QuaskoSubstance* zn = m_Doc.AddSubstance(group, "Zn", "", "");

  // A missing results folder counts as success and raises no message.
  EXPECT_TRUE(m_Doc.RemoveSubstanceEmissionFiles(cd, source)) << "no results: nothing to do";
  EXPECT_EQ(m_Messages.Count(), 0u);

  Touch(em / "V1/Cd/A/S/01.bin");
  Touch(em / "V1/Zn/A/S/01.bin");
  Touch(em / "V1/Zn/A/other.bin");
  // Removes the source's folder for this substance but not the sector folder above it.
  EXPECT_TRUE(m_Doc.RemoveSubstanceEmissionFiles(cd, source));
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A/S"));
  EXPECT_TRUE(fs::exists(em / "V1/Cd/A"));
  // Without a substance the removal reaches the other substance's folder too. For a sector it
  // takes the whole folder, including the file that lies directly in it.
  EXPECT_TRUE(m_Doc.RemoveEmissionFiles(nullptr, a));
  EXPECT_FALSE(fs::exists(em / "V1/Zn/A"));

  // A node folder that is a link to elsewhere is refused, and what it
  // points at survives; so is a link higher up that leads out.
  fs::create_directories(em / "V1/Cd/A");
  fs::create_directory_symlink(outside, em / "V1/Cd/A/S");
  EXPECT_FALSE(m_Doc.RemoveSubstanceEmissionFiles(cd, source));
  EXPECT_EQ(m_Messages.Count(), 1u);
  // Removes the link itself, not the folder it points at.
  fs::remove(em / "V1/Cd/A/S");
  // The path through the second link must lead to an existing folder. Otherwise the call below
  // could succeed as having nothing to do, and the refusal would go untested.
  fs::create_directories(outside / "A/S");
  // The real folder has to make way, because a link cannot be created under a name in use.
  fs::remove_all(em / "V1/Zn");
  fs::create_directory_symlink(outside, em / "V1/Zn");
  // The node's folder is an ordinary one this time and the link is two levels higher, so checking
  // the last component alone would not notice it.
  EXPECT_FALSE(m_Doc.RemoveSubstanceEmissionFiles(zn, source));
  EXPECT_TRUE(fs::exists(outside / "A/S"));
  EXPECT_TRUE(fs::exists(outside / "keep.bin"));

  // Without an emissions folder nothing is deleted.
  m_Doc.emissionsFolder.clear();
  std::string error;
  // An empty base must not be read as "no restriction": the call fails although the folder exists.
  EXPECT_FALSE(RemoveFolderInside("", outside.string(), error));
  EXPECT_TRUE(fs::exists(outside / "keep.bin"));
}

// New results are first written to a folder beside the node's own, named with "%7Enew" at the end.
// Commit swaps it in, discard drops it, and until then the earlier results stay in place.
TEST_F(BaseDoc, ANodesNewResultsReplaceItsFolderOnlyWhenCommitted)
{
  TempFolder temp;
  const fs::path em = temp.Path() / "em";
  m_Doc.emissionsFolder = em.string();
  m_Doc.currentVersionName = "V1";
  QuaskoSector* a = m_Doc.AddSector("A", &m_Doc.GetRootSector());
  QuaskoDiffuseSource* source = m_Doc.NewDiffuseSource("S", a);
  QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("G");
  QuaskoSubstance* cd = m_Doc.AddSubstance(group, "Cd", "", "");
  QuaskoSubstance* zn = m_Doc.AddSubstance(group, "Zn", "", "");
  // Two old folders are prepared: the one of an existing source, and "gone", which no node in the
  // tree has.
  Touch(em / "V1/Cd/A/S/old.bin");
  Touch(em / "V1/Cd/A/gone/old.bin");
  Touch(em / "V1/Cd/A%7Enew/left.bin"); // left by a run that never ended

  // Starting clears what an earlier run left behind, so stale files cannot be committed with the
  // new ones. The folder is not made again until something is written.
  m_Doc.BeginNodeOutputs(cd, a);
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A%7Enew"));
  // Between begin and commit, paths of the node and of those below it lead to the new folder, for
  // the given substance alone. Writers must therefore ask for the path after the begin call.
  EXPECT_EQ(m_Doc.NodeOutputFolder(source, cd), (em / "V1/Cd/A%7Enew/S/").string());
  EXPECT_EQ(m_Doc.NodeOutputFolder(a, cd), (em / "V1/Cd/A%7Enew/").string());
  EXPECT_EQ(m_Doc.NodeOutputFolder(source, zn), (em / "V1/Zn/A/S/").string()) << "another substance";
  Touch(em / "V1/Cd/A%7Enew/S/new.bin");
  // Discarding leaves the old results untouched and turns the paths back to the ordinary folder.
  m_Doc.DiscardNodeOutputs();
  EXPECT_TRUE(fs::exists(em / "V1/Cd/A/S/old.bin"));
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A%7Enew"));
  EXPECT_EQ(m_Doc.NodeOutputFolder(source, cd), (em / "V1/Cd/A/S/").string());

  m_Doc.BeginNodeOutputs(cd, a);
  Touch(em / "V1/Cd/A%7Enew/S/new.bin");
  // The node's folder is replaced as a whole, not merged: the old file beside the new one
  // disappears, and so does the folder without a node.
  EXPECT_TRUE(m_Doc.CommitNodeOutputs());
  EXPECT_TRUE(fs::exists(em / "V1/Cd/A/S/new.bin"));
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A/S/old.bin"));
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A/gone"));
  // One entry below the substance means that neither the new folder nor a copy of the old one is
  // left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(em / "V1/Cd"), fs::directory_iterator()), 1);

  // A node that wrote nothing is left without results.
  m_Doc.BeginNodeOutputs(cd, a);
  // Nothing was written since the begin, so the commit succeeds by removing the old results. This
  // also frees the name A for the link made below.
  EXPECT_TRUE(m_Doc.CommitNodeOutputs());
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A"));

  // A node folder that is a link to elsewhere is not replaced.
  const fs::path outside = temp.Path() / "outside";
  Touch(outside / "keep.bin");
  fs::create_directory_symlink(outside, em / "V1/Cd/A");
  m_Doc.BeginNodeOutputs(cd, a);
  Touch(em / "V1/Cd/A%7Enew/S/new.bin");
  // A refused commit raises one message, leaves the link and its target alone, and still clears
  // the new folder away.
  EXPECT_FALSE(m_Doc.CommitNodeOutputs());
  EXPECT_EQ(m_Messages.Count(), 1u);
  EXPECT_TRUE(fs::exists(outside / "keep.bin"));
  EXPECT_TRUE(fs::is_symlink(em / "V1/Cd/A"));
  EXPECT_FALSE(fs::exists(em / "V1/Cd/A%7Enew"));
}

TEST_F(BaseDoc, NodeOutputGridsAddUpOverASubtree)
{
  TempFolder temp;
  QuaskoSector* a = m_Doc.AddSector("A", &m_Doc.GetRootSector());
  QuaskoDiffuseSource* s1 = m_Doc.NewDiffuseSource("S1", a);
  m_Doc.NewDiffuseSource("S2", a);
  QuaskoPointSource* missing = m_Doc.AddPointSource("P", a);
  // The value -1 marks cells without data, and a single cell is filled.
  quasko::DenseGrid<float> one(2, 2, -1.0f);
  one.Set({0, 0}, 1.5f);
  fs::create_directories(temp.Path() / "A/S1");
  quasko::WriteGridFile((temp.Path() / "A/S1/out.bin").string(), one);
  Touch(temp.Path() / "A/S2/out.bin"); // not a grid: skipped without a message

  quasko::DenseGrid<float> sum(2, 2, -1.0f);
  // The last argument is the folder of the given node itself, with its children's folders below
  // it. S1 supplies the one readable grid, which is enough for true. The sum's cell starts without
  // data and becomes 1.5, not -1 + 1.5 = 0.5.
  EXPECT_TRUE(m_Doc.AddNodeOutputGrid(&m_Doc.GetRootSector(), "out.bin", sum, temp.Path().string()));
  EXPECT_FLOAT_EQ(sum.Get({0, 0}), 1.5f);
  // The grid is added to what the sum already holds, so reading the same file again gives 1.5 +
  // 1.5 = 3. A caller wanting a fresh total must pass an empty grid.
  EXPECT_TRUE(m_Doc.AddNodeOutputGrid(a, "out.bin", sum, (temp.Path() / "A").string()));
  EXPECT_FLOAT_EQ(sum.Get({0, 0}), 3.0f);
  EXPECT_TRUE(m_Doc.AddNodeOutputGrid(s1, "out.bin", sum, (temp.Path() / "A/S1").string()));
  // False means that no grid was found, which is not an error and raises no message.
  EXPECT_FALSE(m_Doc.AddNodeOutputGrid(missing, "out.bin", sum, (temp.Path() / "A/P").string()));
  EXPECT_EQ(m_Messages.Count(), 0u);

  quasko::DenseGrid<float> other(3, 2, -1.0f);
  // A 2 x 2 file does not fit a 3 x 2 sum. Unlike an unreadable file, a wrong size is not skipped
  // but thrown to the caller.
  EXPECT_THROW(m_Doc.AddNodeOutputGrid(s1, "out.bin", other, (temp.Path() / "A/S1").string()),
               quasko::InvalidSizeException);
}

// Prepares a document at version Root with a frame in which Child is already selected, so a test
// needs just one call to OnChangeVersion to start the switch.
class VersionSwitch : public BaseDoc
{
protected:
  void SetUp() override
  {
    m_Doc.SetMainFrame(&m_Frame);
    m_Root = m_Doc.AddVersion(nullptr, "Root");
    m_Child = m_Doc.AddVersion(m_Root, "Child");
    m_Doc.SetCurrentVersion(m_Root);
    m_Doc.currentVersionName = "Root";
    // Defined before the load with 0.25, the value that must be back after a switch.
    m_Doc.DefineGlobalParameter("Runoff", QuaskoParameter(0.25));
    m_Doc.LoadVersion(m_Root, true);
    // Added after the load, so that the tree holds something that a switch drops and a cancelled
    // one keeps.
    m_Sector = m_Doc.AddSector("A", &m_Doc.GetRootSector());
    m_Frame.selected = m_Child;
    m_Frame.openViewKinds = {135, 132};
  }

  RecordingMainFrame m_Frame;
  QuaskoVersion* m_Root = nullptr;
  QuaskoVersion* m_Child = nullptr;
  QuaskoSector* m_Sector = nullptr;
};

TEST_F(VersionSwitch, CancellingTheSavePromptKeepsEverything)
{
  m_Doc.SetModifiedFlag();
  m_Frame.saveAnswer = IDCANCEL;
  m_Doc.OnChangeVersion();
  // The combo already shows Child when the prompt appears. After a cancel it is filled again with
  // Root as current, so that it agrees with the document; no window is closed.
  EXPECT_EQ(m_Frame.calls, (std::vector<std::string>{"AskToSaveChanges", "FillVersionCombo"}));
  EXPECT_EQ(m_Frame.comboVersion, m_Root);
  EXPECT_EQ(m_Doc.GetCurrentVersion(), m_Root);
  EXPECT_EQ(m_Doc.GetRootSector().GetChildren().size(), 1u);
}

TEST_F(VersionSwitch, TextStillBeingTypedInAFormCountsAsAnEditWhenTheSavePromptAsks)
{
  // A form view hands a typed value to the domain objects when its field is
  // left; a close or a version switch must not pass the prompt by and drop
  // it. A form whose text is unchanged stores nothing.
  bool typed = true;
  // The lambda holds typed by reference, so changing the variable later changes what the connected
  // handler does.
  m_Doc.SignalCommitEdits().connect([&] {
    if (typed)
      m_Doc.SetModifiedFlag();
  });
  m_Frame.saveAnswer = IDCANCEL;
  // The document is unmodified before this call. The prompt appears because the handler runs first
  // and sets the flag, and the cancel makes the answer false.
  EXPECT_FALSE(m_Doc.SaveModified());
  EXPECT_EQ(m_Frame.calls, (std::vector<std::string>{"AskToSaveChanges"}));

  // Clears the flag left by the cancelled attempt, which would bring up the prompt again by
  // itself.
  m_Doc.SetModifiedFlag(false);
  typed = false;
  m_Frame.calls.clear();
  EXPECT_TRUE(m_Doc.SaveModified());
  EXPECT_TRUE(m_Frame.calls.empty());
}

TEST_F(VersionSwitch, LoadsTheChosenVersionAfterClosingTheWindows)
{
  m_Doc.SetModifiedFlag();
  m_Frame.saveAnswer = IDNO;
  // Leaves a stored source in the removed list. The list belongs to the version being left and
  // must be empty after the switch.
  QuaskoDiffuseSource* stored = m_Doc.NewDiffuseSource("S", m_Doc.AddSector("B", m_Sector));
  stored->SetStored(true);
  m_Doc.RemoveDiffuseSource(stored);
  // A declined edit of a global parameter must not reach the next version.
  QuaskoParameter::SetDouble(*m_Doc.FindGlobalParameter("Runoff"), 0.9).SetChanged(true);

  m_Doc.OnChangeVersion();
  // The windows close before the load and the views open after it, in the order the frame reported
  // them: 135, then 132. The kinds are thus asked for before the windows close.
  EXPECT_EQ(m_Frame.calls, (std::vector<std::string>{"AskToSaveChanges", "CloseAllWindows", "BeginWaitCursor",
                                                     "EndWaitCursor", "ShowViewKind 135", "ShowViewKind 132"}));
  EXPECT_EQ(m_Doc.GetCurrentVersion(), m_Child);
  EXPECT_EQ(m_Doc.currentVersionName, "Child");
  EXPECT_TRUE(m_Doc.GetRootSector().GetChildren().empty());
  EXPECT_TRUE(m_Doc.GetRemovedNodes().empty());
  // The database object keeps a version id of its own, which has to follow the switch.
  EXPECT_EQ(m_Doc.GetDatabase().GetCurrentVersionId(), m_Child->GetId());
  const QuaskoParameter* runoff = m_Doc.FindGlobalParameter("Runoff");
  // The declined 0.9 is gone, and so is its changed mark.
  EXPECT_DOUBLE_EQ(QuaskoParameter::GetDouble(*runoff), 0.25);
  EXPECT_FALSE(runoff->IsChanged());
  // The base document builds no model inputs.
  EXPECT_EQ(m_Messages.Last().text, "Failed to initialize model");
}

// Covers the two early exits one at a time: first a frame without a selection, then a selection
// without a frame. The empty call list shows that not even the save prompt was reached.
TEST_F(VersionSwitch, NothingHappensWithoutASelectionOrAFrame)
{
  m_Frame.selected = nullptr;
  m_Doc.OnChangeVersion();
  m_Frame.selected = m_Child;
  m_Doc.SetMainFrame(nullptr);
  m_Doc.OnChangeVersion();
  EXPECT_TRUE(m_Frame.calls.empty());
  EXPECT_EQ(m_Doc.GetCurrentVersion(), m_Root);
  // Without a frame the answer is 0, where the recording frame would give 1.
  EXPECT_EQ(m_Doc.FillVersionCombo(), 0);
}

TEST_F(VersionSwitch, MapCatalogueChangesMarkTheDocument)
{
  // A change to overlays alone marks the document but does not refill the region map combo, so the
  // catalogue run is the sole call.
  m_Frame.catalogueChangesOverlays = true;
  m_Doc.OnMapCatalogue();
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(m_Frame.calls, std::vector<std::string>{"RunMapCatalogue"});
  // The overlay flag stays set from before; the region flag is what adds the combo refill.
  m_Frame.catalogueChangesRegions = true;
  m_Doc.OnMapCatalogue();
  EXPECT_EQ(m_Frame.calls.back(), "FillRegionMapCombo");

  // Definitions added while there is a frame reach its handlers.
  QuaskoRegionMapDefinition* region = m_Doc.GetRegionMaps().Add(
    std::make_unique<QuaskoRegionMapDefinition>("R", "r.grd", "r.dbf", "ID", "NAME", 0xFF, 1, 0, ""));
  region->SignalChanged().emit(region);
  EXPECT_EQ(m_Frame.calls.back(), "OnRegionMapChanged");
}

// Settings are read before the program hands its frame over, so definitions
// may be there first; each must reach the frame's handler exactly once,
// whatever the order, and none after the frame is taken away.
TEST_F(BaseDoc, MapDefinitionsReachTheFrameWhateverTheOrderTheyAreSetIn)
{
  // Both kinds are added before there is a frame, so their signals must be connected when the
  // frame is set.
  QuaskoRegionMapDefinition* earlyRegion = m_Doc.GetRegionMaps().Add(
    std::make_unique<QuaskoRegionMapDefinition>("Early", "r.grd", "r.dbf", "ID", "NAME", 0xFF, 1, 0, ""));
  QuaskoOverlayMapDefinition* earlyOverlay =
    m_Doc.GetOverlayMaps().Add(std::make_unique<QuaskoOverlayMapDefinition>("Rivers", "rivers.shp", 0xFF0000, 2, 0));

  RecordingMainFrame frame;
  m_Doc.SetMainFrame(&frame);
  m_Doc.SetMainFrame(&frame); // set again: still one connection each
  QuaskoRegionMapDefinition* lateRegion = m_Doc.GetRegionMaps().Add(
    std::make_unique<QuaskoRegionMapDefinition>("Late", "l.grd", "l.dbf", "ID", "NAME", 0xFF, 1, 0, ""));

  earlyRegion->SignalChanged().emit(earlyRegion);
  earlyOverlay->SignalChanged().emit(earlyOverlay);
  lateRegion->SignalChanged().emit(lateRegion);
  // Three signals give exactly three calls. A second connection made by the repeated SetMainFrame
  // would show up as a doubled entry.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"OnRegionMapChanged", "OnOverlayMapChanged", "OnRegionMapChanged"}));

  frame.calls.clear();
  // Definitions from before and after the frame was set are both tried, since they were connected
  // at different moments and must both be disconnected.
  m_Doc.SetMainFrame(nullptr);
  earlyRegion->SignalChanged().emit(earlyRegion);
  lateRegion->SignalChanged().emit(lateRegion);
  earlyOverlay->SignalChanged().emit(earlyOverlay);
  EXPECT_TRUE(frame.calls.empty()) << "a frame taken away hears nothing";
}
