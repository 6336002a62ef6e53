/*
 * Checks that the factory's names, dimensions and parameters stay as they are stored, then runs
 * "Read raster" on good and bad files. The tests go the way a caller does: CreateAlgorithm by
 * display name, FindParameter, SetPath, Compute. They share no fixture; the one process-wide value
 * changed directly here is StudyArea, which its test puts back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "algorithmtestutil.h"
#include "gridtestutil.h"
#include "modelcore/messagereporter.h"
#include "testsupport/recordingscopes.h"

namespace
{
// The order counts, since the lists are compared element by element. It follows neither the
// alphabet nor the dimension, which runs 2, 1, 0, 2, 1, 2, 2, 2, 2, so a new algorithm needs its
// exact place here.
const std::vector<std::string> kAllNames = {"Dasymetric mapping",
                                            "Proportional distribution",
                                            "Add point values",
                                            "Read raster",
                                            "Linear distribution",
                                            "Areal weighted distribution",
                                            "Multi-resolution dasymetric mapping",
                                            "Multi-resolution fixed-weight dasymetric mapping",
                                            "Multi-resolution selection"};
} // namespace

TEST(AlgorithmFactory, CreatesByExactDisplayName)
{
  for (const char* name : {"Read raster", "Dasymetric mapping", "Multi-resolution selection"})
  {
    const std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm(name);
    ASSERT_NE(algorithm, nullptr) << name;
    EXPECT_EQ(algorithm->GetName(), name);
    EXPECT_EQ(algorithm->GetDimension(), 2);
    EXPECT_TRUE(algorithm->CanCompute());
  }
  // Near misses in case, a trailing space and the empty name must all give null rather than the
  // closest match or an exception.
  for (const char* name : {"read raster", "Read raster ", "", "Dasymetric Mapping", "Unknown"})
    EXPECT_EQ(CreateAlgorithm(name), nullptr) << "'" << name << "'";
}

TEST(AlgorithmFactory, NamesByDimensionInFixedOrder)
{
  std::vector<std::string> all;
  // A dimension of -1 asks for the algorithms of all dimensions.
  GetAlgorithmNames(all, -1);
  EXPECT_EQ(all, kAllNames);

  // Indexed by dimension. The 1 + 2 + 6 names add up to the nine of kAllNames, and each group
  // keeps the relative order it has there.
  const std::vector<std::vector<std::string>> byDimension = {
    {"Add point values"},
    {"Proportional distribution", "Linear distribution"},
    {"Dasymetric mapping", "Read raster", "Areal weighted distribution", "Multi-resolution dasymetric mapping",
     "Multi-resolution fixed-weight dasymetric mapping", "Multi-resolution selection"}};
  for (int dimension : {0, 1, 2})
  {
    // The stale entry proves that the call replaces the list's contents instead of appending to
    // them.
    std::vector<std::string> names{"left over"};
    GetAlgorithmNames(names, dimension);
    EXPECT_EQ(names, byDimension[static_cast<std::size_t>(dimension)]) << dimension;
  }

  std::vector<std::string> none{"left over"};
  // No algorithm has dimension 3, and the list must still be emptied.
  GetAlgorithmNames(none, 3);
  EXPECT_TRUE(none.empty());
}

TEST(AlgorithmFactory, EveryAlgorithmCarriesTheStoredNamesOfItsParameters)
{
  // The display names and parameter names are stored in project databases:
  // each class that is registered must carry exactly these, each parameter
  // with the streamer of its kind.
  struct Identity
  {
    const char* name;
    int dimension;
    std::vector<std::string> paths;
    std::vector<std::string> texts;
  };
  const std::vector<std::string> dasymetricPaths{"LandusePath", "WeightsPath", "ZonePath", "VariablePath"};
  const std::vector<std::string> dasymetricTexts{"LanduseIdField", "LanduseWeightField", "ZoneIdField",
                                                 "ZoneValueField"};
  // The three dasymetric algorithms share the same lists of four paths and four texts, so a name
  // changed in those lists changes the expectation for all three.
  const Identity identities[] = {
    {"Dasymetric mapping", 2, dasymetricPaths, dasymetricTexts},
    {"Proportional distribution", 1, {"FilePath"}, {"Layer", "Field"}},
    {"Add point values", 0, {"FilePath"}, {"Layer", "Field"}},
    {"Read raster", 2, {"FilePath"}, {}},
    {"Linear distribution",
     1,
     {"LinePath", "ZonePath", "VariablePath"},
     {"LayerName", "ZoneIdField", "ZoneValueField"}},
    {"Areal weighted distribution", 2, {"ZonePath", "VariablePath"}, {"ZoneIdField", "ZoneValueField"}},
    {"Multi-resolution dasymetric mapping", 2, dasymetricPaths, dasymetricTexts},
    {"Multi-resolution fixed-weight dasymetric mapping", 2, dasymetricPaths, dasymetricTexts},
    {"Multi-resolution selection", 2, {"LandusePath", "WeightsPath"}, {"LanduseIdField", "LanduseWeightField"}},
  };
  for (const Identity& identity : identities)
  {
    SCOPED_TRACE(identity.name);
    const std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm(identity.name);
    ASSERT_NE(algorithm, nullptr);
    EXPECT_EQ(algorithm->GetName(), identity.name);
    EXPECT_EQ(algorithm->GetDimension(), identity.dimension);
    EXPECT_TRUE(algorithm->CanCompute());
    // The loops below look only for expected names; this count also catches an additional
    // parameter. "Multi-resolution selection", for example, must have exactly 2 + 2 = 4.
    EXPECT_EQ(algorithm->GetParameters().size(), identity.paths.size() + identity.texts.size());
    for (const std::string& name : identity.paths)
    {
      const QuaskoParameter* parameter = algorithm->FindParameter(name);
      // Must be an ASSERT, because the next line dereferences the pointer.
      ASSERT_NE(parameter, nullptr) << name;
      // Checks the kind as well as the emptiness: GetPath throws std::bad_any_cast if the
      // parameter holds a text, as GetString below does if it holds a path.
      EXPECT_EQ(QuaskoParameter::GetPath(*parameter), QuaskoPath()) << name;
    }
    for (const std::string& name : identity.texts)
    {
      const QuaskoParameter* parameter = algorithm->FindParameter(name);
      ASSERT_NE(parameter, nullptr) << name;
      EXPECT_EQ(QuaskoParameter::GetString(*parameter), "") << name;
    }
  }
}

TEST(ReadRaster, HasOneEmptyPathParameterFoundByExactName)
{
  const std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm("Read raster");
  ASSERT_EQ(algorithm->GetParameters().size(), 1u);
  const QuaskoParameter* parameter = algorithm->FindParameter("FilePath");
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(QuaskoParameter::GetPath(*parameter), QuaskoPath());
  EXPECT_FALSE(parameter->IsChanged());
  EXPECT_EQ(parameter->GetVersion(), -1);
  EXPECT_EQ(algorithm->FindParameter("filepath"), nullptr);
  // Calls through a const reference to select the const overload, which must find the same object
  // and not a copy.
  const QuaskoAlgorithm& constant = *algorithm;
  EXPECT_EQ(constant.FindParameter("FilePath"), parameter);
}

TEST(ReadRaster, ReturnsTheRasterAsItIs)
{
  TempFolder folder;
  // The folder and file names mix upper and lower case and contain a space, and the first row has
  // a nodata cell in its middle.
  const auto path = folder.Write("Maps/Ready Raster.asc", AsciiGrid({{"1.5", "-9999", "3"}, {"4", "5", "6"}}));
  const StudyAreaExtent previous = StudyArea;
  StudyArea.rows = 10; // differs from the raster: not compared
  StudyArea.columns = 10;
  const std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm("Read raster");
  QuaskoParameter::SetPath(*algorithm->FindParameter("FilePath"), path);

  const std::unique_ptr<quasko::Grid<float>> grid = algorithm->Compute();
  // Restored before the assertions, since a failing ASSERT returns from the test at once and would
  // leave the 10 x 10 area to later tests.
  StudyArea = previous;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->NoData(), -9999.0f);
  // The nodata cell comes back as the raster's own -9999, and the first row of the file is row 0
  // of the grid.
  EXPECT_EQ(GridRows(*grid), (std::vector<std::vector<float>>{{1.5f, -9999.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}));
}

TEST(ReadRaster, UnreadableRasterGivesNullAfterTheMessage)
{
  TempFolder folder;
  // The file exists, but its column count is not a number and its header breaks off.
  const std::filesystem::path damaged = folder.Write("damaged.asc", "ncols x\nnrows 2\nxllcorner 0\n");
  // Three ways to fail: a file with a bad header, a path with no file, and the empty path that a
  // new algorithm starts with.
  for (const QuaskoPath& path : {damaged, folder.Path() / "missing.asc", QuaskoPath()})
  {
    SCOPED_TRACE(path.string());
    // Created anew for each path and before Compute, so the count below covers this one run only.
    RecordingReporter reports;
    const std::unique_ptr<QuaskoAlgorithm> algorithm(CreateAlgorithm("Read raster"));
    QuaskoParameter::SetPath(*algorithm->FindParameter("FilePath"), path);
    EXPECT_EQ(algorithm->Compute(), nullptr);
    // Exactly one message: the reader reports the failure, and the algorithm must not add a second
    // report. Being an ASSERT, it also keeps front() from being called on an empty list.
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages.front(), quasko::FormatFileMessage(path.string()));
  }
}
