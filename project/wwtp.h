#pragma once
// A waste-water treatment plant with its treatment values per substance. The
// plants are read from the plant tables, not from the database, so their
// bookkeeping keeps its initial values.

#include <map>
#include <memory>
#include <string>

#include "project/dbobject.h"
#include "project/storedrow.h"

struct QuaskoWWTPSubstanceValues : public QuaskoStoredRow
{
  double efficiency = 0.0;
  double untreated = 0.0;
  // Minus one, not zero, until a value is read.
  double influent = -1.0;
};

class QuaskoWWTP : public QuaskoDBObject
{
public:
  using ValueMap = std::map<long, QuaskoWWTPSubstanceValues>;

  QuaskoWWTP(int id, const std::string& name) : QuaskoDBObject(name), m_Id(id) {}
  QuaskoWWTP(const QuaskoWWTP&) = delete;
  QuaskoWWTP& operator=(const QuaskoWWTP&) = delete;

  // The plant's number in the plant tables.
  int GetId() const { return m_Id; }

  // Each replaces one field of the substance's record, or inserts a record
  // with the given value and the defaults for the rest.
  void SetEfficiency(long substanceId, double value) { m_Values[substanceId].efficiency = value; }
  void SetUntreated(long substanceId, double value) { m_Values[substanceId].untreated = value; }
  void SetInfluent(long substanceId, double value) { m_Values[substanceId].influent = value; }

  // Copies the record; false when the plant has none for the substance.
  bool FindSubstanceValues(long substanceId, QuaskoWWTPSubstanceValues& out) const;

  const ValueMap& GetValues() const { return m_Values; }

private:
  int m_Id;
  ValueMap m_Values;
};

// The plants by id, and the sewer-network nodes that are plants. The plant
// table readers fill both maps directly.
class QuaskoWWTPContainer
{
public:
  QuaskoWWTPContainer() = default;
  virtual ~QuaskoWWTPContainer();
  QuaskoWWTPContainer(const QuaskoWWTPContainer&) = delete;
  QuaskoWWTPContainer& operator=(const QuaskoWWTPContainer&) = delete;

  // Plant id to owned plant.
  std::map<long, std::unique_ptr<QuaskoWWTP>> plants;
  // Sewer-network node id to plant id.
  std::map<long, long> nodes;

  // The plant of a node; null when the node is not mapped or its plant id
  // names no plant.
  QuaskoWWTP* FindByNodeId(long nodeId) const;

  // Empties the node map, deletes every plant and empties the plant map.
  void Clear();
};
