// The fused model run against the chain of whole-grid operations it replaces
// (stagedrun.h), on randomised inputs: every result must come out bit for
// bit the same, in the same kind and in the same order of hand-over, and a
// run on faulty inputs must fail with the same exception.

#include "modelcore/densegrid.h"
#include "modelcore/modelrun.h"
#include "modelcore/runcells.h"
#include "modelcore/sparsegrid.h"
#include "recordinghandler.h"
#include "stagedrun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using quasko::DenseGrid;
using quasko::Grid;
using quasko::GridLocation;
using quasko::SparseGrid;
using quasko::testing::RecordingHandler;
using Network = quasko::SewerNetwork<int, float>;

std::uint32_t Bits(float x)
{
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// A record with every input drawn at random: extent, kinds, nodata values,
// shares, masks, connected fractions, gully holes, runoff coefficients, river
// links and two small networks, with or without overflow nodes and plants.
class RandomStudy
{
public:
  explicit RandomStudy(unsigned seed) : m_Random(seed)
  {
    // Mostly small areas; now and then one row wider than a block of the pass.
    m_Rows = Pick(6) ? Between(1, 6) : 1;
    m_Columns = m_Rows > 1 ? Between(1, 37) : Between(500, 1100);
    Fill();
  }

  RandomStudy(unsigned seed, int rows, int columns) : m_Random(seed), m_Rows(rows), m_Columns(columns) { Fill(); }

  void Fill()
  {
    const float grossNoData = OneOf<float>({-9999.0f, 0.0f, std::numeric_limits<float>::lowest()});
    auto gross = Make<float>(grossNoData);
    std::uniform_real_distribution<float> emission(0.0f, 500.0f);
    for (int r = 0; r < m_Rows; ++r)
      for (int c = 0; c < m_Columns; ++c)
        if (Pick(4))
        {
          // Zeros, -0 and negative values too: with nodata 0 a product or a
          // sum can land on nodata and must then leave its cell without data.
          // Huge values overflow when summed.
          const int what = Between(0, 59);
          const float value = emission(m_Random);
          const float huge = what == 4 ? std::numeric_limits<float>::infinity() : 3e38f;
          gross->Set(GridLocation(r, c), what == 0   ? 0.0f
                                         : what == 1 ? -0.0f
                                         : what < 4  ? -value
                                         : what < 6  ? huge
                                                     : value);
        }
    record.grossEmission = Keep(std::move(gross));
    record.sourceName = "Source";
    record.substanceName = "N";

    Shares();
    if (Pick(3))
      Masks();
    if (record.wasteMask && Pick(2))
      record.wasteConnectedFraction = Fractions();
    if (record.wasteMask && Pick(2))
      record.rainConnectedFraction = Fractions();
    if (record.wasteMask && Pick(2))
      record.gullyHoles = Fractions();
    if (Pick(2))
      record.runoffCoefficients = Fractions();
    if (Pick(2))
      RiverLinks();
  }

  // Handler kinds drawn at random per output.
  void AskKinds(RecordingHandler& handler)
  {
    handler.defaultKind = Between(0, 1);
#define QUASKO_RANDOM_KIND(Name) handler.kinds[#Name] = Between(0, 1);
    QUASKO_MODEL_OUTPUTS(QUASKO_RANDOM_KIND)
#undef QUASKO_RANDOM_KIND
  }

  // Spoils one input so that the run must fail, by one of the ways a record
  // that passes the checks can fail.
  void Spoil()
  {
    const GridLocation cell(Between(0, m_Rows - 1), Between(0, m_Columns - 1));
    switch (Between(0, 4))
    {
    case 4:
      // A network node discharging below the study area.
      if (m_Waste)
        m_Waste->AddOutfall(6, {}, {}, {GridLocation(m_Rows, 0)}, {1.0f});
      break;
    case 0:
      if (record.wasteConnectedFraction)
        const_cast<Grid<float>*>(record.wasteConnectedFraction)->Set(cell, 1.5f);
      break;
    case 1:
      if (record.runoffCoefficients)
        const_cast<Grid<float>*>(record.runoffCoefficients)->Set(cell, -0.25f);
      break;
    case 2:
      if (record.wasteMask)
        const_cast<Grid<int>*>(record.wasteMask)->Set(cell, 99);
      break;
    default:
      if (record.riverLinks)
        const_cast<Grid<int>*>(record.riverLinks)->Set(cell, 42);
      break;
    }
  }

  quasko::ModelInput<int, float> record;

private:
  bool Pick(int oneIn)
  {
    return Between(1, oneIn) > 1;
  }
  int Between(int low, int high)
  {
    return std::uniform_int_distribution<int>(low, high)(m_Random);
  }
  float Fraction()
  {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Random);
  }
  template <class T>
  T OneOf(std::initializer_list<T> values)
  {
    return values.begin()[Between(0, static_cast<int>(values.size()) - 1)];
  }
  GridLocation AnyCell()
  {
    return GridLocation(Between(0, m_Rows - 1), Between(0, m_Columns - 1));
  }

  template <class T>
  std::unique_ptr<Grid<T>> Make(T nodata)
  {
    if (Pick(2))
      return std::make_unique<DenseGrid<T>>(m_Rows, m_Columns, nodata);
    return std::make_unique<SparseGrid<T>>(m_Rows, m_Columns, nodata);
  }
  template <class T>
  const Grid<T>* Keep(std::unique_ptr<Grid<T>> grid)
  {
    const Grid<T>* kept = grid.get();
    if constexpr (std::is_same_v<T, float>)
      m_FloatGrids.push_back(std::move(grid));
    else
      m_IntGrids.push_back(std::move(grid));
    return kept;
  }

  void Shares()
  {
    // Whole tenths, some summing to exactly 1, some shares 0.
    int left = 10;
    auto share = [&] {
      const int tenths = Pick(4) ? Between(0, left) : 0;
      left -= tenths;
      return static_cast<float>(tenths) / 10.0f;
    };
    record.drainShare = share();
    record.surfaceShare = share();
    record.waterShare = share();
    record.rainProportion = Fraction();
    record.privateDrainLoss = Fraction();
    record.iwwtShare = Fraction() * (1.0f - record.rainProportion);
    record.iwwtEfficiency = Fraction();
    record.sewerSystemLoss = Fraction();
    record.rainSensitivity = Fraction();
    record.overflowFraction = Fraction();
  }

  // The waste-water network: ids 1 to 5; the rain-water network: 11 to 13.
  void Masks()
  {
    const int noData = OneOf({-1, 0});
    auto waste = Make<int>(noData);
    auto rain = Make<int>(noData);
    const bool withRain = Pick(2);
    // Districts: runs of cells of one node (or of none), as sewer masks have.
    int wasteId = 0, rainId = 0, wasteLeft = 0, rainLeft = 0;
    for (int r = 0; r < m_Rows; ++r)
      for (int c = 0; c < m_Columns; ++c)
      {
        if (wasteLeft-- <= 0)
        {
          wasteLeft = Between(0, 24);
          wasteId = Pick(3) ? Between(1, 5) : noData;
        }
        if (rainLeft-- <= 0)
        {
          rainLeft = Between(0, 24);
          rainId = withRain && Pick(3) ? Between(11, 13) : noData;
        }
        waste->Set(GridLocation(r, c), wasteId);
        rain->Set(GridLocation(r, c), rainId);
      }

    m_Waste = std::make_unique<Network>(Pick(2));
    const bool overflows = Pick(2);
    if (overflows)
      m_Waste->AddOverflow(1, Fraction(), {}, {}, {AnyCell()}, {1.0f});
    else
      m_Waste->AddJunction(1, {}, {});
    m_Waste->AddOutfall(2, {1}, {0.6f}, {AnyCell(), AnyCell()}, {0.5f, 0.5f});
    if (m_Waste->AcceptsPlants())
      m_Waste->AddWwtp(3, Fraction(), Fraction(), {1}, {0.4f}, {AnyCell()}, {1.0f});
    else
      m_Waste->AddOutfall(3, {1}, {0.4f}, {AnyCell()}, {1.0f});
    m_Waste->AddOutfall(4, {}, {}, {AnyCell()}, {1.0f});
    m_Waste->AddJunction(5, {}, {}); // loses what it collects
    record.wasteMask = Keep(std::move(waste));
    record.wasteNetwork = m_Waste.get();

    if (withRain)
    {
      m_Rain = std::make_unique<Network>(false);
      m_Rain->AddOutfall(11, {}, {}, {AnyCell()}, {1.0f});
      if (overflows || Pick(2))
        m_Rain->AddOverflow(12, Fraction(), {}, {}, {AnyCell()}, {1.0f});
      else
        m_Rain->AddJunction(12, {}, {});
      m_Rain->AddOutfall(13, {12}, {1.0f}, {AnyCell()}, {1.0f});
      record.rainMask = Keep(std::move(rain));
      record.rainNetwork = m_Rain.get();
    }
  }

  // Fractions in [0, 1] (0, -0 and 1 among them) on some cells.
  const Grid<float>* Fractions()
  {
    auto grid = Make<float>(OneOf({-1.0f, -9999.0f}));
    for (int r = 0; r < m_Rows; ++r)
      for (int c = 0; c < m_Columns; ++c)
        if (Pick(3))
          grid->Set(GridLocation(r, c), OneOf({0.0f, -0.0f, 1.0f, Fraction(), Fraction(), Fraction()}));
    return Keep(std::move(grid));
  }

  void RiverLinks()
  {
    auto links = Make<int>(OneOf({-1, 0}));
    for (int r = 0; r < m_Rows; ++r)
      for (int c = 0; c < m_Columns; ++c)
        if (Pick(2))
          links->Set(GridLocation(r, c), Between(1, 3));
    for (int id = 1; id <= 3; ++id)
      m_RiverCells[id] = AnyCell();
    record.riverLinks = Keep(std::move(links));
    record.riverIdCells = &m_RiverCells;
  }

  std::mt19937 m_Random;
  int m_Rows = 1;
  int m_Columns = 1;
  std::vector<std::unique_ptr<Grid<float>>> m_FloatGrids;
  std::vector<std::unique_ptr<Grid<int>>> m_IntGrids;
  std::unique_ptr<Network> m_Waste;
  std::unique_ptr<Network> m_Rain;
  std::map<int, GridLocation> m_RiverCells;
};

