// A model run of every source and substance of the demo project of
// examples/demo: every source with something to compute gets its 27 files,
// and in each the gross emission, the pathways and the net emission balance.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "computefixture.h"
#include "demoproject.h"
#include "exportproject.h"
#include "project/modeloutput.h"
#include "algorithms/quaskoparameter.h"
#include "platform/odbc.h"
#include "project/emissionfactor.h"
#include "project/modelruncontroller.h"
#include "project/runreport.h"
#include "project/sector.h"
#include "project/substancegroup.h"
#include "project/substancecontainer.h"
#include "project/treewalk.h"
#include "testsupport/filecontent.h"
#include "testsupport/recordingscopes.h"

namespace fs = std::filesystem;
using computetest::AllSubstances;
using computetest::CellsOf;
using computetest::RunEverySubstance;
using computetest::SilentProgress;
using computetest::Sum;

namespace
{

// Tells which pairs of source and substance must have results. A diffuse source needs emission
// parameters for the substance; a point source needs one sample point with an emission of it. A
// node of another kind gives false.
bool HasSomethingToCompute(const QuaskoNode* node, const QuaskoSubstance* substance)
{
  if (const auto* diffuse = dynamic_cast<const QuaskoDiffuseSource*>(node))
    return diffuse->GetAllEmissionParameters().count(substance) != 0;
  if (const auto* point = dynamic_cast<const QuaskoPointSource*>(node))
    for (const QuaskoSamplePoint* sample : point->GetSamplePoints())
      if (sample->GetEmissions().count(substance) != 0)
        return true;
  return false;
}

} // namespace

TEST(DemoModelRun, EverySourceOfEverySubstanceIsComputedAndBalances)
{
  TempFolder folder;
  const std::string settings = CopyDemoProject(folder);
  ASSERT_FALSE(settings.empty());
  const StudyAreaExtent savedArea = StudyArea;
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  QuaskoDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(settings)) << messages.Last().text;

  SilentProgress progress;
  const int range = RunEverySubstance(doc, progress);
  EXPECT_TRUE(progress.finished);
  // The progress counts from 0, so a run of 10 steps ends with 9 as its last position.
  EXPECT_EQ(progress.last + 1, range);
  const std::vector<QuaskoSubstance*> substances = AllSubstances(doc);
  EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;

  // Adds up the cells of one output grid. The name is put straight behind the folder, which works
  // because the paths from MakeNodeDataPath end with a separator.
  const auto sumOf = [](const std::string& folder, int output) {
    return Sum(CellsOf(folder + QuaskoModelOutput::OutputFileName(output)));
  };
  int computed = 0;
  // Walks the tree without recursion: a node is taken off the stack and its children are put on
  // it, until none is left.
  QuaskoNodeStack stack;
  CollectSectorChildren(&doc.GetRootSector(), stack);
  while (!stack.empty())
  {
    QuaskoNode* node = stack.top();
    stack.pop();
    CollectSectorChildren(node, stack);
    // A sector has done its part once its children are on the stack; the balance below is checked
    // for sources.
    if (dynamic_cast<QuaskoSector*>(node))
      continue;
    for (QuaskoSubstance* substance : substances)
    {
      SCOPED_TRACE(node->GetName() + " " + substance->GetSymbol());
      std::string out;
      doc.MakeNodeDataPath(nullptr, out, node, substance);
      if (!HasSomethingToCompute(node, substance))
      {
        // A source with nothing to compute for this substance must not leave even an empty folder.
        EXPECT_FALSE(fs::exists(out));
        continue;
      }
      ++computed;
      for (const std::string& name : QuaskoModelOutput::OutputFileNames())
        ASSERT_TRUE(fs::exists(out + name)) << name;
      const double gross = sumOf(out, kGrossEmissionOutput);
      // Relative to the gross emission, since the sums differ in size between substances: a gross
      // of 5000 allows a difference of 0.5. The net emission is held to this same tolerance.
      const double tolerance = 1e-4 * std::fabs(gross);
      // Without this, grids full of zeros would balance and pass.
      EXPECT_GT(gross, 0);
      // First split: what is emitted is either lost or reaches the water side.
      EXPECT_NEAR(gross, sumOf(out, kLossOutput) + sumOf(out, kGrossEmissionWaterOutput), tolerance);
      // Second split: the water part is divided over four pathways, which together must give it
      // back.
      EXPECT_NEAR(sumOf(out, kGrossEmissionWaterOutput),
                  sumOf(out, kWaterNetworkOutput) + sumOf(out, kSurfacesOutput) + sumOf(out, kPrivateDrainOutput) +
                    sumOf(out, kSewerSystemOutput),
                  tolerance);
      // Last split: the net emission must equal the loads summed over the water load files.
      double loads = 0;
      for (const std::string& name : QuaskoModelOutput::WaterLoadFileNames())
        loads += Sum(CellsOf(out + name));
      EXPECT_NEAR(sumOf(out, kNetEmissionOutput), loads, tolerance);
    }
  }
  // Guards the loop itself, which would also pass if it skipped each pair as having nothing to
  // compute.
  EXPECT_GE(computed, 5) << "the demo's sources compute most substances";
  StudyArea = savedArea;
}

