/*
 * Holds the fixed boxes of the emission flow diagram, finds a place for each label, and turns a
 * selection into the texts, folders and live boxes its clicks open. A complete selection passes
 * through MakeDiagramContext, and the live-box functions join that context with captions and
 * output file names. Labels, label sizes and layout results are matched to boxes by index alone,
 * so all of them must keep the box order. The totals run apart from this: Build sums the folders
 * into one set, which ValueOf reads by the file names the boxes carry.
 */
#include "app/docview/diagramrules.h"

#include <algorithm>
#include <cstdio>

#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/exception.h"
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
    // 0 for a box without a caption; a caption alone does not make a box live, as row 18 has one
    // and is not clickable.
    unsigned captionId;
    int left, top;
    bool clickable;
    unsigned labelId;
  };
  // In output order (each named by its file); every box is 100 by 22 pixels.
  static const Row rows[] = {
    {0, 399, 84, false, 21400},      // 1_grossemission
    {0, 399, 25, false, 21401},      // 2_loss
    {20542, 399, 151, true, 21402},  // 3_grossemissionwater
    {0, 590, 139, false, 21403},     // 4_surfaces
    {0, 481, 261, false, 21404},     // 5_sewersystem
    {0, 317, 261, false, 21405},     // 6_privatedrain
    {20518, 1, 525, true, 21406},    // 7_waternetwork
    {0, 763, 49, false, 21407},      // 8_soil
    {0, 763, 92, false, 21408},      // 9_abroad
    {0, 776, 261, false, 21409},     // 10_drain
    {20528, 851, 525, true, 21410},  // 11_runoff
    {0, 627, 221, false, 21411},     // 12_sewLeakage
    {20541, 778, 494, true, 21412},  // 13_sewOverflow
    {20526, 686, 463, true, 21413},  // 14_sewRainOutfall
    {20523, 584, 419, true, 21414},  // 15_sewWasteOutfall
    {0, 483, 308, false, 21415},     // 16_wwtpTotal
    {20525, 529, 545, true, 21416},  // 17_wwtpUntreated
    {20543, 427, 453, false, 21417}, // 18_wwtpTreated
    {0, 371, 419, false, 21418},     // 19_wwtpRemoved
    {20524, 427, 545, true, 21419},  // 20_wwtpResidual
    {0, 169, 220, false, 21420},     // 21_pdLeakage
    {0, 267, 308, false, 21421},     // 22_pdTreated
    {0, 371, 349, false, 21422},     // 23_pdRemoved
    {20519, 267, 545, true, 21423},  // 24_pdResidual
    {20520, 168, 419, true, 21424},  // 25_pdUntreated
    {20521, 69, 463, true, 21425},   // 26_pdRain
    {20529, 427, 608, true, 21426},  // 27_netEmission
  };
  // Made on the first call and kept, so references to the vector or its boxes stay valid for later
  // callers.
  static const std::vector<QuaskoFlowDiagramBox> boxes = [] {
    std::vector<QuaskoFlowDiagramBox> made;
    // The row's position is its output number, so moving, inserting or dropping a row gives every
    // later box another file. Row 3, at 399, 151, becomes the rectangle 399, 151, 499, 173 with
    // the name of output 3.
    int number = 1;
    for (const Row& row : rows)
      made.push_back({QuaskoModelOutput::OutputFileName(number++), row.captionId,
                      ArdentaLib::DiagramRect{row.left, row.top, row.left + 100, row.top + 22}, row.clickable,
                      row.labelId});
    return made;
  }();
  return boxes;
}

std::vector<std::string> FlowDiagramLabels()
{
  // Only the label ids are kept with the boxes; the texts are loaded anew at each call, so a
  // changed language shows at the next one.
  std::vector<std::string> labels;
  for (const QuaskoFlowDiagramBox& box : FlowDiagramBoxes())
    labels.push_back(LoadResourceString(box.labelId));
  return labels;
}

