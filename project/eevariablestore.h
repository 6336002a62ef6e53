#pragma once
// The store of the explanatory variables with the parameters of their
// algorithms (EEV, EEV_PARAMETERS) in the current data version.

#include "project/aggregatestore.h"

class QuaskoEEVariable;
class QuaskoEEVariableContainer;

class QuaskoEEVariableStore : public QuaskoAggregateStore
{
public:
  using QuaskoAggregateStore::QuaskoAggregateStore;

  // At most thirty variables, lowest ids first, with their algorithms, into
  // the empty container. On a database error (shown) what was read stays
  // and the answer is false.
  bool Load(QuaskoEEVariableContainer& variables);
  // The parameters of the variable's present algorithm; true at once for a
  // variable without one, false when no row was found or on a database
  // error (shown).
  bool LoadParameters(QuaskoEEVariable& variable);

  // The variables by the write rule and the changed parameters of their
  // algorithms by their own rule: a parameter from an ancestor's row is
  // copied into the current version; any other is updated in the current
  // version first and inserted when that finds no row. False when any row
  // failed (shown); the store goes on past it.
  bool Store(const QuaskoEEVariableContainer& variables);

  // The removal rows of the variable and of every stored parameter of its
  // algorithm. Nothing for a variable never stored. True when every row was
  // written.
  bool WriteRemoved(QuaskoEEVariable& variable);
};