namespace
{

// The demo project copied into a test's folder and opened, with the
// households sector and a run over it.
class DemoRun : public ::testing::Test
{
protected:
  // A fatal failure in SetUp keeps the test body from running, so the cases can rely on an open
  // m_Doc.
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(m_Settings.empty());
    // Taken before the open, the first step here that can change this global.
    m_SavedArea = StudyArea;
    ASSERT_TRUE(Open(m_Doc)) << m_Messages.Last().text;
  }
  // GoogleTest calls this also when an ASSERT ends the test body early, so the tests that follow
  // find the global as it was.
  void TearDown() override { StudyArea = m_SavedArea; }

  // Also opens further documents on the same settings file. They read what is on disk, which is
  // how the cases see the effect of a save or of an edit made to the database.
  bool Open(QuaskoDoc& doc) { return doc.OnOpenDocument(m_Settings); }

  QuaskoSector* Households(QuaskoDoc& doc)
  {
    // The cast is not checked: it relies on the demo having the households sector as the first
    // child of its root. On an empty list at() throws.
    return static_cast<QuaskoSector*>(doc.GetRootSector().GetChildren().at(0));
  }

  // Runs every substance over the households; the run's report.
  QuaskoRunReport Run(QuaskoDoc& doc)
  {
    // A new controller for each call, so a report covers one run and carries nothing over from the
    // run before it.
    QuaskoModelRunController run(doc);
    run.SetSubstances(AllSubstances(doc));
    // The sector alone is handed over; its sources are run because they lie below it.
    run.SetNodes({Households(doc)});
    // Not an ASSERT, because that returns without a value and this function has to return a
    // report.
    EXPECT_TRUE(run.Start());
    SilentProgress progress;
    run.ComputeAll(progress);
    return run.GetReport();
  }

  // Keeps the messages in English, as the cases compare their wording.
  const exporttest::EnglishTexts m_Texts;
  // Declared before m_Doc, so it is destroyed after it and the document never outlives its files.
  TempFolder m_Folder;
  std::string m_Settings;
  StudyAreaExtent m_SavedArea;
  ArdentaLib::RecordingMessageService m_Messages;
  // Must stay below m_Messages: members are built in the order of declaration and destroyed in
  // reverse, so the scope ends before the service it refers to. m_Doc comes after both, so
  // messages given while it is destroyed still have a receiver.
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
  QuaskoDoc m_Doc;
};

} // namespace

