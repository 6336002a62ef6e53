// The input forms' rules without a window, on a copy of the demo project:
// what each row builds anew and in which order, which texts are stored
// (an empty path, an existing regular file, a whole number), and that a
// stored change reaches the model inputs at once.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "algorithms/studyarea.h"
#include "app/docview/modelinputediting.h"
#include "modelcore/grid.h"
#include "modelcore/sewernetwork.h"
#include "platform/messageservice.h"
#include "project/quaskodoc.h"
#include "project/tests/demoproject.h"
#include "project/version.h"
#include "testsupport/studyareascopes.h"

namespace fs = std::filesystem;
using namespace ArdentaLib;
using Rebuild = QuaskoInputRebuild;

namespace
{

// Returns a reference into the form's own row list. An unknown name throws, so a mistyped input
// fails the test instead of checking some other row.
const QuaskoInputRow& Row(const char* input)
{
  for (const auto* rows : {&SewageSystemInputRows(), &RunoffInputRows()})
    for (const QuaskoInputRow& row : *rows)
      if (std::string(row.input) == input)
        return row;
  throw std::out_of_range(input);
}

// Opens a fresh copy of the demo project for each test, so edits and added files do not touch the
// original.
class ModelInputEditingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    // A fatal failure here keeps the test body from running on a document that is not open.
    ASSERT_FALSE(m_Settings.empty());
    ASSERT_TRUE(m_Doc.OnOpenDocument(m_Settings)) << m_Messages.Last().text;
    m_Project = fs::path(m_Settings).parent_path();
    // Opening may leave the flag or messages behind; both are reset so that tests count only what
    // their own edits cause.
    m_Doc.SetModifiedFlag(false);
    m_Messages.Clear();
  }

  // Reads the stored parameter itself and not the text the form would show.
  std::string Path(const char* input) { return QuaskoParameter::GetPath(*m_Doc.FindGlobalParameter(input)).string(); }

  // The message service, the scopes and the folder are declared before m_Doc, so they still exist
  // while the document is destroyed.
  RecordingMessageService m_Messages;
  ScopedMessageService m_MessageScope{m_Messages};
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_ProjectPath{ProjectPath};
  TempFolder m_Folder;
  std::string m_Settings;
  fs::path m_Project;
  QuaskoDoc m_Doc;
};

} // namespace

TEST(ModelInputRows, EachRowBuildsItsInputsAnewInItsOrder)
{
  // The vectors are compared with their order. For OverflowPercentage the plant tables follow the
  // waste network directly, since the plants are tied to nodes of that network and have to be read
  // again once it is replaced.
  const std::map<std::string, std::vector<Rebuild>> expected = {
    {"SewerMaskWaste", {Rebuild::SewerMaskWaste}},
    {"SewerNetworkWaste", {Rebuild::SewerNetworkWaste, Rebuild::WwtpTables}},
    {"FractionConnectedWaste", {Rebuild::FractionConnectedWaste}},
    {"SewerMaskRain", {Rebuild::SewerMaskRain}},
    {"SewerNetworkRain", {Rebuild::SewerNetworkRain}},
    {"FractionConnectedRain", {Rebuild::FractionConnectedRain}},
    {"GullyHoles", {Rebuild::GullyHoles}},
    {"LossSewageSystem", {Rebuild::LossSewageSystem}},
    {"LossPrivateDrain", {Rebuild::LossPrivateDrain}},
    {"OverflowPercentage",
     {Rebuild::SewerNetworkWaste, Rebuild::WwtpTables, Rebuild::SewerNetworkRain, Rebuild::OverflowPercentage}},
    {"WWTPData", {Rebuild::WwtpTables}},
    {"WWTPDefaultEfficiency", {Rebuild::WwtpTables}},
    {"WWTPDefaultStormwater", {Rebuild::WwtpTables}},
    {"RunoffCoefficients", {Rebuild::RunoffCoefficients}},
    {"RunoffRiverId", {Rebuild::RunoffRiverId}},
    {"RunoffRiverLink", {Rebuild::RunoffRiverLink}},
  };
  std::size_t rows = 0;
  for (const auto* form : {&SewageSystemInputRows(), &RunoffInputRows()})
    for (const QuaskoInputRow& row : *form)
    {
      SCOPED_TRACE(row.input);
      ++rows;
      // Catches a row the table does not know, before at() would throw. The count after the loop
      // catches the opposite case, a listed input that no form has.
      ASSERT_EQ(expected.count(row.input), 1u);
      EXPECT_EQ(row.rebuilds, expected.at(row.input));
      // Masks, river ids and river links hold integers.
      const std::string input = row.input;
      if (row.gridButton)
      {
        // For example SewerMaskRain and RunoffRiverLink are integer grids, while GullyHoles holds
        // floats.
        EXPECT_EQ(row.integerGrid, input.find("Mask") != std::string::npos || input.find("River") != std::string::npos);
      }
    }
  EXPECT_EQ(rows, expected.size());
  // The other three of the 16 rows belong to the runoff form.
  EXPECT_EQ(SewageSystemInputRows().size(), 13u);
}

