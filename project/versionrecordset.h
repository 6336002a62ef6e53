#pragma once
// The VERSION table: one row per data version. Not versioned itself.

#include <string>

#include "project/recordset.h"

class QuaskoVersion;

class CVersionRecordset : public QuaskoRecordset
{
public:
  explicit CVersionRecordset(odbc::Connection& connection) : QuaskoRecordset(connection) {}

  std::string GetTableName() const override { return "VERSION"; }

  // Copies the current row into the version: name, purpose and
  // documentation trimmed, locked when LOCKED is 1, the creation date. The
  // parent link is the caller's (it is found by PARENT_ID).
  void CopyTo(QuaskoVersion& version) const;
  // Copies the version into the members: ID, PARENT_ID (0 for a root), the
  // texts, LOCKED 1 or 0 and the creation date.
  void CopyFrom(const QuaskoVersion& version);

  // Rewrites the row of the version's id. False without a version, when no
  // row has that id, or on a database error (shown). The modified flag is
  // left as it is.
  bool UpdateRow(QuaskoVersion* version);
  // Inserts the version's row and marks it stored; its id, or -1 without a
  // version or on a database error (shown).
  int InsertRow(QuaskoVersion* version);

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "VERSION", lastId);
  }

  int32_t m_ID = 0;
  int32_t m_PARENT_ID = 0;
  std::string m_NAME;
  odbc::Timestamp m_CREATE_DATE{2012, 1, 1, 0, 0, 0, 0};
  uint8_t m_LOCKED = 0;
  std::string m_PURPOSE;
  std::string m_DOCUMENTATION;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};