namespace
{
// The room a label keeps from its box, and from every other box and label.
constexpr int kLabelGap = 1;
constexpr int kLabelClearance = 3;
constexpr int kPictureMargin = 4;

// The comparisons are strict: with clearance 3, rectangles 3 pixels apart do not overlap and those
// 2 apart do. With clearance 0, touching edges are still clear.
bool Overlap(const ArdentaLib::DiagramRect& a, const ArdentaLib::DiagramRect& b, int clearance)
{
  return a.left < b.right + clearance && b.left < a.right + clearance && a.top < b.bottom + clearance &&
         b.top < a.bottom + clearance;
}

// The label's places around its box, the preferred first.
std::vector<ArdentaLib::DiagramRect> LabelPlaces(const ArdentaLib::DiagramRect& box, int width, int height)
{
  // For the first box (399 to 499, top 84), a label 62 wide and 13 high gets x = (399 + 499 - 62)
  // / 2 = 418 and y = 84 - 1 - 13 = 70, so it ends one pixel above the box.
  const int above = box.top - kLabelGap - height;
  const int middle = (box.top + box.bottom - height) / 2;
  const int centre = (box.left + box.right - width) / 2;
  const int side = kLabelClearance + 1;
  const auto at = [width, height](int x, int y) { return ArdentaLib::DiagramRect{x, y, x + width, y + height}; };
  // The order matters: LayOutFlowDiagram takes the first clear place and keeps the earlier one on
  // a tie.
  return {at(centre, above),
          at(box.right - width, above),
          at(box.left, above),
          at(box.right + side, middle),
          at(box.left - side - width, middle),
          at(centre, box.bottom + kLabelGap)};
}
} // namespace

QuaskoFlowDiagramLayout LayOutFlowDiagram(const std::vector<QuaskoTextSize>& labelSizes)
{
  const auto& boxes = FlowDiagramBoxes();
  // Sizes are read by box index below, so a wrong count is refused before anything is placed.
  if (labelSizes.size() != boxes.size())
    throw ArdentaLib::LogicException("The flow diagram has " + std::to_string(boxes.size()) + " labels, not " +
                                     std::to_string(labelSizes.size()));
  // Starts at the least picture size and only grows. Labels are placed in box order and not moved
  // again, so an earlier label can push a later one to a less preferred place.
  QuaskoFlowDiagramLayout layout;
  for (std::size_t i = 0; i < boxes.size(); ++i)
  {
    // How much of a place overlaps what is there already: 0 for a clear
    // one. The label's own box only must not be covered.
    const auto crowding = [&](const ArdentaLib::DiagramRect& place) {
      // A place beyond the left or top edge would be cut off, so it never counts as clear, yet the
      // small weight lets it win over real overlaps. The right and bottom need no such test
      // because the picture grows to fit.
      long crowded = place.left < 0 || place.top < 0 ? 1 : 0;
      // Adds the shared area, widened by the clearance. A label 2 pixels beside another and level
      // with it over 10 rows counts (-2 + 3) * (10 + 3) = 13.
      const auto add = [&](const ArdentaLib::DiagramRect& other, int clearance) {
        if (Overlap(place, other, clearance))
          crowded += long(std::min(place.right, other.right) - std::max(place.left, other.left) + clearance) *
                     (std::min(place.bottom, other.bottom) - std::max(place.top, other.top) + clearance);
      };
      // The label's own box has clearance 0; with 3, the one-pixel gap above it would make even
      // the preferred place crowded.
      for (std::size_t j = 0; j < boxes.size(); ++j)
        add(boxes[j].rect, j == i ? 0 : kLabelClearance);
      for (const ArdentaLib::DiagramRect& label : layout.labels)
        add(label, kLabelClearance);
      return crowded;
    };
    // The text with a pixel of its white patch either side.
    const std::vector<ArdentaLib::DiagramRect> places =
      LabelPlaces(boxes[i].rect, labelSizes[i].width + 2, labelSizes[i].height);
    // The first clear place, or else the least crowded one.
    const ArdentaLib::DiagramRect* chosen = &places.front();
    long least = crowding(*chosen);
    for (const ArdentaLib::DiagramRect& place : places)
    {
      // Stopping at the first 0 keeps the order of preference among clear places.
      if (least == 0)
        break;
      const long crowded = crowding(place);
      if (crowded < least)
      {
        least = crowded;
        chosen = &place;
      }
    }
    // Stored as a copy, since chosen points into places, which ends with this pass.
    layout.labels.push_back(*chosen);
  }
  // The boxes alone reach 951 + 4 = 955 by 630 + 4 = 634, within the least size of 960 by 640, so
  // only labels can enlarge the picture.
  for (std::size_t i = 0; i < boxes.size(); ++i)
  {
    layout.width =
      std::max({layout.width, boxes[i].rect.right + kPictureMargin, layout.labels[i].right + kPictureMargin});
    layout.height =
      std::max({layout.height, boxes[i].rect.bottom + kPictureMargin, layout.labels[i].bottom + kPictureMargin});
  }
  return layout;
}