TEST_F(ModelInputEditingTest, EveryGridRowShowsTheDocumentsGridOfItsCellType)
{
  for (const auto* form : {&SewageSystemInputRows(), &RunoffInputRows()})
    for (const QuaskoInputRow& row : *form)
    {
      SCOPED_TRACE(row.input);
      EXPECT_EQ(HasInputGrid(m_Doc, row), row.gridButton != 0);
      // For a grid row exactly one of the two getters answers, chosen by integerGrid; for a row
      // without a grid, such as LossSewageSystem, both return null.
      EXPECT_EQ(IntInputGrid(m_Doc, row) != nullptr, row.gridButton && row.integerGrid);
      EXPECT_EQ(FloatInputGrid(m_Doc, row) != nullptr, row.gridButton && !row.integerGrid);
    }
  EXPECT_EQ(IntInputGrid(m_Doc, Row("SewerMaskRain")), m_Doc.GetModelInputs().sewerMaskRain.get());
  EXPECT_EQ(FloatInputGrid(m_Doc, Row("GullyHoles")), m_Doc.GetModelInputs().gullyHoles.get());
  // The field shows the full path, and a number without needless decimals.
  EXPECT_EQ(InputFieldText(m_Doc, Row("SewerMaskRain")), (m_Project / "model/sewer_mask_rain.asc").string());
  EXPECT_EQ(InputFieldText(m_Doc, Row("LossSewageSystem")), "4");
}

TEST_F(ModelInputEditingTest, APathIsStoredOnlyWhenEmptyOrAnExistingRegularFileAndThenRebuildsItsInput)
{
  const QuaskoInputRow& row = Row("SewerMaskRain");
  const std::string stored = Path("SewerMaskRain");
  // Beside the stored file, one of another letter case and another content.
  m_Folder.Write("demo/model/Sewer_Mask_Rain.asc",
                 "ncols 2\nnrows 1\nxllcorner 48000\nyllcorner 56000\ncellsize 500\nNODATA_value -9999\n7 8\n");
  // A pipe exists but is not a regular file. Opening one to read waits for a writer, so it has to
  // be refused by its file type before anything tries to read it.
  ASSERT_EQ(mkfifo((m_Project / "model/pipe.asc").c_str(), 0600), 0);

  // What a user types on the way to a file, a missing file, a folder and a
  // pipe are refused, each with the file message; the input keeps its path.
  const std::vector<std::string> refusals = {"/", (m_Project / "model").string(), (m_Project / "model/sewer").string(),
                                             "model/missing.asc", "model/pipe.asc"};
  for (const std::string& refused : refusals)
  {
    SCOPED_TRACE(refused);
    // Cleared for each text, so that the count below means one message per refusal.
    m_Messages.Clear();
    EXPECT_EQ(ApplyInputText(m_Doc, row, refused), QuaskoInputApplied::Refused);
    EXPECT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(Path("SewerMaskRain"), stored);
  }
  EXPECT_FALSE(m_Doc.IsModified());

  // The stored path, relative with either separator, is no change.
  for (const char* same : {"model/sewer_mask_rain.asc", "model\\sewer_mask_rain.asc"})
    EXPECT_EQ(ApplyInputText(m_Doc, row, same), QuaskoInputApplied::Unchanged) << same;
  EXPECT_FALSE(m_Doc.IsModified());

  // Paths are compared with their letter case: another file is another
  // input, read at once.
  EXPECT_EQ(ApplyInputText(m_Doc, row, "model/Sewer_Mask_Rain.asc"), QuaskoInputApplied::Stored);
  EXPECT_EQ(Path("SewerMaskRain"), (m_Project / "model/Sewer_Mask_Rain.asc").string());
  // Storing marks both the parameter and the document.
  EXPECT_TRUE(m_Doc.FindGlobalParameter("SewerMaskRain")->IsChanged());
  EXPECT_TRUE(m_Doc.IsModified());
  ASSERT_NE(m_Doc.GetModelInputs().sewerMaskRain.get(), nullptr);
  // The file written above has 2 columns, which shows that the grid was read from it and is not
  // the old one.
  EXPECT_EQ(m_Doc.GetModelInputs().sewerMaskRain->Columns(), 2);
  // The model reads the grid through this pointer, so it has to follow the rebuild and not stay on
  // the grid that was replaced.
  EXPECT_EQ(m_Doc.GetModelInput().rainMask, m_Doc.GetModelInputs().sewerMaskRain.get());

  // An empty text clears the input: no grid any more.
  EXPECT_EQ(ApplyInputText(m_Doc, row, ""), QuaskoInputApplied::Stored);
  EXPECT_EQ(Path("SewerMaskRain"), "");
  EXPECT_FALSE(HasInputGrid(m_Doc, row));
  // With the grid gone the model's pointer has to become null as well.
  EXPECT_EQ(m_Doc.GetModelInput().rainMask, nullptr);
}

