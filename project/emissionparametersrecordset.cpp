/*
 * Translates between the two nullable factor columns and a factor with a kind, where NULL in EF_1D
 * marks a raster. Raster paths are relative to ProjectPath in the table and full in memory, so
 * both copy directions depend on that folder.
 */
#include "project/emissionparametersrecordset.h"

#include "algorithms/studyarea.h"
#include "framework/base/paths.h"
#include "project/dbobject.h"
#include "project/emissionfactor.h"

void CEmissionParametersRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("SOURCE_ID", m_SOURCE_ID, Role::Key);
  fx.Long("SUBSTANCE_ID", m_SUBSTANCE_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Double("EF_1D", m_EF_1D);
  fx.Text("EF_2D", m_EF_2D);
  fx.Double("EFFICIENCY_IWWT", m_EFFICIENCY_IWWT);
  fx.Double("SENSITIVITY_RAIN", m_SENSITIVITY_RAIN);
}

void CEmissionParametersRecordset::CopyTo(QuaskoEmissionParameters& record) const
{
  QuaskoEmissionFactor factor;
  // Tests for presence, not for the value: a stored 0 is a number factor of 0, not a raster.
  if (m_EF_1D)
  {
    factor.kind = QuaskoEmissionFactor::kNumber;
    factor.number = *m_EF_1D;
  }
  else
  {
    factor.kind = QuaskoEmissionFactor::kRaster;
    const std::string stored = TrimName(m_EF_2D.value_or(std::string()));
    // Blank text is not resolved against the folder, so a row with both columns NULL gives a
    // raster factor with an empty path.
    if (!stored.empty())
      factor.path = TrimName(ArdentaLib::GetFullPath(ProjectPath, stored));
  }
  record.SetFactors(factor);
  record.SetEfficiencyIWWT(m_EFFICIENCY_IWWT);
  record.SetRainSensitivity(m_SENSITIVITY_RAIN);
  MarkRead(record);
}

void CEmissionParametersRecordset::CopyFrom(const QuaskoEmissionParameters& record, int sourceId, int substanceId)
{
  m_SOURCE_ID = sourceId;
  m_SUBSTANCE_ID = substanceId;
  const QuaskoEmissionFactor factor = record.GetFactors();
  if (factor.kind == QuaskoEmissionFactor::kNumber)
  {
    m_EF_1D = factor.number;
    m_EF_2D.reset();
  }
  else
  {
    // A number left from an earlier record would make CopyTo ignore the path.
    m_EF_1D.reset();
    m_EF_2D = ArdentaLib::GetRelativePath(ProjectPath, factor.path, '\\');
  }
  m_EFFICIENCY_IWWT = record.GetEfficiencyIWWT();
  m_SENSITIVITY_RAIN = record.GetRainSensitivity();
}
