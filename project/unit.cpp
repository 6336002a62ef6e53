/*
 * Looks up units by symbol, derives conversion factors from their values and lists them by size.
 * The table owns the units, so the pointers handed out are valid until their entry is removed or
 * the table is cleared.
 */
#include "project/unit.h"

#include <algorithm>

QuaskoUnit::QuaskoUnit(const std::string& symbol, const std::string& name, double value)
    : QuaskoDBObject(name),
      m_Value(value)
{
  // Goes through the setter so that the symbol is trimmed here too.
  SetSymbol(symbol);
}

QuaskoUnit* FindUnit(const QuaskoUnitTable& table, const std::string& symbol)
{
  auto it = table.find(symbol);
  return it == table.end() ? nullptr : it->second.get();
}

double UnitConversionFactor(const QuaskoUnitTable& table, const std::string& from, const std::string& to)
{
  const QuaskoUnit* a = FindUnit(table, from);
  const QuaskoUnit* b = FindUnit(table, to);
  // With values 1000 for 'from' and 10 for 'to' the factor is 100.
  if (a == nullptr || b == nullptr || b->GetValue() == 0.0)
    return 0.0;
  return a->GetValue() / b->GetValue();
}

std::vector<QuaskoUnit*> ListUnitsByFactor(const QuaskoUnitTable& table)
{
  std::vector<QuaskoUnit*> units;
  units.reserve(table.size());
  // Empty entries are left out because the comparison below dereferences each pointer.
  for (const auto& entry : table)
    if (entry.second != nullptr)
      units.push_back(entry.second.get());
  std::stable_sort(units.begin(), units.end(),
                   [](const QuaskoUnit* a, const QuaskoUnit* b) { return a->GetValue() < b->GetValue(); });
  return units;
}

std::string JoinUnitNamesByFactor(const QuaskoUnitTable& table)
{
  std::string text;
  for (const QuaskoUnit* unit : ListUnitsByFactor(table))
  {
    text += unit->GetSymbol();
    text += '\n';
  }
  return text;
}

void ClearUnitTable(QuaskoUnitTable& table)
{
  table.clear();
}