TEST_F(DemoRun, ASourceThatFailsIsCountedListedAndKeepsItsPreviousResults)
{
  // This run makes the results that the failing run must leave alone.
  ASSERT_EQ(Run(m_Doc).GetFailures().size(), 0u);
  // An emission factor typed with a decimal comma is no number: the
  // source's factor becomes a raster of that name, which does not exist.
  auto* domestic = static_cast<QuaskoDiffuseSource*>(Households(m_Doc)->GetChildren().at(0));
  QuaskoSubstance* substance = nullptr;
  QuaskoEmissionParameters parameters;
  // Takes the first substance the source has parameters for. The test of substance comes first on
  // purpose: once one is found, GetEmissionParameters is no longer called and cannot overwrite the
  // parameters kept for it.
  for (QuaskoSubstance* candidate : AllSubstances(m_Doc))
    if (!substance && domestic->GetEmissionParameters(candidate, parameters))
      substance = candidate;
  ASSERT_TRUE(substance);
  std::string folder;
  m_Doc.MakeNodeDataPath(nullptr, folder, domestic, substance);
  // Maps the path of a file to its content, so comparing two maps finds files added, removed or
  // changed.
  const std::map<std::string, std::string> before = FilesBelow(folder);
  ASSERT_EQ(before.size(), 27u);
  QuaskoEmissionFactor factor;
  factor.kind = QuaskoEmissionFactor::kRaster;
  factor.path = "4,5";
  parameters.SetFactors(factor);
  // Changes the open document alone. Nothing is saved, and m_Doc itself is run again below.
  domestic->SetEmissionParameters(parameters, substance);

  m_Messages.Clear();
  const QuaskoRunReport report = Run(m_Doc);
  // One failure, for the one pair of source and substance that was changed; the run goes on with
  // the others.
  ASSERT_EQ(report.GetFailures().size(), 1u) << report.FailureText();
  EXPECT_EQ(report.GetFailures()[0].source, domestic->GetName());
  EXPECT_EQ(report.GetFailures()[0].substance, substance->GetLongName());
  // The reason has to quote the text as typed, which is what leads a user to the decimal comma.
  EXPECT_NE(report.GetFailures()[0].reason.find("4,5"), std::string::npos) << report.GetFailures()[0].reason;
  EXPECT_NE(report.SummaryText().find(", 1 failed"), std::string::npos) << report.SummaryText();
  ASSERT_GE(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find(domestic->GetName()), std::string::npos) << m_Messages.Last().text;
  EXPECT_EQ(FilesBelow(folder), before) << "the failed source keeps the results it had";
}

TEST_F(DemoRun, ASourceWhoseVariableIsMissingFailsWithItsIdAndKeepsItsResults)
{
  // The domestic waste water spreads its emission over variable 1; its
  // link is made to point where no variable is, as a database edited
  // elsewhere may.
  ASSERT_EQ(Run(m_Doc).GetFailures().size(), 0u);
  auto* domestic = static_cast<QuaskoDiffuseSource*>(Households(m_Doc)->GetChildren().at(0));
  // The link belongs to the source and not to one substance, so the files of each substance it
  // computes are gathered here.
  std::map<std::string, std::string> before;
  int substances = 0;
  for (QuaskoSubstance* substance : AllSubstances(m_Doc))
  {
    QuaskoEmissionParameters parameters;
    if (!domestic->GetEmissionParameters(substance, parameters))
      continue;
    ++substances;
    std::string folder;
    m_Doc.MakeNodeDataPath(nullptr, folder, domestic, substance);
    for (const auto& [path, bytes] : FilesBelow(folder))
      before[path] = bytes;
  }
  ASSERT_GT(substances, 0) << "a source with no substance would fail nothing";
  // Also shows that no two substances share a file: a shared path would be one entry in the map
  // and make the count too low.
  ASSERT_EQ(before.size(), 27u * static_cast<std::size_t>(substances));
  {
    // Goes past the document, through a connection of its own. Execute returns the number of rows
    // changed, so 1 confirms that the source with this id was there. The block closes the
    // connection before the project is opened again.
    odbc::Connection connection;
    connection.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Folder / "demo/demo.db"));
    ASSERT_EQ(connection.Execute("UPDATE \"SOURCE\" SET \"EEV_ID\" = 99 WHERE \"ID\" = ?", {odbc::Value(1)}), 1);
  }

  // A second document, because m_Doc still holds the link as it was before the edit.
  QuaskoDoc again;
  ASSERT_TRUE(Open(again)) << m_Messages.Last().text;
  m_Messages.Clear();
  const QuaskoRunReport report = Run(again);
  // The source fails once for each of its substances, yet the user gets a single message, as the
  // count further down checks.
  ASSERT_EQ(report.GetFailures().size(), static_cast<std::size_t>(substances)) << report.FailureText();
  for (const QuaskoRunReport::Failure& failure : report.GetFailures())
  {
    EXPECT_EQ(failure.source, "Domestic waste water");
    EXPECT_EQ(failure.reason,
              "The source 'Domestic waste water' refers to the explanatory variable with id 99, which does not exist.");
  }
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("with id 99"), std::string::npos) << m_Messages.Last().text;
  std::map<std::string, std::string> after;
  // Goes by the paths from before the edit, so each old file is read again and compared by its
  // content.
  for (const auto& [path, bytes] : before)
    after[path] = ReadFileContent(path);
  EXPECT_EQ(after, before) << "the failed source keeps the results it had";

  // Saved after another change, the source still points where it did, so
  // that the next run fails the same way instead of finding nothing to
  // compute.
  auto* stored = static_cast<QuaskoDiffuseSource*>(Households(again)->GetChildren().at(0));
  // An unrelated change that makes the save write this source. The modified flags of the source
  // and of the document are both set for that.
  stored->SetProportionRain(stored->GetProportionRain() + 1);
  stored->SetModified(true);
  again.SetModifiedFlag(true);
  ASSERT_TRUE(again.OnSaveDocument(m_Settings)) << m_Messages.Last().text;
  // Asks the database for the column itself: 99 must still be there, not an empty link put in
  // place of one that leads nowhere.
  odbc::Statement link(again.GetDatabase());
  link.Execute("SELECT \"EEV_ID\" FROM \"SOURCE\" WHERE \"ID\" = 1", {}, {odbc::SqlType::Integer});
  ASSERT_TRUE(link.Fetch());
  EXPECT_EQ(link.Column(0).AsInt(), 99);
}

