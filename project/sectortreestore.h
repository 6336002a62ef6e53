#pragma once
// The store of the sector tree with its sources (SECTOR, SOURCE with
// SOURCExSUBSTANCE, POINTSOURCE with SAMPLEPOINT and SAMPLEPOINTxSUBSTANCE)
// in the current data version.

#include <vector>

#include "project/aggregatestore.h"

class QuaskoDiffuseSource;
class QuaskoEEVariableContainer;
class QuaskoNode;
class QuaskoPointSource;
class QuaskoRootSector;
class QuaskoSamplePoint;
class QuaskoSubstanceContainer;

class QuaskoSectorTreeStore : public QuaskoAggregateStore
{
public:
  using QuaskoAggregateStore::QuaskoAggregateStore;

  // The sectors below the empty root (at most seven children per sector;
  // sectors without a loaded parent are dropped with their subtrees), the
  // diffuse sources and then the point sources (a sector takes a source
  // while it has fewer than five children), their per-substance records and
  // the sample points. Records of a source, sample point or substance not
  // loaded are dropped; a source's variable is found among the variables.
  // On a database error (shown) what was read stays and the answer is false.
  bool Load(QuaskoRootSector& root, const QuaskoSubstanceContainer& substances,
            const QuaskoEEVariableContainer& variables);

  // Each writes by the write rule and goes on after a row that failed
  // (shown); false when anything failed. Sectors: every sector below the
  // root, depth first. Diffuse sources: each with all its per-substance
  // records. Point sources: each with its sample points and their emissions.
  bool StoreSectors(QuaskoRootSector& root);
  bool StoreDiffuseSources(QuaskoRootSector& root);
  bool StorePointSources(QuaskoRootSector& root);

  // The removal rows of one removed object (nothing for what was never
  // stored). A node writes its whole subtree with the records below it: the
  // diffuse sources, the point sources, the sectors below it and itself.
  // True when every row was written.
  bool WriteRemoved(QuaskoNode& node);
  bool WriteRemoved(QuaskoSamplePoint& point);

private:
  bool WriteDiffuseSources(const std::vector<QuaskoDiffuseSource*>& sources, bool removal);
  bool WritePointSources(const std::vector<QuaskoPointSource*>& sources, bool removal);
};
