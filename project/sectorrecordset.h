#pragma once
// The SECTOR table. DOCUMENTATION is not used: neither read nor written.

#include <string>

#include "project/recordset.h"
#include "project/sector.h"

class CSectorRecordset : public QuaskoObjectRecordset<QuaskoSector>
{
public:
  explicit CSectorRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "SECTOR"; }

  // Id, name (trimmed) and PARENT_ID as the sector's parent id until the
  // tree is linked; stored, with the row's VERSION. LEVEL is not read: the
  // level follows from the place in the tree.
  void CopyTo(QuaskoSector& sector) const;
  // PARENT_ID from the parent link (the root sector has id 0), LEVEL from
  // the sector's level.
  void CopyFrom(const QuaskoSector& sector) override;
  std::string ObjectName(const QuaskoSector& sector) const override { return sector.GetName(); }

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "SECTOR", lastId);
  }

  int32_t m_ID = 0;
  int32_t m_PARENT_ID = 0;
  std::string m_NAME;
  int32_t m_LEVEL = 0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};
