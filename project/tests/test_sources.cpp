/*
 * Checks the sources and their parts as plain objects in memory: how the four shares rebalance,
 * when a variable is dropped, how records kept per substance are created and flagged, how sample
 * points are found, and how a raster factor is read. Getters for such records fill an object
 * supplied by the caller and return false when there is none, so the tests fetch again after each
 * change. The raster test alone touches the disk.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "modelcore/grid.h"
#include "modelcore/messagereporter.h"
#include "project/diffusesource.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "testsupport/recordingscopes.h"
#include "testsupport/tempfolder.h"

namespace
{

using Shares = std::array<double, 4>;

// Collects the shares in index order so that one comparison covers all four.
Shares SharesOf(const QuaskoDiffuseSource& source)
{
  return {source.GetShare(0), source.GetShare(1), source.GetShare(2), source.GetShare(3)};
}

TEST(DiffuseSource, SetShareRebalancesHighestOtherIndexFirst)
{
  // Steps of a case run on the same source, each starting from the shares the previous one left.
  struct Step
  {
    int index;
    double value;
    Shares expected;
  };
  struct Case
  {
    const char* name;
    std::vector<Step> steps;
  };
  // Shares start at 0, 0, 0, 100 and their sum stays 100. A change is settled with the other
  // shares from the highest index down, none going below 0. In the first case, raising share 0 to
  // 30 takes 30 from share 3, leaving 70. Raising share 1 to 80 then takes those 70, finds nothing
  // in share 2 and takes the last 10 from share 0, giving 20, 80, 0, 0. Freed percentage goes
  // whole to the highest other index, which is 2 when share 3 itself is lowered.
  const std::vector<Case> cases = {
    {"documented example", {{0, 30, {30, 0, 0, 70}}, {1, 80, {20, 80, 0, 0}}}},
    {"above 100 clamps and empties the rest", {{0, 30, {30, 0, 0, 70}}, {2, 150, {0, 0, 100, 0}}}},
    {"below 0 clamps and the top absorbs", {{1, 40, {0, 40, 0, 60}}, {1, -5, {0, 0, 0, 100}}}},
    {"current value changes nothing", {{2, 25, {0, 0, 25, 75}}, {2, 25, {0, 0, 25, 75}}}},
    {"the remainder itself", {{3, 60, {0, 0, 40, 60}}, {3, 0, {0, 0, 100, 0}}}},
    {"lowering pours into the highest other", {{0, 100, {100, 0, 0, 0}}, {0, 10, {10, 0, 0, 90}}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    QuaskoSector parent("s");
    QuaskoDiffuseSource* source = parent.AddDiffuseSource("d");
    EXPECT_EQ(SharesOf(*source), (Shares{0, 0, 0, 100}));
    for (const Step& step : c.steps)
    {
      source->SetShare(step.index, step.value);
      // Exact comparison works because whole numbers of this size have no rounding error in a
      // double.
      EXPECT_EQ(SharesOf(*source), step.expected) << "after share " << step.index << " := " << step.value;
    }
    EXPECT_FALSE(source->IsModified()) << "callers set the flag";
  }
}

TEST(DiffuseSource, ChangingTheDimensionDropsTheVariable)
{
  QuaskoDiffuseSource source("d");
  EXPECT_EQ(source.GetDimension(), -1);
  auto* variable = reinterpret_cast<QuaskoEEVariable*>(&source); // only kept, never used
  source.SetDimension(2);
  source.SetVariable(variable);
  // Setting the dimension it already has must not drop the variable; only a real change does.
  source.SetDimension(2);
  EXPECT_EQ(source.GetVariable(), variable);
  source.SetDimension(1);
  EXPECT_EQ(source.GetVariable(), nullptr);
}

TEST(DiffuseSource, EmissionParameterSettersCreateWithDefaultsOrMarkModified)
{
  QuaskoDiffuseSource source("d");
  QuaskoSubstance cu("Cu", "", "");
  QuaskoEmissionParameters record;
  EXPECT_FALSE(source.GetEmissionParameters(&cu, record));

  // There is no record for this substance yet, so the setter creates one with a numeric factor of
  // 0 and an efficiency of 0, then fills in its own field.
  source.SetRainSensitivity(&cu, 40.0);
  ASSERT_TRUE(source.GetEmissionParameters(&cu, record));
  EXPECT_EQ(record.GetFactors().kind, QuaskoEmissionFactor::kNumber);
  EXPECT_EQ(record.GetFactors().number, 0.0);
  EXPECT_EQ(record.GetEfficiencyIWWT(), 0.0);
  EXPECT_EQ(record.GetRainSensitivity(), 40.0);
  EXPECT_FALSE(record.IsModified()) << "a new record is written because it is new";
  EXPECT_EQ(record.GetRowVersion(), -1);

  // The record exists now, so this setter changes it in place and marks it modified.
  source.SetEfficiencyIWWT(&cu, 12.5);
  ASSERT_TRUE(source.GetEmissionParameters(&cu, record));
  EXPECT_EQ(record.GetEfficiencyIWWT(), 12.5);
  EXPECT_EQ(record.GetRainSensitivity(), 40.0) << "only the one field changes";
  EXPECT_TRUE(record.IsModified());

  // Setting a whole record: a new one is inserted as given, an existing one is
  // overwritten (bookkeeping included) and then marked modified even when equal.
  QuaskoSubstance zn("Zn", "", "");
  // Imitates a record loaded from storage, with the stored flag and a row version of 3. The first
  // insertion must keep both and leave it unmodified.
  QuaskoEmissionParameters stored;
  stored.SetStored(true);
  stored.SetRowVersion(3);
  source.SetEmissionParameters(stored, &zn);
  ASSERT_TRUE(source.GetEmissionParameters(&zn, record));
  EXPECT_FALSE(record.IsModified());
  EXPECT_EQ(record.GetRowVersion(), 3);
  // The same content again: the setter does not compare, so even an equal record ends up marked
  // modified.
  source.SetEmissionParameters(stored, &zn);
  ASSERT_TRUE(source.GetEmissionParameters(&zn, record));
  EXPECT_TRUE(record.IsModified());
  EXPECT_TRUE(record.IsStored());

  QuaskoEmissionFactor raster;
  raster.kind = QuaskoEmissionFactor::kRaster;
  raster.path = "/data/ef.asc";
  EXPECT_EQ(TaggedValueText(raster), "/data/ef.asc");
  // The path is still filled in, but a numeric factor yields no text; the kind decides, not the
  // path.
  raster.kind = QuaskoEmissionFactor::kNumber;
  EXPECT_EQ(TaggedValueText(raster), "");
}

TEST(PointSource, SamplePointsAreFoundByFirstNumberOrFacility)
{
  QuaskoPointSource source("p");
  // Two points may share a number. A lookup by number then returns the one added first, and the
  // second can still be found by its facility, which is matched with case.
  QuaskoSamplePoint* first = source.AddSamplePoint(5);
  QuaskoSamplePoint* second = source.AddSamplePoint(5);
  second->SetFacility("Plant B");
  EXPECT_EQ(first->GetPointSource(), &source);
  EXPECT_EQ(source.FindSamplePoint(5), first);
  EXPECT_EQ(source.FindSamplePoint(6), nullptr);
  EXPECT_EQ(source.FindSamplePointByName("Plant B"), second);
  EXPECT_EQ(source.FindSamplePointByName("plant b"), nullptr);

  EXPECT_EQ(first->GetDischargeType(), 0);
  EXPECT_FALSE(first->IsEprtr());
  EXPECT_FALSE(first->IsStored());
  EXPECT_EQ(first->GetRowVersion(), -1);

  QuaskoSubstance cu("Cu", "", "");
  QuaskoPointEmission emission(true, "agency", 2.5);
  EXPECT_FALSE(first->GetPointEmission(&cu, emission));
  // The row version is set before the emission is handed over, to show that it is stored along
  // with the values.
  emission.SetRowVersion(4);
  first->SetPointEmission(emission, &cu);
  QuaskoPointEmission out;
  ASSERT_TRUE(first->GetPointEmission(&cu, out));
  EXPECT_EQ(out.GetMeasurement(), 2.5);
  EXPECT_TRUE(out.ExceedsEprtr());
  EXPECT_EQ(out.GetReporter(), "agency");
  EXPECT_EQ(out.GetRowVersion(), 4);
  EXPECT_FALSE(out.IsModified()) << "setting an emission sets no flag";
}

} // namespace

namespace
{

TEST(EmissionFactor, RasterFactorIsReadAsADenseGridOrReportedMissing)
{
  TempFolder folder;
  // A grid of one row: the first cell holds 1.5, the second the no-data value.
  const std::string file =
    folder.Write("ef.asc", "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n1.5 -9999\n");
  QuaskoEmissionFactor factor;
  factor.kind = QuaskoEmissionFactor::kRaster;
  factor.path = file;
  const auto grid = ReadGridFromValuePath(factor);
  // Deleting the file before looking at the grid shows that the values are already in memory. It
  // also makes the second read below fail on the same path.
  std::filesystem::remove(file);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Kind(), quasko::kDenseGrid);
  EXPECT_EQ(grid->Columns(), 2);
  EXPECT_EQ(grid->Get(quasko::GridLocation(0, 0)), 1.5f);

  RecordingReporter reporter;
  factor.path = file; // gone now
  // A file that cannot be read gives null and exactly one report naming it, so the caller has only
  // to test the pointer.
  EXPECT_EQ(ReadGridFromValuePath(factor), nullptr);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].find(file), std::string::npos);
}

} // namespace