TEST_F(DemoRun, PlantTablesThatFailToLoadStopTheRunBeforeItsFirstSourceWithOneMessage)
{
  // The plant table of the demo, named again where no file is: the plants
  // would keep the efficiencies read before.
  ASSERT_TRUE(m_Doc.SetParameterText("WWTPData", m_Folder / "demo/plants/missing.csv", true));
  m_Doc.GetWwtps().plants.clear();
  EXPECT_FALSE(m_Doc.ReadWwtpTables());
  // The failed read above may have left messages of its own. Cleared here, the count below is that
  // of the run.
  m_Messages.Clear();
  const QuaskoRunReport report = Run(m_Doc);
  EXPECT_EQ(report.GetComputed(), 0);
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("WWTP"), std::string::npos) << m_Messages.Last().text;
  // A folder that is absent and one that is empty both count as no results.
  EXPECT_FALSE(fs::exists(m_Doc.emissionsFolder) && !fs::is_empty(m_Doc.emissionsFolder))
    << "no results are written";

  // Read again once the table is there, the run goes.
  ASSERT_TRUE(m_Doc.SetParameterText("WWTPData", m_Folder / "demo/plants/wwtp_data.csv", true));
  // Naming the file is not enough; the tables have to be read again before the run accepts them.
  ASSERT_TRUE(m_Doc.ReadWwtpTables()) << m_Messages.Last().text;
  EXPECT_GT(Run(m_Doc).GetComputed(), 0);
}

