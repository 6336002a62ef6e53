#pragma once
// The water-model document's receiver of a model run's results: it keeps a
// private copy of every output grid of the latest run, with the source and
// substance names of that run, until the next run replaces it, and it tells
// the run per output whether it wants the grid dense or sparse.
//
// A query prefers the kind of the copy it keeps, and the run converts each
// output to the kind the query answers, so an output keeps its kind from one
// run to the next; the default kinds decide only until an output has been
// received once. Used by one run at a time and by the writers on that run's
// thread; not locked.

#include <array>
#include <memory>
#include <string>

#include "modelcore/grid.h"
#include "modelcore/modeloutputinterface.h"

// The numbers of a run's 27 output files (the first is the gross emission
// that went into the run, the others the 26 outputs of the handler); the
// number is the prefix of each file's name.
enum QuaskoOutputNumber : int
{
  kGrossEmissionOutput = 1,
  kLossOutput = 2,
  kGrossEmissionWaterOutput = 3,
  kSurfacesOutput = 4,
  kSewerSystemOutput = 5,
  kPrivateDrainOutput = 6,
  kWaterNetworkOutput = 7,
  kSoilOutput = 8,
  kAbroadOutput = 9,
  kDrainOutput = 10,
  kRunoffOutput = 11,
  kSewLeakageOutput = 12,
  kSewOverflowOutput = 13,
  kSewRainOutfallOutput = 14,
  kSewWasteOutfallOutput = 15,
  kWwtpTotalOutput = 16,
  kWwtpUntreatedOutput = 17,
  kWwtpTreatedOutput = 18,
  kWwtpRemovedOutput = 19,
  kWwtpResidualOutput = 20,
  kPdLeakageOutput = 21,
  kPdTreatedOutput = 22,
  kPdRemovedOutput = 23,
  kPdResidualOutput = 24,
  kPdUntreatedOutput = 25,
  kPdRainOutput = 26,
  kNetEmissionOutput = 27,
};
constexpr int kOutputFileCount = 27;

class QuaskoModelOutputHandler : public quasko::ModelOutputHandler<float>
{
public:
  QuaskoModelOutputHandler() = default;
  ~QuaskoModelOutputHandler() override;
  QuaskoModelOutputHandler(const QuaskoModelOutputHandler&) = delete;
  QuaskoModelOutputHandler& operator=(const QuaskoModelOutputHandler&) = delete;

  // Each output operation stores both names, drops the output's kept copy
  // and keeps a copy of the grid in the grid's own kind (the grid itself is
  // not kept); a grid of another kind throws quasko::UnknownGridTypeException
  // and leaves the output without a copy. Each query answers the kind of the
  // kept copy, or the output's default without one.
#define QUASKO_DECLARE_OUTPUT(Name)                                                                                    \
  void Set##Name(quasko::Grid<float>* grid, Names source, Names substance) override;                                   \
  int Get##Name##GridType() override;
  QUASKO_MODEL_OUTPUTS(QUASKO_DECLARE_OUTPUT)
#undef QUASKO_DECLARE_OUTPUT
  // A result the run is done with is kept as it is, not copied: stores both
  // names and replaces the output's kept grid, as the output operation does.
  void HandOver(Output output, std::unique_ptr<quasko::Grid<float>> grid, Names source, Names substance) override;

  // The kind (0 dense, 1 sparse) answered without a kept copy for the
  // outputs that follow the source: loss, the shares, soil, abroad, runoff
  // and the private-drain outputs. The sewer-system, drain and sewer-leakage
  // outputs and the sewer and plant discharges default to sparse. Any other
  // kind throws quasko::UnknownGridTypeException and changes nothing.
  void SetGridType(int kind);
  int GetGridType() const
  {
    return m_DefaultType;
  }

  // Adds the grid into the kept copies of the net emission, the
  // private-drain residual and treated loads, the private drain and the
  // gross emission to water; with a factor above 0, the grid times the
  // factor also into the private-drain leakage, the private drain and the
  // gross emission to water. The grid is not kept. Called right after a run,
  // when the copies exist: a copy that is missing is started from what is
  // added. An extent other than the copies' throws
  // quasko::InvalidSizeException.
  void AddToKeptGrids(const quasko::Grid<float>& grid, float factor);

  // Empties both names and drops every kept copy.
  void Clear();
  // Drops every kept copy but remembers its kind, so that the queries go on
  // answering it: for the document, which lets the memory of a run's results
  // go once they are written, before the next run needs as much again.
  void ReleaseKeptGrids();

  // The kept copy of output number 2 to 27; null before a run delivered it
  // and for any other number.
  const quasko::Grid<float>* GetKeptGrid(int output) const;

  const std::string& GetSourceName() const
  {
    return m_SourceName;
  }
  const std::string& GetSubstanceName() const
  {
    return m_SubstanceName;
  }

  // A copy of every data cell in the grid's kind, with its rows, columns and
  // nodata; quasko::UnknownGridTypeException for a kind other than 0 or 1.
  static std::unique_ptr<quasko::Grid<float>> CopyOutputGrid(const quasko::Grid<float>& grid);

private:
  void Keep(int output, std::unique_ptr<quasko::Grid<float>> grid, Names source, Names substance);
  // Keep with a copy of the grid; a grid that cannot be copied leaves the
  // output without one.
  void KeepCopy(int output, const quasko::Grid<float>* grid, Names source, Names substance);
  // The number of the output whose operation this is.
  static int OutputNumber(Output output);
  int KindOf(int output) const;
  void AddInto(int output, const quasko::Grid<float>& grid);
  std::unique_ptr<quasko::Grid<float>>& Slot(int output)
  {
    return m_Kept[static_cast<std::size_t>(output - 2)];
  }

  std::string m_SourceName;
  std::string m_SubstanceName;
  int m_DefaultType = quasko::kDenseGrid;
  const int m_SparseType = quasko::kSparseGrid;
  std::array<std::unique_ptr<quasko::Grid<float>>, kOutputFileCount - 1> m_Kept;
  // The kind of each output's copy when it was released; -1 for none.
  std::array<int, kOutputFileCount - 1> m_ReleasedKinds = Unreleased();
  static std::array<int, kOutputFileCount - 1> Unreleased()
  {
    std::array<int, kOutputFileCount - 1> kinds;
    kinds.fill(-1);
    return kinds;
  }
};
