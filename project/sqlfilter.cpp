/*
 * Joins two filters into one condition.
 */
#include "project/sqlfilter.h"

QuaskoSqlFilter QuaskoSqlFilter::And(const QuaskoSqlFilter& other) const
{
  if (other.IsEmpty())
    return *this;
  if (IsEmpty())
    return other;
  QuaskoSqlFilter joined;
  // Parentheses keep an OR within its own side; the values below follow marker order.
  joined.text = "(" + text + ") AND (" + other.text + ")";
  joined.params = params;
  joined.params.insert(joined.params.end(), other.params.begin(), other.params.end());
  return joined;
}
