/*
 * Serves as the row buffer between the SUBSTANCEGROUP table and group objects, one row at a time.
 */
#pragma once
// The SUBSTANCEGROUP table.

#include <string>

#include "project/recordset.h"
#include "project/substancegroup.h"

class CSubstanceGroupRecordset : public QuaskoObjectRecordset<QuaskoSubstanceGroup>
{
public:
  explicit CSubstanceGroupRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "SUBSTANCEGROUP"; }

  // Id, name (trimmed), sum flag when SUM is 1; stored, with the row's VERSION.
  void CopyTo(QuaskoSubstanceGroup& group) const;
  // Fills ID, NAME and SUM from the group and leaves VERSION and REMOVED as they are.
  void CopyFrom(const QuaskoSubstanceGroup& group) override;
  std::string ObjectName(const QuaskoSubstanceGroup& group) const override { return group.GetName(); }

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "SUBSTANCEGROUP", lastId);
  }

  // These hold the current row; CopyTo reads them, so a row must have been fetched first.
  int32_t m_ID = 0;
  std::string m_NAME;
  uint8_t m_SUM = 0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};
