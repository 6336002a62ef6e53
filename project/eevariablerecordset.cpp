/*
 * Carries one row between the table and a variable: DoFieldExchange ties the columns to the
 * members, which CopyTo reads and CopyFrom fills.
 */
#include "project/eevariablerecordset.h"

#include "algorithms/quaskoalgorithm.h"

void CEEVariableRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Text("NAME", m_NAME);
  fx.Long("DIMENSION", m_DIMENSION);
  fx.Text("UNIT", m_UNIT);
  fx.Text("ALGORITHM", m_ALGORITHM);
}

void CEEVariableRecordset::CopyTo(QuaskoEEVariable& variable) const
{
  variable.SetId(m_ID);
  variable.SetName(m_NAME);
  variable.SetDimension(m_DIMENSION);
  variable.SetUnit(m_UNIT);
  // SetAlgorithm leaves the dimension alone, so the value from the row stands.
  variable.SetAlgorithm(m_ALGORITHM.empty() ? nullptr : CreateAlgorithm(m_ALGORITHM));
  MarkRead(variable);
}

void CEEVariableRecordset::CopyFrom(const QuaskoEEVariable& variable)
{
  m_ID = variable.GetId();
  m_NAME = variable.GetName();
  m_DIMENSION = variable.GetDimension();
  m_UNIT = variable.GetUnit();
  // A name kept through SetAlgorithmName is written too, even when the variable has no algorithm.
  m_ALGORITHM = variable.GetAlgorithmName();
}
