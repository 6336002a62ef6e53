#pragma once
// What the program's diagrams show and open, without a window: the 27 boxes
// of the emission flow diagram (one per model output) with their places on
// the picture, the texts of the values, the live boxes a selection makes
// (the map window each opens, with its legend and the grids it sums), the
// totals the boxes show, and the unit of the selection.
//
// A selection is a substance or a substance group, and a node of the sector
// tree (a sector or a source); the diagrams read the output folders of the
// node for the substance, or for every substance of the group.
//
// @warning No wx header here: these rules are tested without a display.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/systemdiagram.h"
#include "project/modeloutputset.h"

class QuaskoBaseDoc;
class QuaskoNode;
class QuaskoSubstance;
class QuaskoSubstanceGroup;
class QuaskoUnit;

// A box of the flow diagram: the output it shows, the language text of its
// caption (0: none), where it lies on the picture, whether a click on it
// opens the output's map, and the language text of the short label the
// picture writes by it.
struct QuaskoFlowDiagramBox
{
  std::string fileName;
  unsigned captionId = 0;
  ArdentaLib::DiagramRect rect;
  bool clickable = false;
  unsigned labelId = 0;
};

// The 27 boxes in output order, each 100 by 22 pixels, none overlapping.
const std::vector<QuaskoFlowDiagramBox>& FlowDiagramBoxes();
// The boxes' labels in box order, in the current language (empty where the
// language library lacks one).
std::vector<std::string> FlowDiagramLabels();
// The least width and height of the flow diagram's picture: the boxes with
// a margin.
constexpr int kFlowDiagramWidth = 960;
constexpr int kFlowDiagramHeight = 640;

// The size of a text in pixels, as a font draws it.
struct QuaskoTextSize
{
  int width = 0;
  int height = 0;
};

// Where the flow diagram's picture writes the boxes' labels, and its size.
struct QuaskoFlowDiagramLayout
{
  // The room of each box's label, in box order: the text with a pixel of
  // the white patch behind it on either side.
  std::vector<ArdentaLib::DiagramRect> labels;
  int width = kFlowDiagramWidth;
  int height = kFlowDiagramHeight;
};

// Places the labels of the sizes given (in box order, as the picture's font
// draws them): each just above its box and centred on it, or else at the
// first of these places clear of every box and of the labels placed before
// it: above at the box's right or left end, right of the box, left of it,
// below it. The picture holds every box and label with a margin, and is at
// least kFlowDiagramWidth by kFlowDiagramHeight. Throws
// ArdentaLib::LogicException when the sizes are not one per box.
QuaskoFlowDiagramLayout LayOutFlowDiagram(const std::vector<QuaskoTextSize>& labelSizes);

// The width of the selection pane beside a diagram that is diagramWidth
// wide, in a window width wide: a third of the width, or less where a third
// would cut the diagram and the pane can leave it its width with paneLeast
// or more. Where the diagram cannot have its width, it scrolls beside a
// third.
int DiagramPaneWidth(int width, int diagramWidth, int paneLeast);

// What the selection pane has selected; any may be null.
struct QuaskoDiagramSelection
{
  QuaskoSubstanceGroup* group = nullptr;
  QuaskoSubstance* substance = nullptr;
  QuaskoNode* node = nullptr;

  // A substance or a group, and a node.
  bool IsComplete() const { return (substance || group) && node; }
};

// The substance's symbol or, for a group, the group's name; empty when
// neither is selected.
std::string DiagramSelectionText(const QuaskoDiagramSelection& selection);
// The output folder of the node for the substance, or one per substance of
// the group in the group's order, in the document's current version.
std::vector<std::string> DiagramFolders(const QuaskoBaseDoc& document, const QuaskoDiagramSelection& selection);
// The unit of the selected substance (without one: of the group's first
// substance) in the document's unit table; null when there is neither, the
// group has no substances or the unit table lacks the symbol.
QuaskoUnit* DiagramSelectedUnit(QuaskoBaseDoc& document, const QuaskoDiagramSelection& selection);

// The version name and " - ", or nothing for an empty version name.
std::string DiagramVersionPrefix(const std::string& versionName);
// caption " - " selection text " - " node name: the base of the map's
// legend file name (which the map-window rules make one safe file name).
std::string DiagramLegendName(const std::string& caption, const std::string& selectionText,
                              const std::string& nodeName);
// The version prefix before the legend name: the title of the map window.
std::string DiagramWindowTitle(const std::string& versionName, const std::string& caption,
                               const std::string& selectionText, const std::string& nodeName);
// The value with two decimals, a point as decimal separator.
std::string DiagramValueText(double value);

// A live box of a diagram: where it lies and the map its click opens.
struct QuaskoDiagramLiveBox
{
  ArdentaLib::DiagramRect rect;
  std::string windowTitle;
  std::string legendName;
  std::vector<std::string> folders;
  std::string gridFileName;
};

// What a selection shows in a diagram: the texts and folders its live boxes
// are made of.
struct QuaskoDiagramContext
{
  std::string versionName;
  std::string selectionText;
  std::string nodeName;
  std::vector<std::string> folders;
};
// The context of a complete selection in the document; none otherwise.
std::optional<QuaskoDiagramContext> MakeDiagramContext(const QuaskoBaseDoc& document,
                                                       const QuaskoDiagramSelection& selection);

// The flow diagram's live boxes, in box order; captionOf gives the
// language text of a caption id (empty when missing).
std::vector<QuaskoDiagramLiveBox> FlowDiagramLiveBoxes(const QuaskoDiagramContext& context,
                                                       const std::function<std::string(unsigned)>& captionOf);
// The one live box of the gross-emission diagram: its gross emission.
QuaskoDiagramLiveBox DorvikDiagramLiveBox(const QuaskoDiagramContext& context);
// The text of the gross-emission diagram's box.
inline const char* const kDorvikDiagramCaption = "Emission";

// The totals the flow diagram shows: every output summed over the study
// area and over the folders and their sub-folders.
class QuaskoFlowDiagramTotals
{
public:
  // Sums the outputs below the folders. A file that cannot be read (damaged,
  // or not a grid) is told in one message and every value is then 0;
  // answers whether the sums were made.
  bool Build(const std::vector<std::string>& folders);
  // No values (nothing built, or cleared).
  void Clear() { m_Set.reset(); }
  bool HasValues() const { return m_Set.has_value(); }
  // The total of the output, 0 for one without values.
  double ValueOf(const std::string& fileName) const;
  // The total times the factor, as the box shows it.
  std::string BoxText(const std::string& fileName, double factor) const
  {
    return DiagramValueText(ValueOf(fileName) * factor);
  }

private:
  std::optional<QuaskoModelOutputSet> m_Set;
};