TEST_F(DemoRun, AnUnreadableSewerMaskStopsTheRunBeforeItsFirstSourceWithOneMessageNamingIt)
{
  const QuaskoParameter* mask = m_Doc.FindGlobalParameter("SewerMaskWaste");
  ASSERT_TRUE(mask);
  // Kept so that the mask can be set back to a file that can be read at the end.
  const std::string readable = QuaskoParameter::GetPath(*mask).string();
  // A named pipe, whose open must not wait for a writer, and a file that is
  // no grid.
  const std::string pipe = m_Folder / "demo/mask.fifo";
  // On POSIX a plain open of a pipe for reading waits until something opens it for writing.
  // Nothing does so here, so a reader that waited would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string garbage = m_Folder / "demo/mask.asc";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read.
  std::ofstream(garbage) << "\x01\x02\x03 no grid at all\n";
  for (const std::string& path : {pipe, garbage})
  {
    SCOPED_TRACE(path);
    ASSERT_TRUE(m_Doc.SetParameterText("SewerMaskWaste", path, true));
    {
      // Takes the reader's own message, one for each attempt and naming the file. The block ends
      // it before the run, whose message goes to m_Messages.
      RecordingReporter reader;
      EXPECT_FALSE(m_Doc.BuildSewerMaskWasteGrid());
      ASSERT_EQ(reader.messages.size(), 1u);
      EXPECT_NE(reader.messages[0].find(path), std::string::npos) << reader.messages[0];
    }
    m_Messages.Clear();
    const QuaskoRunReport report = Run(m_Doc);
    EXPECT_EQ(report.GetComputed(), 0);
    // A run that is refused is not a run with failures: no source was tried, so none is listed.
    EXPECT_TRUE(report.GetFailures().empty()) << report.FailureText();
    EXPECT_EQ(report.SummaryText(), "Model run did not start.");
    ASSERT_EQ(m_Messages.Count(), 1u) << m_Messages.Last().text;
    EXPECT_EQ(m_Messages.Last().text,
              "A model input could not be read:\nWaste water: Sewer mask (" + path + ")\nThe model run did not start.");
    EXPECT_FALSE(fs::exists(m_Doc.emissionsFolder) && !fs::is_empty(m_Doc.emissionsFolder)) << "no results are written";
  }

  // A project saved with the pipe as its mask opens without waiting, and
  // its run stops the same way.
  ASSERT_TRUE(m_Doc.SetParameterText("SewerMaskWaste", pipe, true));
  // Marks the document as changed, so that the save writes the pipe's path into the project.
  m_Doc.SetModifiedFlag(true);
  ASSERT_TRUE(m_Doc.OnSaveDocument(m_Settings)) << m_Messages.Last().text;
  QuaskoDoc again;
  {
    RecordingReporter reader;
    // An unreadable mask does not keep the project from opening, so the user can still open it and
    // name another file. It is the run that is refused.
    ASSERT_TRUE(Open(again)) << m_Messages.Last().text;
    EXPECT_EQ(reader.messages.size(), 1u) << "the reader's message";
  }
  m_Messages.Clear();
  EXPECT_EQ(Run(again).GetComputed(), 0);
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("Waste water: Sewer mask (" + pipe + ")"), std::string::npos)
    << m_Messages.Last().text;

  // Read again once the mask is there, the run goes.
  ASSERT_TRUE(again.SetParameterText("SewerMaskWaste", readable, true));
  ASSERT_TRUE(again.BuildSewerMaskWasteGrid()) << m_Messages.Last().text;
  m_Messages.Clear();
  EXPECT_GT(Run(again).GetComputed(), 0);
  // With the mask read again, nothing of the earlier refusal may be left to show.
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

