/*
 * Computes a variable's raster on demand and keeps it until the next computation. GetGrid starts
 * ComputeGrid when no grid is held, ComputeGrid runs the algorithm handed over by SetAlgorithm,
 * and ComputeFailureReason turns an exception into the text of the message box. The last two
 * functions only build reason texts for a source that lacks a grid or a variable.
 */
#include "project/eevariable.h"

#include <exception>

#include "algorithms/quaskoalgorithm.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "modelcore/exceptions.h"
#include "modelcore/grid.h"
#include "platform/messageservice.h"

namespace
{

// The English text of message 20580 for when no language library is loaded.
const char kComputeFailedText[] = "The emission explanatory variable '%1' could not be computed.\n%2";

} // namespace

QuaskoEEVariable::QuaskoEEVariable(const std::string& name) : QuaskoDBObject(name) {}

QuaskoEEVariable::~QuaskoEEVariable() = default;

void QuaskoEEVariable::SetAlgorithm(std::unique_ptr<QuaskoAlgorithm> algorithm)
{
  m_Algorithm = std::move(algorithm);
  // The name is read through the member, because the argument is null after the move.
  m_AlgorithmName = m_Algorithm != nullptr ? m_Algorithm->GetName() : std::string();
}

bool QuaskoEEVariable::ComputeGrid()
{
  // Dropped before the checks, so no early return leaves a raster of older parameters behind.
  m_Grid.reset();
  if (!m_Algorithm || !m_Algorithm->CanCompute())
    return false;
  try
  {
    m_Grid = m_Algorithm->Compute();
    return true;
  }
  catch (...)
  {
    std::string format = LoadResourceString(kComputeVariableFailedMessageId);
    if (format.empty())
      format = kComputeFailedText;
    // ComputeFailureReason rethrows the current exception, so it has to be called inside this
    // handler.
    ArdentaLib::ShowMessage(FormatMessageInserts(format, {GetName(), ComputeFailureReason()}),
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    m_Grid.reset();
    return false;
  }
}

quasko::Grid<float>* QuaskoEEVariable::GetGrid()
{
  // A failure is not remembered: while there is no grid, each call computes again and may show the
  // message again.
  if (!m_Grid)
    ComputeGrid();
  return m_Grid.get();
}

std::string ComputeFailureReason()
{
  // The model core's classes are tested first, so they get their fixed text.
  try
  {
    // Rethrows the exception the caller is handling, so that its type selects the text below; with
    // none in flight this would end the program through std::terminate.
    throw;
  }
  catch (const quasko::InvalidValueException&)
  {
    return "The value of some input paramater is out of range";
  }
  catch (const quasko::NullPointerException&)
  {
    return "Some necessary input data is missing";
  }
  catch (const quasko::UnknownGridTypeException&)
  {
    return "Some grid has an unknown type";
  }
  catch (const quasko::InvalidSizeException&)
  {
    return "The extent of some input grid differs from the extent of the study area";
  }
  catch (const quasko::InvalidTypeException&)
  {
    return "Some sewernetwork contains nodes of an incompatible type";
  }
  catch (const quasko::InvalidIdException&)
  {
    return "Some id in a sewermask is not found in the corresponding sewernetwork";
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  catch (...)
  {
    return "Unknown error";
  }
}

std::string VariableWithoutGrid(const QuaskoEEVariable& variable)
{
  return "The explanatory variable '" + variable.GetName() + "' has no grid: its computation failed.";
}

std::string MissingVariable(const std::string& source, int id)
{
  return "The source '" + source + "' refers to the explanatory variable with id " + std::to_string(id) +
         ", which does not exist.";
}