TEST_F(ModelInputEditingTest, APercentageIsStoredOnlyWhenTheWholeTextIsANumber)
{
  const QuaskoInputRow& row = Row("LossSewageSystem");
  // Unlike a path, a percentage may not be empty. "3abc" and "4 %" begin with a number but do not
  // end with it, 1e999 is too large, and nan and inf are not accepted as numbers.
  for (const char* refused : {"", "abc", "3abc", "4 %", "1e999", "nan", "inf", "1..5"})
  {
    SCOPED_TRACE(refused);
    m_Messages.Clear();
    EXPECT_EQ(ApplyInputText(m_Doc, row, refused), QuaskoInputApplied::Refused);
    EXPECT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(InputFieldText(m_Doc, row), "4");
  }
  // Compared as numbers and not as texts: blanks around the number are ignored and a comma works
  // as the decimal point, so "4,0" equals the stored 4.
  for (const char* same : {"4", "4.000", " 4 ", "4,0"})
    EXPECT_EQ(ApplyInputText(m_Doc, row, same), QuaskoInputApplied::Unchanged) << same;
  EXPECT_FALSE(m_Doc.IsModified());

  EXPECT_EQ(ApplyInputText(m_Doc, row, "2,5"), QuaskoInputApplied::Stored);
  EXPECT_EQ(InputFieldText(m_Doc, row), "2.5");
  // The form holds a percentage and the model a fraction: 2.5 / 100 = 0.025.
  EXPECT_FLOAT_EQ(m_Doc.GetModelInput().sewerSystemLoss, 0.025f);
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(ApplyInputText(m_Doc, Row("LossPrivateDrain"), "1.25"), QuaskoInputApplied::Stored);
  EXPECT_FLOAT_EQ(m_Doc.GetModelInput().privateDrainLoss, 0.0125f);
}

TEST_F(ModelInputEditingTest, TheOverflowPercentageReachesBothNetworksAndThePlantsFollowTheNewWasteNetwork)
{
  // A rain-water network with an overflow that has no percentage of its own.
  m_Folder.Write("demo/model/rain_overflow.txt", "401\tO\t0\t79750\t75750\t\t402\t\t77250;83250\n"
                                                 "402\tU\t0\t79750\t75750\t401\t\t1\t77250;83250\n");
  ASSERT_EQ(ApplyInputText(m_Doc, Row("SewerNetworkRain"), "model/rain_overflow.txt"), QuaskoInputApplied::Stored);
  // Taken after the rain network is stored and before the edit under test, so a lost or doubled
  // plant would show.
  const std::size_t plants = m_Doc.GetWwtps().plants.size();
  // With no plants at all the comparison at the end would prove nothing.
  ASSERT_GT(plants, 0u);
  EXPECT_EQ(ApplyInputText(m_Doc, Row("OverflowPercentage"), "5"), QuaskoInputApplied::Stored);

  // Overflows without a percentage of their own take the new one.
  using Overflow = quasko::Overflow<int, float>;
  const auto* waste = m_Doc.GetModelInputs().sewerNetworkWaste.get();
  const auto* rain = m_Doc.GetModelInputs().sewerNetworkRain.get();
  ASSERT_TRUE(waste && rain);
  // Both networks were built anew, so the model's pointers must lead to the new objects.
  EXPECT_EQ(m_Doc.GetModelInput().wasteNetwork, waste);
  EXPECT_EQ(m_Doc.GetModelInput().rainNetwork, rain);
  // Node 101 is an overflow of the demo project's waste network, 401 the one written above.
  for (const auto& [network, id] : {std::pair{waste, 101}, std::pair{rain, 401}})
  {
    const auto* overflow = dynamic_cast<const Overflow*>(network->Find(id));
    ASSERT_NE(overflow, nullptr) << id;
    // 5 percent as a fraction, 5 / 100 = 0.05.
    EXPECT_FLOAT_EQ(overflow->OverflowFraction(), 0.05f) << id;
  }
  EXPECT_FLOAT_EQ(m_Doc.GetModelInput().overflowFraction, 0.05f);
  EXPECT_EQ(m_Doc.GetWwtps().plants.size(), plants) << "the plants were read again after the network";
  EXPECT_FALSE(m_Doc.GetWwtps().nodes.empty());
  EXPECT_EQ(m_Messages.Count(), 0u);
}

