#pragma once
// A WHERE condition of the database layer: text with '?' markers and the
// values bound to them, in order. Column names in the text are already
// quoted; no value is ever written into the text.

#include <string>
#include <vector>

#include "platform/odbc.h"

struct QuaskoSqlFilter
{
  std::string text;
  std::vector<odbc::Value> params;

  bool IsEmpty() const { return text.empty(); }
  // "(this) AND (other)"; an empty side drops out.
  QuaskoSqlFilter And(const QuaskoSqlFilter& other) const;
};