int DiagramPaneWidth(int width, int diagramWidth, int paneLeast)
{
  // With a 960 diagram and paneLeast 300, a width of 1500 gives 500 (a third, room 540), 1300
  // gives the room of 340 instead of 433, and 1200 leaves only 240, so the pane takes its third,
  // 400.
  const int third = width / 3;
  const int room = width - diagramWidth;
  return room >= paneLeast ? std::min(third, room) : third;
}

std::string DiagramSelectionText(const QuaskoDiagramSelection& selection)
{
  // A substance goes before a group when both are set; DiagramFolders and DiagramSelectedUnit
  // follow the same order, so text, folders and unit describe one selection.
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
  // Without a node there is no folder to name, so the list is empty, as it is for a group without
  // substances.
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
    // An empty group has no first element to read; substance then stays null and the result is
    // null.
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
  // Guards the node, which is dereferenced below. The context owns its strings, so it stays as it
  // was when the selection or a name changes later.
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
    // Skipped boxes leave no gap, so an index in the result is not a box index: the third box is
    // the first live one. Use gridFileName to tell which output a live box opens.
    if (!box.clickable)
      continue;
    // Calling an empty std::function would throw, so without captionOf the caption is simply
    // empty.
    const std::string caption = captionOf ? captionOf(box.captionId) : std::string();
    live.push_back({box.rect, DiagramWindowTitle(context.versionName, caption, context.selectionText, context.nodeName),
                    DiagramLegendName(caption, context.selectionText, context.nodeName), context.folders,
                    box.fileName});
  }
  return live;
}

QuaskoDiagramLiveBox DorvikDiagramLiveBox(const QuaskoDiagramContext& context)
{
  // A fixed place on that diagram's own picture; it opens output 1, the same as the flow diagram's
  // first box.
  return {ArdentaLib::DiagramRect{8, 7, 92, 81},
          DiagramWindowTitle(context.versionName, kDorvikDiagramCaption, context.selectionText, context.nodeName),
          DiagramLegendName(kDorvikDiagramCaption, context.selectionText, context.nodeName), context.folders,
          QuaskoModelOutput::OutputFileName(1)};
}

bool QuaskoFlowDiagramTotals::Build(const std::vector<std::string>& folders)
{
  // Dropped first, so the sums of an earlier selection cannot outlast this call.
  m_Set.reset();
  std::string failure;
  try
  {
    std::vector<QuaskoModelOutputSet> sets = QuaskoModelOutput::BuildOutputSets(nullptr, {}, folders, true);
    // No set at all still counts as success: HasValues is then false and each value reads 0.
    if (!sets.empty())
      m_Set.emplace(std::move(sets.front()));
    return true;
  }
  catch (const std::exception& e)
  {
    // The text is copied because the exception ends with this handler, while the message is shown
    // after it.
    failure = e.what();
  }
  // Every box shows zero rather than a part of the sums.
  m_Set.emplace(QuaskoModelOutput::NewOutputSet(true));
  // Shown once the zero set is in place, so totals read meanwhile are 0. HasValues is true after a
  // failure, and only the answer false tells it from real sums.
  ArdentaLib::ShowApplicationMessage(failure);
  return false;
}

double QuaskoFlowDiagramTotals::ValueOf(const std::string& fileName) const
{
  return m_Set ? m_Set->GetValue(fileName) : 0.0;
}