// Runs f and answers the name of the exception it threw, or "" when none.
template <class F>
std::string Thrown(F&& f)
{
  try
  {
    f();
  }
  catch (const std::exception& e)
  {
    return typeid(e).name();
  }
  return "";
}

void ExpectSameResults(const RecordingHandler& staged, const RecordingHandler& fused)
{
  EXPECT_EQ(fused.calls, staged.calls) << "outputs handed over in another order";
  for (const auto& [name, expected] : staged.outputs)
  {
    SCOPED_TRACE(name);
    const auto& actual = fused[name];
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.columns, expected.columns);
    EXPECT_EQ(Bits(actual.nodata), Bits(expected.nodata));
    EXPECT_EQ(actual.calls, expected.calls);
    ASSERT_EQ(actual.cells.size(), expected.cells.size());
    for (const auto& [location, value] : expected.cells)
    {
      auto it = actual.cells.find(location);
      ASSERT_NE(it, actual.cells.end()) << "no data at " << location.Row() << "," << location.Column();
      EXPECT_EQ(Bits(it->second), Bits(value))
        << location.Row() << "," << location.Column() << ": " << it->second << " instead of " << value;
    }
  }
}

// Runs the study through the staged reference and through the fused run:
// both fail alike or give the same results. True when both got to the end.
bool RunsAlike(RandomStudy& study)
{
  RecordingHandler staged, fused;
  study.AskKinds(staged);
  fused.kinds = staged.kinds;
  fused.defaultKind = staged.defaultKind;
  const std::string stagedError = Thrown([&] { quasko_test::staged::RunModel(study.record, staged); });
  const std::string fusedError = Thrown([&] { quasko::RunModel(study.record, fused); });
  EXPECT_EQ(fusedError, stagedError);
  if (fusedError != stagedError || !stagedError.empty())
    return false;
  ExpectSameResults(staged, fused);
  return true;
}

