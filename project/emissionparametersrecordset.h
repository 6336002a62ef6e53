#pragma once
// The SOURCExSUBSTANCE table: the emission parameters of one substance for
// one diffuse source, keyed by both ids. DOCUMENTATION is not used.

#include <optional>
#include <string>

#include "project/recordset.h"

class QuaskoEmissionParameters;

class CEmissionParametersRecordset : public QuaskoLinkRecordset<QuaskoEmissionParameters>
{
public:
  explicit CEmissionParametersRecordset(odbc::Connection& connection) : QuaskoLinkRecordset(connection) {}

  std::string GetTableName() const override { return "SOURCExSUBSTANCE"; }

  // The factor is EF_1D when that is not NULL; otherwise the empty text when
  // EF_2D is NULL or blank, else EF_2D (trimmed) made a full path against
  // the project folder. Efficiency and rain sensitivity; stored, with the
  // row's VERSION. The two ids stay in the members.
  void CopyTo(QuaskoEmissionParameters& record) const;
  // A number factor goes to EF_1D (0 as 0) with EF_2D NULL; a raster factor
  // goes to EF_2D relative to the project folder with '\\', EF_1D NULL.
  void CopyFrom(const QuaskoEmissionParameters& record, int sourceId, int substanceId) override;

  int32_t m_SOURCE_ID = 0;
  int32_t m_SUBSTANCE_ID = 0;
  std::optional<double> m_EF_1D;
  std::optional<std::string> m_EF_2D;
  double m_EFFICIENCY_IWWT = 0.0;
  double m_SENSITIVITY_RAIN = 0.0;

protected:
  std::string RecordName() const override { return "emission parameters"; }
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};
