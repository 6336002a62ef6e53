#include "app/docview/diagramrules.h"

#include <cstdio>

#include "framework/base/errorreporting.h"
#include "project/basedoc.h"
#include "project/modeloutput.h"
#include "project/node.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/unit.h"

const std::vector<QuaskoFlowDiagramBox>& FlowDiagramBoxes()
{
  struct Row
  {
    unsigned captionId;
    int left, top;
    bool clickable;
  };
  // In output order; every box is 100 by 22 pixels.
  static const Row rows[] = {
    {0, 399, 84, false},     {0, 399, 25, false},      {20542, 399, 151, true}, {0, 590, 139, false},
    {0, 481, 261, false},    {0, 317, 261, false},     {20518, 1, 525, true},   {0, 763, 49, false},
    {0, 763, 92, false},     {0, 776, 261, false},     {20528, 851, 525, true}, {0, 627, 221, false},
    {20541, 778, 494, true}, {20526, 686, 463, true},  {20523, 584, 419, true}, {0, 483, 308, false},
    {20525, 529, 545, true}, {20543, 427, 453, false}, {0, 371, 419, false},    {20524, 427, 545, true},
    {0, 169, 220, false},    {0, 267, 308, false},     {0, 371, 349, false},    {20519, 267, 545, true},
    {20520, 168, 419, true}, {20521, 69, 463, true},   {20529, 427, 608, true},
  };
  static const std::vector<QuaskoFlowDiagramBox> boxes = [] {
    std::vector<QuaskoFlowDiagramBox> made;
    int number = 1;
    for (const Row& row : rows)
      made.push_back({QuaskoModelOutput::OutputFileName(number++), row.captionId,
                      ArdentaLib::DiagramRect{row.left, row.top, row.left + 100, row.top + 22}, row.clickable});
    return made;
  }();
  return boxes;
}

std::string DiagramSelectionText(const QuaskoDiagramSelection& selection)
{
  if (selection.substance)
    return selection.substance->GetSymbol();
  if (selection.group)
    return selection.group->GetName();
  return std::string();
}

std::vector<std::string> DiagramFolders(const QuaskoBaseDoc& document, const QuaskoDiagramSelection& selection)
{
  std::vector<std::string> folders;
  auto add = [&](const QuaskoSubstance* substance) {
    std::string path;
    document.MakeNodeDataPath(nullptr, path, selection.node, substance);
    folders.push_back(path);
  };
  if (!selection.node)
    return folders;
  if (selection.substance)
    add(selection.substance);
  else if (selection.group)
    for (const QuaskoSubstance* substance : selection.group->GetSubstances())
      add(substance);
  return folders;
}

QuaskoUnit* DiagramSelectedUnit(QuaskoBaseDoc& document, const QuaskoDiagramSelection& selection)
{
  const QuaskoSubstance* substance = selection.substance;
  if (!substance && selection.group)
  {
    const auto substances = selection.group->GetSubstances();
    if (substances.begin() != substances.end())
      substance = *substances.begin();
  }
  return substance ? FindUnit(document.GetUnitTable(), substance->GetUnit()) : nullptr;
}

std::string DiagramVersionPrefix(const std::string& versionName)
{
  return versionName.empty() ? std::string() : versionName + " - ";
}

std::string DiagramLegendName(const std::string& caption, const std::string& selectionText, const std::string& nodeName)
{
  return caption + " - " + selectionText + " - " + nodeName;
}

std::string DiagramWindowTitle(const std::string& versionName, const std::string& caption,
                               const std::string& selectionText, const std::string& nodeName)
{
  return DiagramVersionPrefix(versionName) + DiagramLegendName(caption, selectionText, nodeName);
}

std::string DiagramValueText(double value)
{
  // snprintf follows LC_NUMERIC, which the program keeps at "C".
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::optional<QuaskoDiagramContext> MakeDiagramContext(const QuaskoBaseDoc& document,
                                                       const QuaskoDiagramSelection& selection)
{
  if (!selection.IsComplete())
    return std::nullopt;
  return QuaskoDiagramContext{document.currentVersionName, DiagramSelectionText(selection), selection.node->GetName(),
                              DiagramFolders(document, selection)};
}

std::vector<QuaskoDiagramLiveBox> FlowDiagramLiveBoxes(const QuaskoDiagramContext& context,
                                                       const std::function<std::string(unsigned)>& captionOf)
{
  std::vector<QuaskoDiagramLiveBox> live;
  for (const QuaskoFlowDiagramBox& box : FlowDiagramBoxes())
  {
    if (!box.clickable)
      continue;
    const std::string caption = captionOf ? captionOf(box.captionId) : std::string();
    live.push_back({box.rect, DiagramWindowTitle(context.versionName, caption, context.selectionText, context.nodeName),
                    DiagramLegendName(caption, context.selectionText, context.nodeName), context.folders,
                    box.fileName});
  }
  return live;
}

QuaskoDiagramLiveBox DorvikDiagramLiveBox(const QuaskoDiagramContext& context)
{
  return {ArdentaLib::DiagramRect{8, 7, 92, 81},
          DiagramWindowTitle(context.versionName, kDorvikDiagramCaption, context.selectionText, context.nodeName),
          DiagramLegendName(kDorvikDiagramCaption, context.selectionText, context.nodeName), context.folders,
          QuaskoModelOutput::OutputFileName(1)};
}

bool QuaskoFlowDiagramTotals::Build(const std::vector<std::string>& folders)
{
  m_Set.reset();
  std::string failure;
  try
  {
    std::vector<QuaskoModelOutputSet> sets = QuaskoModelOutput::BuildOutputSets(nullptr, {}, folders, true);
    if (!sets.empty())
      m_Set.emplace(std::move(sets.front()));
    return true;
  }
  catch (const std::exception& e)
  {
    failure = e.what();
  }
  // Every box shows zero rather than a part of the sums.
  m_Set.emplace(QuaskoModelOutput::NewOutputSet(true));
  ArdentaLib::ShowApplicationMessage(failure);
  return false;
}

double QuaskoFlowDiagramTotals::ValueOf(const std::string& fileName) const
{
  return m_Set ? m_Set->GetValue(fileName) : 0.0;
}