// Every input a run is refused for is named as its form labels it, with its
// file, in the language of the program: the section heading and the field's
// label of the sewage-system form, the label alone on the runoff form.
TEST_F(DemoRun, ARunRefusedForAnInputNamesItAsItsFormLabelsItWithItsFileInEitherLanguage)
{
  const struct
  {
    const char* input;
    // The member function that reads this input again. The three plant tables share one,
    // ReadWwtpTables.
    bool (QuaskoDoc::*build)();
    const char* english;
    const char* dutch;
  } inputs[] = {
    {"SewerMaskWaste", &QuaskoDoc::BuildSewerMaskWasteGrid, "Waste water: Sewer mask", "Vuilwater: Rioleringskaart"},
    {"SewerNetworkWaste", &QuaskoDoc::BuildSewerNetworkWaste, "Waste water: Sewer network", "Vuilwater: Rioolnetwerk"},
    {"FractionConnectedWaste", &QuaskoDoc::BuildFractionConnectedWasteGrid, "Waste water: Connected fraction",
     "Vuilwater: Aangesloten fractie"},
    {"SewerMaskRain", &QuaskoDoc::BuildSewerMaskRainGrid, "Rain water: Sewer mask", "Regenwater: Rioleringskaart"},
    {"SewerNetworkRain", &QuaskoDoc::BuildSewerNetworkRain, "Rain water: Sewer network", "Regenwater: Rioolnetwerk"},
    {"FractionConnectedRain", &QuaskoDoc::BuildFractionConnectedRainGrid, "Rain water: Connected fraction",
     "Regenwater: Aangesloten fractie"},
    {"GullyHoles", &QuaskoDoc::BuildGullyHolesGrid, "Rain water: Gully holes", "Regenwater: Kolken"},
    {"RunoffCoefficients", &QuaskoDoc::BuildRunoffCoefficientsGrid, "Runoff coefficients", "Afstromingscoefficienten"},
    {"RunoffRiverId", &QuaskoDoc::BuildRunoffRiverGrid, "River ids", "Rivier-id's"},
    {"RunoffRiverLink", &QuaskoDoc::BuildRunoffRiverLinkGrid, "River links", "Rivierkoppelingen"},
    {"WWTPDefaultEfficiency", &QuaskoDoc::ReadWwtpTables, "Treatment plants: Default efficiencies",
     "Zuiveringsinstallaties: Standaardrendementen"},
    {"WWTPDefaultStormwater", &QuaskoDoc::ReadWwtpTables, "Treatment plants: Default storm water",
     "Zuiveringsinstallaties: Standaard regenwater"},
    {"WWTPData", &QuaskoDoc::ReadWwtpTables, "Treatment plants: Plant data",
     "Zuiveringsinstallaties: Installatiegegevens"},
  };
  // The space in the name checks that the path is shown as it is, without quotes or escapes.
  const std::string missing = m_Folder / "demo/model/missing file.asc";
  // Returns the refusal text in the given language, without starting a run. The language holds as
  // long as the local object lives, so the text is made before it is switched back.
  const auto refusal = [this](const char* library) {
    const ProgramTexts language(library);
    return m_Doc.CheckRunInputs();
  };
  for (const auto& input : inputs)
  {
    SCOPED_TRACE(input.input);
    const QuaskoParameter* parameter = m_Doc.FindGlobalParameter(input.input);
    ASSERT_NE(parameter, nullptr);
    // The path to go back to at the end of the round.
    const std::string readable = QuaskoParameter::GetPath(*parameter).string();
    ASSERT_TRUE(m_Doc.SetParameterText(input.input, missing, true));
    {
      RecordingReporter reader;
      EXPECT_FALSE((m_Doc.*input.build)());
    }
    // The names of the plant tables begin with "WWTP", and their refusal opens with another
    // sentence than that of the grids.
    const bool plants = std::string(input.input).rfind("WWTP", 0) == 0;
    const std::string named = std::string(input.english) + " (" + missing + ")";
    EXPECT_EQ(refusal(ProgramTexts::kEnglish),
              (plants ? "Failed to load WWTP data: a treatment-plant table of the model inputs could not be read:\n"
                      : "A model input could not be read:\n") +
                named + "\nThe model run did not start.");
    EXPECT_EQ(refusal(ProgramTexts::kDutch),
              (plants ? "De gegevens van de rwzi's konden niet worden geladen: een tabel van de "
                        "zuiveringsinstallaties bij de modelinvoer is niet te lezen:\n"
                      : "Een modelinvoer kon niet worden gelezen:\n") +
                std::string(input.dutch) + " (" + missing + ")\nDe modelrun is niet gestart.");
    // Put back and read again before the next round, so that one input at a time is unreadable.
    // The empty text then shows that nothing is left to refuse.
    ASSERT_TRUE(m_Doc.SetParameterText(input.input, readable, true));
    ASSERT_TRUE((m_Doc.*input.build)()) << m_Messages.Last().text;
    EXPECT_EQ(m_Doc.CheckRunInputs(), "");
  }

  // A plant table of the older layouts, which no form shows, stands in the
  // plants' section.
  ASSERT_TRUE(m_Doc.SetParameterFromText("WWTPEfficiencyOld", missing));
  {
    RecordingReporter reader;
    EXPECT_FALSE(m_Doc.ReadOldWwtpTables());
  }
  // The ":\n" before and the ")\n" after pin down the whole line: the section's heading and the
  // file, with no field label between them.
  EXPECT_NE(refusal(ProgramTexts::kEnglish).find(":\nTreatment plants (" + missing + ")\n"), std::string::npos);
  EXPECT_NE(refusal(ProgramTexts::kDutch).find(":\nZuiveringsinstallaties (" + missing + ")\n"), std::string::npos);
  // Reading the current tables clears the failure of the old ones, which would otherwise come
  // first in the texts checked below.
  ASSERT_TRUE(m_Doc.ReadWwtpTables());

  // A grid of another extent than the study area's.
  const std::string small = m_Folder.Write("demo/model/small.asc", "ncols 2\nnrows 3\nxllcorner 0\nyllcorner 0\n"
                                                                   "cellsize 1\nNODATA_value -9999\n1 1\n1 1\n1 1\n");
  ASSERT_TRUE(m_Doc.SetParameterText("SewerMaskRain", small, true));
  // The grid of 3 rows and 2 columns is well formed, so reading it succeeds. It is the comparison
  // with the study area that refuses the run.
  ASSERT_TRUE(m_Doc.BuildSewerMaskRainGrid()) << m_Messages.Last().text;
  const std::string extent = refusal(ProgramTexts::kEnglish);
  // A position of 0 means that the text begins with this. What follows the grid's own size is left
  // open.
  EXPECT_EQ(extent.find("The extent of some input grid differs from the extent of the study area:\nRain water: "
                        "Sewer mask (" +
                        small + ") has 3 rows and 2 columns"),
            0u)
    << extent;
  const std::string omvang = refusal(ProgramTexts::kDutch);
  EXPECT_NE(omvang.find("\nRegenwater: Rioleringskaart (" + small + ") heeft 3 rijen en 2 kolommen"), std::string::npos)
    << omvang;
}

