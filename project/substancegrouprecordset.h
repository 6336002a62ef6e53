#pragma once
// The SUBSTANCEGROUP table.

#include <string>

#include "project/recordset.h"
#include "project/substancegroup.h"

class CSubstanceGroupRecordset : public QuaskoObjectRecordset<QuaskoSubstanceGroup>
{
public:
  explicit CSubstanceGroupRecordset(QuaskoDatabase& database) : QuaskoObjectRecordset(database) {}

  std::string GetTableName() const override { return "SUBSTANCEGROUP"; }

  // Id, name (trimmed), sum flag when SUM is 1; stored, with the row's VERSION.
  void CopyTo(QuaskoSubstanceGroup& group) const;
  void CopyFrom(const QuaskoSubstanceGroup& group) override;
  std::string ObjectName(const QuaskoSubstanceGroup& group) const override { return group.GetName(); }

  static bool QueryMaxId(int& lastId, QuaskoDatabase& database)
  {
    return QuaskoRecordset::QueryMaxId(database, "SUBSTANCEGROUP", lastId);
  }

  int32_t m_ID = 0;
  std::string m_NAME;
  uint8_t m_SUM = 0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};
