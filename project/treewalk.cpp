/*
 * Walks the sector tree with an explicit stack instead of recursion, and builds searches, counts
 * and clean-up on those walks. One helper pushes the wanted children of a sector; the resumable
 * walks differ in the filter they give it and in the source type at which they stop. A caller
 * seeds the stack, asks for the next source, uses the top and pops it before asking again. Work
 * that needs the whole subtree goes through a single visitor instead.
 */
#include "project/treewalk.h"

#include "project/diffusesource.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"

namespace
{

// Pushes the children that pass the filter in reverse, so the first child ends on top: children A,
// B, C go in as C, B, A and come off as A, B, C. A null node or one that is no sector fails the
// cast and pushes nothing.
template <class Keep>
void PushChildrenIf(QuaskoNode* node, QuaskoNodeStack& stack, Keep keep)
{
  auto* sector = dynamic_cast<QuaskoSector*>(node);
  if (sector == nullptr)
    return;
  const auto& children = sector->GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (keep(*it))
      stack.push(*it);
}

bool IsSector(const QuaskoNode* node)
{
  return dynamic_cast<const QuaskoSector*>(node) != nullptr;
}

template <class Source>
bool IsSectorOr(const QuaskoNode* node)
{
  return IsSector(node) || dynamic_cast<const Source*>(node) != nullptr;
}

// Leaves the source it finds on the stack, so a second call without a pop returns the same source.
// With sector S on the stack, holding an empty sector T and then source A, S is replaced by T
// above A, T is popped with nothing to add, and A is on top.
template <class Source>
bool ContainsSource(QuaskoNodeStack& stack)
{
  while (!stack.empty())
  {
    QuaskoNode* top = stack.top();
    if (dynamic_cast<Source*>(top) != nullptr)
      return true;
    // Has to come before the children are pushed; afterwards it would remove the first child
    // instead of the sector.
    stack.pop();
    // Anything that is neither the wanted source nor a sector (a caller
    // seeding the stack by hand) is skipped.
    PushChildrenIf(top, stack, IsSectorOr<Source>);
  }
  return false;
}

} // namespace

// A null node gives false, since the cast fails before the parent is read.
bool IsChildSector(const QuaskoNode* node)
{
  return IsSector(node) && node->GetParent() != nullptr;
}

void CollectSectorChildren(QuaskoNode* node, QuaskoNodeStack& stack)
{
  PushChildrenIf(node, stack, [](const QuaskoNode*) { return true; });
}

void CollectActiveChildSectors(QuaskoNode* node, QuaskoNodeStack& stack)
{
  PushChildrenIf(node, stack, IsChildSector);
}

void PushSectorChildren(QuaskoNode* node, QuaskoNodeStack& stack)
{
  PushChildrenIf(node, stack, IsSectorOr<QuaskoDiffuseSource>);
}

bool ContainsDiffuseSource(QuaskoNodeStack& stack)
{
  return ContainsSource<QuaskoDiffuseSource>(stack);
}

void PushSectorChildrenForPoints(QuaskoNode* node, QuaskoNodeStack& stack)
{
  PushChildrenIf(node, stack, IsSectorOr<QuaskoPointSource>);
}

bool ContainsPointSource(QuaskoNodeStack& stack)
{
  return ContainsSource<QuaskoPointSource>(stack);
}

namespace
{

// The seed and next functions must be for the same source type: the static cast below relies on
// next having checked the type of the top node.
template <class Source>
std::vector<Source*> SourcesBelow(QuaskoNode& top, void (*seed)(QuaskoNode*, QuaskoNodeStack&),
                                  bool (*next)(QuaskoNodeStack&))
{
  // Seeding from a source pushes nothing, so without this case a source passed as top would give
  // an empty list.
  if (auto* source = dynamic_cast<Source*>(&top))
    return {source};
  std::vector<Source*> sources;
  QuaskoNodeStack stack;
  seed(&top, stack);
  // The pop runs after the source is stored and before the next search, which would otherwise find
  // the same source forever.
  for (; next(stack); stack.pop())
    sources.push_back(static_cast<Source*>(stack.top()));
  return sources;
}

} // namespace