// Every width of the block computation the processor has (a limit above
// what it has runs the widest it has).
class ModelRunReference : public testing::TestWithParam<int>
{
protected:
  void SetUp() override { quasko::LimitRunCellLanes(GetParam()); }
  void TearDown() override { quasko::LimitRunCellLanes(0); }
};

INSTANTIATE_TEST_SUITE_P(Lanes, ModelRunReference, testing::Values(16, 8, 4),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_P(ModelRunReference, FusedPassGivesTheStagedResultsBitForBit)
{
  int finished = 0;
  for (unsigned seed = 1; seed <= 400; ++seed)
  {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomStudy study(seed);
    if (RunsAlike(study))
      ++finished;
    if (HasFailure())
      break;
  }
  EXPECT_GT(finished, 300) << "too few runs got to the end to compare";
}

// Results large enough to take their memory from the cell pool start on a
// cache line: the block computation streams its blocks of such results
// straight into them, whole lines at a time whatever the width of its lanes.
// 1024 columns start every row on a line; 1028 every fourth, and end each
// row with a block of less than a line: such blocks go through the block's
// arrays, beside streamed ones of the same result.
TEST_P(ModelRunReference, StreamedBlocksGiveTheStagedResultsBitForBit)
{
  for (const int columns : {1024, 1028})
    for (unsigned seed = 1; seed <= 2; ++seed)
    {
      SCOPED_TRACE(testing::Message() << columns << " columns, seed " << seed);
      RandomStudy study(seed, 256, columns);
      EXPECT_TRUE(RunsAlike(study)) << "the run did not get to the end";
      if (HasFailure())
        return;
    }
}

// Writes into every dense grid it receives, through one of the ways a grid
// can be written to, and keeps nothing.
class ScribblingHandler : public quasko::ModelOutputHandler<float>
{
public:
#define QUASKO_SCRIBBLE_OUTPUT(Name)                                                                                   \
  void Set##Name(Grid<float>* grid, const std::string&, const std::string&) override                                   \
  {                                                                                                                    \
    Scribble(grid);                                                                                                    \
  }                                                                                                                    \
  int Get##Name##GridType() override                                                                                   \
  {                                                                                                                    \
    return quasko::kDenseGrid;                                                                                         \
  }
  QUASKO_MODEL_OUTPUTS(QUASKO_SCRIBBLE_OUTPUT)
#undef QUASKO_SCRIBBLE_OUTPUT

private:
  void Scribble(Grid<float>* grid)
  {
    auto* dense = dynamic_cast<DenseGrid<float>*>(grid);
    if (!dense)
      return;
    const GridLocation cell(static_cast<int>(m_Count % static_cast<unsigned>(grid->Rows())), 0);
    switch (m_Count++ % 3)
    {
    case 0:
      dense->Set(cell, 1234.0f);
      break;
    case 1:
      dense->MutableCells()[dense->Index(cell)] = 1234.0f;
      break;
    default:
      dense->CreateModifier()->Set(cell, 1234.0f);
      break;
    }
  }

  unsigned m_Count = 0;
};

// Results large enough to take their memory from the cell pool, which the
// next run takes again: a handler that writes into the grids it is lent must
// not leave anything behind in the results of later runs.
TEST(ModelRunMemory, LaterRunsKeepNothingOfWhatHandlersWroteIntoTheirGrids)
{
  for (unsigned seed = 1; seed <= 2; ++seed)
  {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomStudy study(seed, 256, 1025); // a float grid just over 1 MiB
    for (int round = 0; round < 2; ++round)
    {
      ScribblingHandler scribbling;
      quasko::RunModel(study.record, scribbling);
      RecordingHandler staged, fused;
      study.AskKinds(staged);
      fused.kinds = staged.kinds;
      fused.defaultKind = staged.defaultKind;
      quasko_test::staged::RunModel(study.record, staged);
      quasko::RunModel(study.record, fused);
      ExpectSameResults(staged, fused);
      if (HasFailure())
        return;
    }
  }
}

TEST_P(ModelRunReference, FaultyInputsFailAsTheStagedRunFails)
{
  int failed = 0;
  for (unsigned seed = 1000; seed < 1300; ++seed)
  {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomStudy study(seed);
    study.Spoil();
    RecordingHandler staged, fused;
    const std::string stagedError = Thrown([&] { quasko_test::staged::RunModel(study.record, staged); });
    const std::string fusedError = Thrown([&] { quasko::RunModel(study.record, fused); });
    ASSERT_EQ(fusedError, stagedError);
    if (stagedError.empty())
      ExpectSameResults(staged, fused);
    else
      EXPECT_TRUE(fused.calls.empty()) << "a failing run handed results over";
    failed += !stagedError.empty();
  }
  EXPECT_GT(failed, 50) << "too few spoilt inputs made the run fail";
}

} // namespace