TEST_F(ModelInputEditingTest, ANewPlantTableReplacesTheValuesOfTheOldOne)
{
  m_Folder.Write("demo/plants/one_plant.csv",
                 "ROW,PLANT_ID,PLANT_NAME,SYMBOL,EXTERNAL_ID,EFFICIENCY,UNTREATED,INFLUENT,UNIT\n"
                 "1,1,WWTP Luxembourg,Ntot,1,50,1,,\n");
  // A reference and not a copy, so the checks after the edit see the table as it was read again.
  const auto& plants = m_Doc.GetWwtps().plants;
  ASSERT_EQ(plants.count(2), 1u);
  // Plant 2 has to start with values, or finding none later would not show that they were dropped.
  ASSERT_FALSE(plants.at(2)->GetValues().empty());
  const std::size_t nodes = m_Doc.GetWwtps().nodes.size();
  EXPECT_EQ(ApplyInputText(m_Doc, Row("WWTPData"), "plants/one_plant.csv"), QuaskoInputApplied::Stored);
  // The storm-water table still names every plant; only plant 1 has values.
  ASSERT_EQ(plants.count(1), 1u);
  // The new table has a single row for plant 1, hence a single value.
  EXPECT_EQ(plants.at(1)->GetValues().size(), 1u);
  ASSERT_EQ(plants.count(2), 1u);
  EXPECT_TRUE(plants.at(2)->GetValues().empty()) << "no values are left from the old table";
  EXPECT_EQ(m_Doc.GetWwtps().nodes.size(), nodes) << "the network's plant nodes stay";
}

TEST_F(ModelInputEditingTest, NothingIsStoredOnALockedVersionNorInTheWasteWaterMask)
{
  // Read-only even though the version is unlocked at this point.
  EXPECT_FALSE(IsInputEditable(m_Doc, Row("SewerMaskWaste")));
  // An empty text would clear any other grid input. Ignored differs from Refused in that no
  // message is shown.
  EXPECT_EQ(ApplyInputText(m_Doc, Row("SewerMaskWaste"), ""), QuaskoInputApplied::Ignored);
  EXPECT_TRUE(HasInputGrid(m_Doc, Row("SewerMaskWaste")));

  // Editable before the lock, so the loop below tests the lock alone.
  EXPECT_TRUE(IsInputEditable(m_Doc, Row("RunoffRiverId")));
  m_Doc.GetCurrentVersion()->SetLocked(true);
  for (const auto* form : {&SewageSystemInputRows(), &RunoffInputRows()})
    for (const QuaskoInputRow& row : *form)
    {
      SCOPED_TRACE(row.input);
      EXPECT_FALSE(IsInputEditable(m_Doc, row));
      // Each row gets a text of a kind it takes when unlocked, a number or an empty path, so a
      // Refused for bad text cannot hide a missing lock check.
      EXPECT_EQ(ApplyInputText(m_Doc, row, row.number ? "7" : ""), QuaskoInputApplied::Ignored);
    }
  EXPECT_FALSE(m_Doc.IsModified());
  EXPECT_TRUE(HasInputGrid(m_Doc, Row("RunoffRiverId")));
  EXPECT_EQ(m_Messages.Count(), 0u);
}