std::vector<QuaskoDiffuseSource*> DiffuseSourcesBelow(QuaskoNode& top)
{
  return SourcesBelow<QuaskoDiffuseSource>(top, PushSectorChildren, ContainsDiffuseSource);
}

std::vector<QuaskoPointSource*> PointSourcesBelow(QuaskoNode& top)
{
  return SourcesBelow<QuaskoPointSource>(top, PushSectorChildrenForPoints, ContainsPointSource);
}

namespace
{

// Visits the node and every node below it, in pre-order.
template <class Visit>
void VisitSubtree(QuaskoNode* node, Visit visit)
{
  if (node == nullptr)
    return;
  QuaskoNodeStack stack;
  stack.push(node);
  while (!stack.empty())
  {
    QuaskoNode* top = stack.top();
    stack.pop();
    // The visit runs before the children are read, so it may change the node but must not delete
    // it.
    visit(top);
    CollectSectorChildren(top, stack);
  }
}

} // namespace

int CountSubtreeNodes(QuaskoNode* node)
{
  int count = 0;
  VisitSubtree(node, [&count](QuaskoNode*) { ++count; });
  return count;
}

std::vector<QuaskoNode*> SourcesBelow(QuaskoNode& top)
{
  std::vector<QuaskoNode*> sources;
  VisitSubtree(&top, [&sources](QuaskoNode* node) {
    if (dynamic_cast<QuaskoDiffuseSource*>(node) || dynamic_cast<QuaskoPointSource*>(node))
      sources.push_back(node);
  });
  return sources;
}

void ForgetSubstance(QuaskoNode* subtree, const QuaskoSubstance* substance)
{
  // Sample points are not nodes of the tree, so they are reached through their point source.
  VisitSubtree(subtree, [substance](QuaskoNode* node) {
    if (auto* diffuse = dynamic_cast<QuaskoDiffuseSource*>(node))
    {
      diffuse->ForgetSubstance(substance);
    }
    else if (auto* point = dynamic_cast<QuaskoPointSource*>(node))
    {
      for (QuaskoSamplePoint* sample : point->GetSamplePoints())
        sample->ForgetSubstance(substance);
    }
  });
}

void ForgetExplanatoryVariable(QuaskoNode* subtree, const QuaskoEEVariable* variable)
{
  VisitSubtree(subtree, [variable](QuaskoNode* node) {
    auto* diffuse = dynamic_cast<QuaskoDiffuseSource*>(node);
    if (diffuse != nullptr && diffuse->GetVariable() == variable && variable != nullptr)
    {
      diffuse->SetVariable(nullptr);
    }
  });
}

// Walks the tree afresh for each substance, first over diffuse sources and then, if none has a
// record, over point sources; each walk ends at the first hit. A null root seeds nothing, which
// clears every flag.
void MarkSubstancesUsedBySources(const QuaskoSubstanceContainer& substances, QuaskoNode* root)
{
  auto usedByDiffuse = [root](const QuaskoSubstance* substance) {
    QuaskoNodeStack stack;
    PushSectorChildren(root, stack);
    for (; ContainsDiffuseSource(stack); stack.pop())
    {
      const auto& records = static_cast<QuaskoDiffuseSource*>(stack.top())->GetAllEmissionParameters();
      if (records.count(substance) != 0)
        return true;
    }
    return false;
  };
  auto usedByPoints = [root](const QuaskoSubstance* substance) {
    QuaskoNodeStack stack;
    PushSectorChildrenForPoints(root, stack);
    for (; ContainsPointSource(stack); stack.pop())
      for (const QuaskoSamplePoint* sample : static_cast<QuaskoPointSource*>(stack.top())->GetSamplePoints())
        if (sample->GetEmissions().count(substance) != 0)
          return true;
    return false;
  };
  for (const QuaskoSubstanceGroup* group : substances.GetGroups())
    for (QuaskoSubstance* substance : group->GetSubstances())
      substance->SetInUse(usedByDiffuse(substance) || usedByPoints(substance));
}
