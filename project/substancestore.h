#pragma once
// The store of the substance groups with their substances (SUBSTANCEGROUP,
// SUBSTANCE) in the current data version.

#include "project/aggregatestore.h"

class QuaskoSubstance;
class QuaskoSubstanceContainer;
class QuaskoSubstanceGroup;

class QuaskoSubstanceStore : public QuaskoAggregateStore
{
public:
  using QuaskoAggregateStore::QuaskoAggregateStore;

  // The groups (at most three, lowest ids first) with their substances (at
  // most five per group) into the empty container; substances of groups not
  // loaded are skipped. On a database error (shown) what was read stays and
  // the answer is false.
  bool Load(QuaskoSubstanceContainer& substances);

  // The groups and their substances by the write rule. False when any row
  // failed (shown); the store goes on past it.
  bool Store(const QuaskoSubstanceContainer& substances);

  // The removal row of the substance only (its records stay: loading drops
  // them with their substance), or of the group. Nothing for what was never
  // stored. True when the row was written.
  bool WriteRemoved(QuaskoSubstance& substance);
  bool WriteRemoved(QuaskoSubstanceGroup& group);
};
