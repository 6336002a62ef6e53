#pragma once
// The SOURCE table (diffuse sources). DOCUMENTATION is not used.

#include <string>

#include "project/diffusesource.h"
#include "project/recordset.h"

class CSourceRecordset : public QuaskoObjectRecordset<QuaskoDiffuseSource>
{
public:
  explicit CSourceRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "SOURCE"; }

  // Id, name (trimmed), dimension (a different one clears the variable
  // link), %RAIN and %IWWT; the three stored shares go through the share
  // setter one after the other and the fourth is set to 100 minus their sum,
  // so the shares in memory always sum to 100. Stored, with the row's
  // VERSION. SECTOR_ID and EEV_ID stay in the members for the loader.
  void CopyTo(QuaskoDiffuseSource& source) const;
  // SECTOR_ID from the parent (0 without one), EEV_ID from the variable (0
  // without one), the first three shares, %RAIN and %IWWT.
  void CopyFrom(const QuaskoDiffuseSource& source) override;
  std::string ObjectName(const QuaskoDiffuseSource& source) const override { return source.GetName(); }

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "SOURCE", lastId);
  }

  int32_t m_ID = 0;
  int32_t m_SECTOR_ID = 0;
  std::string m_NAME;
  int32_t m_DIMENSION = 0;
  int32_t m_EEV_ID = 0;
  double m_WATER = 0.0;
  double m_SURFACE = 0.0;
  double m_DRAIN = 0.0;
  double m_RAIN = 0.0;
  double m_IWWT = 0.0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};
