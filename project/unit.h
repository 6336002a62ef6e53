#pragma once
// The unit table of the project database (UNIT_TABLE): every unit symbol has
// a value, its size in a common base, so that a quantity in unit a times
// value(a) / value(b) is that quantity in unit b. The project document owns
// the table; it is read when the database opens and never stored.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/dbobject.h"

// The object's name is the unit's long name; the symbol is the table key.
class QuaskoUnit : public QuaskoDBObject
{
public:
  QuaskoUnit() = default;
  QuaskoUnit(const std::string& symbol, const std::string& name, double value);
  QuaskoUnit(const QuaskoUnit&) = delete;
  QuaskoUnit& operator=(const QuaskoUnit&) = delete;

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  const std::string& GetSymbol() const { return m_Symbol; }
  // Stored trimmed.
  void SetSymbol(const std::string& symbol) { m_Symbol = TrimName(symbol); }

  double GetValue() const { return m_Value; }
  void SetValue(double value) { m_Value = value; }

private:
  int m_Id = 0;
  std::string m_Symbol;
  double m_Value = 1.0;
};

// Symbol (exact, case-sensitive) to owned unit record.
using QuaskoUnitTable = std::map<std::string, std::unique_ptr<QuaskoUnit>>;

// The unit of that symbol, or null.
QuaskoUnit* FindUnit(const QuaskoUnitTable& table, const std::string& symbol);

// value(from) / value(to): multiplying a quantity in unit 'from' by it gives
// the quantity in unit 'to'. 0 when either symbol is missing, and also when
// 'to' has the value 0 (no conversion exists rather than an infinite one).
double UnitConversionFactor(const QuaskoUnitTable& table, const std::string& from, const std::string& to);

// All units by value, smallest first; equal values keep symbol order.
std::vector<QuaskoUnit*> ListUnitsByFactor(const QuaskoUnitTable& table);

// The symbols in ListUnitsByFactor order, each followed by '\n'.
std::string JoinUnitNamesByFactor(const QuaskoUnitTable& table);

// Deletes every unit record and empties the table.
void ClearUnitTable(QuaskoUnitTable& table);