namespace
{

// A document whose diffuse sources fail the run by throwing.
class ThrowingDoc : public QuaskoDoc
{
public:
  // Replaces the computation of the diffuse sources and leaves the rest of the document as it is,
  // so opening and starting a run work as usual.
  bool ComputeDiffuseSource(QuaskoDiffuseSource*, QuaskoSubstance*) override
  {
    // Thrown rather than returned as false, so that the run is left in the middle of a source and
    // not by way of an ordinary failure.
    throw std::runtime_error("the run breaks off");
  }
};

} // namespace

TEST_F(DemoRun, ResultsLeftMovedAsideAreTheNodesResultsForTheNextRun)
{
  ASSERT_EQ(Run(m_Doc).GetFailures().size(), 0u);
  std::string folder;
  m_Doc.MakeNodeDataPath(nullptr, folder, Households(m_Doc), AllSubstances(m_Doc).at(0));
  // Takes off the separator at the end. With it, the suffix below would name an entry inside the
  // folder instead of a sibling of it.
  folder.pop_back();
  const std::map<std::string, std::string> before = FilesBelow(folder);
  // What a kill between the two renames of putting new results in place
  // leaves, in a project that stays open.
  fs::rename(folder, folder + "%7Eold");

  // Opened while the results lie aside, so it is this open that has to move them back.
  ThrowingDoc broken;
  ASSERT_TRUE(Open(broken));
  EXPECT_EQ(FilesBelow(folder), before) << "the open puts them back";
  // Moved aside a second time with the document already open. This time the run has to bring them
  // back, not the open.
  fs::rename(folder, folder + "%7Eold");
  // The report is not looked at: the diffuse sources are meant to fail, and what counts is what
  // lies on disk afterwards.
  Run(broken);
  EXPECT_FALSE(fs::exists(folder + "%7Eold"));
  EXPECT_EQ(FilesBelow(folder), before) << "a run that breaks off keeps the results";
}
