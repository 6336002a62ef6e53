#pragma once
// Tests and depth-first walks over the sector tree. The walks keep their own
// stack so that callers (the model run, the result tables, the imports) can
// stop, resume and use each source as it comes, in pre-order and child order.
//
//   QuaskoNodeStack stack;
//   PushSectorChildren(start, stack);
//   while (ContainsDiffuseSource(stack)) {
//     auto* source = static_cast<QuaskoDiffuseSource*>(stack.top());
//     stack.pop();
//     ...
//   }

#include <stack>
#include <vector>

class QuaskoDiffuseSource;
class QuaskoNode;
class QuaskoPointSource;
class QuaskoSector;
class QuaskoSubstance;
class QuaskoEEVariable;

using QuaskoNodeStack = std::stack<QuaskoNode*>;

// True for every sector but the root (a sector with a parent).
bool IsChildSector(const QuaskoNode* node);

// Pushes all children of a sector, last child first, so that popping yields
// them in child order; other nodes push nothing.
void CollectSectorChildren(QuaskoNode* node, QuaskoNodeStack& stack);

// The node and every node below it, sectors and sources alike; 0 for null.
int CountSubtreeNodes(QuaskoNode* node);

// As CollectSectorChildren, only the children that are sectors with a parent.
void CollectActiveChildSectors(QuaskoNode* node, QuaskoNodeStack& stack);

// Seeds or extends the walk over diffuse sources: pushes, last first, the
// children of a sector that are diffuse sources or sectors.
void PushSectorChildren(QuaskoNode* node, QuaskoNodeStack& stack);

// Expands sectors at the top of the stack until a diffuse source is on top
// (true; the caller pops and uses it) or the stack is empty (false).
bool ContainsDiffuseSource(QuaskoNodeStack& stack);

// The same walk for point sources.
void PushSectorChildrenForPoints(QuaskoNode* node, QuaskoNodeStack& stack);
bool ContainsPointSource(QuaskoNodeStack& stack);

// The sources of one kind in the subtree of top, collected by those walks in
// pre-order and child order (top itself when it is such a source), for
// callers that change the tree while they go through them.
std::vector<QuaskoDiffuseSource*> DiffuseSourcesBelow(QuaskoNode& top);
std::vector<QuaskoPointSource*> PointSourcesBelow(QuaskoNode& top);
// The diffuse and point sources alike, in pre-order and child order.
std::vector<QuaskoNode*> SourcesBelow(QuaskoNode& top);

// Removing a substance or an explanatory variable must not leave entries keyed
// by, or links to, an object that is about to be freed. These clear them in
// the subtree of the node (the root, or a removed node waiting to be stored):
// the substance's emission parameters and point emissions, and the variable
// links of diffuse sources. The database rows are left to the store.
void ForgetSubstance(QuaskoNode* subtree, const QuaskoSubstance* substance);
void ForgetExplanatoryVariable(QuaskoNode* subtree, const QuaskoEEVariable* variable);

class QuaskoSubstanceContainer;

// The in-use marking of substances by the sources of the tree below root:
// a substance is in use when some diffuse source has an emission-parameter
// record for it (whatever its values) or some sample point of a point source
// has an emission for it; every other substance ends with the flag cleared.
void MarkSubstancesUsedBySources(const QuaskoSubstanceContainer& substances, QuaskoNode* root);
