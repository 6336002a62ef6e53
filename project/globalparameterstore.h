#pragma once
// The store of the global parameters (GLOBAL_PARAMETERS) of the current
// data version.

#include "project/aggregatestore.h"
#include "project/globalparameters.h"

class QuaskoGlobalParameterStore : public QuaskoAggregateStore
{
public:
  using QuaskoAggregateStore::QuaskoAggregateStore;

  // Sets the values of the named parameters from their rows; names the map
  // does not hold are ignored. False when no row was found or on a database
  // error (shown).
  bool Load(QuaskoGlobalParameters::Map& parameters);

  // One row per parameter by the write rule, keyed by its name. False when
  // any row failed (shown); the store goes on past it.
  bool Store(QuaskoGlobalParameters::Map& parameters);
};
