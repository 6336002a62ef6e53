/*
 * Stores the outputs numbered 2 to 27 in one array, output n at index n - 2. A setter copies its
 * grid into the slot while HandOver moves one in, and both go through Keep, which also records the
 * names. A kind query looks first at the kept grid, then at the kind noted on release, then at a
 * default. ReleaseKeptGrids and Clear both empty the slots, but only Clear forgets the noted
 * kinds.
 */
#include "project/modeloutputhandler.h"

#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridoperations.h"

namespace
{

// The outputs whose kind follows the source's gross emission until a copy is
// kept; the others are sparse: few cells reach the sewers and the plants.
bool FollowsDefaultType(int output)
{
  switch (output)
  {
  case kSewerSystemOutput:
  case kDrainOutput:
  case kSewLeakageOutput:
    return false;
  default:
    // The range relies on the numbering: 13 to 20 are sparse, and 21 follows the default again.
    return output < kSewOverflowOutput || output > kWwtpResidualOutput;
  }
}

// Guards the index n - 2: number 1 has no slot, and neither has the 0 that OutputNumber returns
// when nothing matches.
bool IsKeptOutput(int output)
{
  return output >= kLossOutput && output <= kNetEmissionOutput;
}

} // namespace

QuaskoModelOutputHandler::~QuaskoModelOutputHandler()
{
  Clear();
}

// The pasted name must match an enumerator too, so an output added to the list also needs a number
// inside the kept range.
#define QUASKO_DEFINE_OUTPUT(Name)                                                                                     \
  void QuaskoModelOutputHandler::Set##Name(quasko::Grid<float>* grid, Names source, Names substance)                   \
  {                                                                                                                    \
    KeepCopy(k##Name##Output, grid, source, substance);                                                                \
  }                                                                                                                    \
  int QuaskoModelOutputHandler::Get##Name##GridType()                                                                  \
  {                                                                                                                    \
    return KindOf(k##Name##Output);                                                                                    \
  }
QUASKO_MODEL_OUTPUTS(QUASKO_DEFINE_OUTPUT)
#undef QUASKO_DEFINE_OUTPUT

int QuaskoModelOutputHandler::OutputNumber(Output output)
{
#define QUASKO_OUTPUT_NUMBER(Name)                                                                                     \
  if (output == &quasko::ModelOutputHandler<float>::Set##Name)                                                         \
    return k##Name##Output;
  QUASKO_MODEL_OUTPUTS(QUASKO_OUTPUT_NUMBER)
#undef QUASKO_OUTPUT_NUMBER
  return 0;
}

void QuaskoModelOutputHandler::HandOver(Output output, std::unique_ptr<quasko::Grid<float>> grid, Names source,
                                        Names substance)
{
  const int number = OutputNumber(output);
  if (!IsKeptOutput(number))
  {
    quasko::ModelOutputHandler<float>::HandOver(output, std::move(grid), source, substance);
    return;
  }
  // A grid handed over skips ConvertGrid, which refuses other kinds for the setters, so its kind
  // is checked here. A null grid passes and empties the slot.
  if (grid && grid->Kind() != quasko::kDenseGrid && grid->Kind() != quasko::kSparseGrid)
  {
    Keep(number, nullptr, source, substance);
    throw quasko::UnknownGridTypeException();
  }
  Keep(number, std::move(grid), source, substance);
}

void QuaskoModelOutputHandler::SetGridType(int kind)
{
  if (kind != quasko::kDenseGrid && kind != quasko::kSparseGrid)
    throw quasko::UnknownGridTypeException();
  m_DefaultType = kind;
}

// With a cell of 10 and a factor of 0.5, the private drain gains 10 and then 5, the leakage only 5
// and the net emission only 10.
void QuaskoModelOutputHandler::AddToKeptGrids(const quasko::Grid<float>& grid, float factor)
{
  for (int output :
       {kNetEmissionOutput, kPdResidualOutput, kPdTreatedOutput, kPrivateDrainOutput, kGrossEmissionWaterOutput})
    AddInto(output, grid);
  if (factor > 0)
  {
    const auto scaled = quasko::ScaleGrid(grid, factor);
    for (int output : {kPdLeakageOutput, kPrivateDrainOutput, kGrossEmissionWaterOutput})
      AddInto(output, *scaled);
  }
}

void QuaskoModelOutputHandler::Clear()
{
  m_SourceName.clear();
  m_SubstanceName.clear();
  for (auto& kept : m_Kept)
    kept.reset();
  m_ReleasedKinds = Unreleased();
}

void QuaskoModelOutputHandler::ReleaseKeptGrids()
{
  // Empty slots are skipped, so a second release does not wipe the kinds noted by the first.
  for (std::size_t i = 0; i < m_Kept.size(); ++i)
    if (m_Kept[i])
    {
      m_ReleasedKinds[i] = m_Kept[i]->Kind();
      m_Kept[i].reset();
    }
}

const quasko::Grid<float>* QuaskoModelOutputHandler::GetKeptGrid(int output) const
{
  return IsKeptOutput(output) ? m_Kept[static_cast<std::size_t>(output - 2)].get() : nullptr;
}

std::unique_ptr<quasko::Grid<float>> QuaskoModelOutputHandler::CopyOutputGrid(const quasko::Grid<float>& grid)
{
  // ConvertGrid copies through the initializer of the kind asked for and
  // refuses kinds other than dense and sparse.
  return quasko::ConvertGrid(grid, grid.Kind());
}

void QuaskoModelOutputHandler::Keep(int output, std::unique_ptr<quasko::Grid<float>> grid, Names source,
                                    Names substance)
{
  m_SourceName = source;
  m_SubstanceName = substance;
  Slot(output) = std::move(grid);
}

void QuaskoModelOutputHandler::KeepCopy(int output, const quasko::Grid<float>* grid, Names source, Names substance)
{
  // Emptied before copying, so that a copy that throws cannot leave the previous grid under the
  // new names. The grid passed in must not be the slot's own, which is destroyed here.
  Keep(output, nullptr, source, substance);
  if (grid)
    Slot(output) = CopyOutputGrid(*grid);
}

int QuaskoModelOutputHandler::KindOf(int output) const
{
  if (const auto* kept = GetKeptGrid(output))
    return kept->Kind();
  // Keep does not reset the noted kind, so an output that receives null after a release still
  // answers it.
  const int released = m_ReleasedKinds[static_cast<std::size_t>(output - 2)];
  if (released >= 0)
    return released;
  return FollowsDefaultType(output) ? m_DefaultType : m_SparseType;
}

void QuaskoModelOutputHandler::AddInto(int output, const quasko::Grid<float>& grid)
{
  // An empty slot takes the kind of the added grid, which later queries then answer.
  auto& kept = Slot(output);
  if (kept)
    quasko::AddGridTo(grid, *kept);
  else
    kept = CopyOutputGrid(grid);
}
