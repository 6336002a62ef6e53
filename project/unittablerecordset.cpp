/*
 * Binds the columns of a unit row to members, with ID as the key, and copies the current row into
 * a unit.
 */
#include "project/unittablerecordset.h"

#include "project/unit.h"

void CUnitTableRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  fx.Long("ID", m_ID, QuaskoColumnRole::Key);
  fx.Text("SYMBOL", m_SYMBOL);
  fx.Text("NAME", m_NAME);
  fx.Double("VALUE", m_VALUE);
}

void CUnitTableRecordset::CopyTo(QuaskoUnit& unit) const
{
  unit.SetId(m_ID);
  unit.SetSymbol(m_SYMBOL);
  unit.SetName(m_NAME);
  unit.SetValue(m_VALUE);
}
