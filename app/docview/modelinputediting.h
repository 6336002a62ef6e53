#pragma once
// What the sewage-system and runoff windows do to the water-model project,
// without a window: the rows of their forms, each a named model input (a
// file path or a percentage) with the model inputs the document builds
// anew after it changed, and the rule by which a text typed in a row's field
// is stored.
//
// A field's text is applied when the user leaves the field or picks a file,
// never per key: a path is stored only when it is empty or names an existing
// regular file, a percentage only when the whole text is one number. A
// stored text marks the input changed and the document modified, and the
// row's rebuilds run at once in their order.
//
// @warning No wx header here.

#include <string>
#include <vector>

class QuaskoDoc;
namespace quasko
{
template <class T>
class Grid;
}

// One model input the document builds anew (project/quaskodoc.h).
enum class QuaskoInputRebuild
{
  SewerMaskWaste,
  SewerNetworkWaste,
  FractionConnectedWaste,
  SewerMaskRain,
  SewerNetworkRain,
  FractionConnectedRain,
  GullyHoles,
  RunoffCoefficients,
  RunoffRiverId,
  RunoffRiverLink,
  // The treatment plants: the plants of the tables read again from nothing
  // (the waste-water network keeps their nodes), from the tables of the
  // project's layout.
  WwtpTables,
  LossSewageSystem,
  LossPrivateDrain,
  OverflowPercentage,
};

// One row of an input form.
struct QuaskoInputRow
{
  // The field's window id.
  int control = 0;
  // The named input (a global parameter of the document).
  const char* input = "";
  // A percentage; otherwise a file path.
  bool number = false;
  // The file filter of the path's browse button (language text); 0 for a
  // percentage.
  unsigned filter = 0;
  // The label of the field (language text).
  unsigned label = 0;
  // What the document builds anew after a stored change, in this order.
  std::vector<QuaskoInputRebuild> rebuilds;
  // The button that shows the input's grid in a map window, and the name of
  // that window (language text); 0 and 0 for an input without a grid.
  int gridButton = 0;
  unsigned mapName = 0;
  // The grid holds integers (masks, river ids and links); otherwise numbers
  // with a fraction.
  bool integerGrid = false;
  // The field never takes input: the waste-water sewer mask is shown only.
  bool alwaysDisabled = false;
  // The heading of the rows the form shows together (language text); 0 for
  // none. Rows of one section follow each other.
  unsigned section = 0;
};

// The sewage-system form: the waste-water sewers, the rain-water sewers,
// the three percentages and the plant tables.
const std::vector<QuaskoInputRow>& SewageSystemInputRows();
// The runoff form: the runoff coefficients, river ids and river links.
const std::vector<QuaskoInputRow>& RunoffInputRows();

// Builds one model input anew; a failure has shown its message.
void RunInputRebuild(QuaskoDoc& document, QuaskoInputRebuild rebuild);

// What the row's field shows: the input's full path in the system's form, or
// its percentage as "%.15g"; empty when the document has no such input.
std::string InputFieldText(QuaskoDoc& document, const QuaskoInputRow& row);

// Whether the row's field takes input: a current data version that is not
// locked, and not an always disabled row.
bool IsInputEditable(const QuaskoDoc& document, const QuaskoInputRow& row);

enum class QuaskoInputApplied
{
  Stored,    // stored, the document marked modified and the inputs rebuilt
  Unchanged, // the text names what the input holds (paths letter case and all)
  Refused,   // no existing regular file, or no number: shown in a message
  Ignored,   // not editable, or the document has no such input
};

// Applies the text typed in the row's field. A relative path is taken below
// the project's folder; '\\' and '/' both separate. A percentage may be
// written with a decimal point or comma and must be finite.
QuaskoInputApplied ApplyInputText(QuaskoDoc& document, const QuaskoInputRow& row, const std::string& text);

// The document's current grid of the row's input; null when it holds none
// (no path, a file that was not read, a row without a grid, or a grid of the
// other cell type).
const quasko::Grid<float>* FloatInputGrid(QuaskoDoc& document, const QuaskoInputRow& row);
const quasko::Grid<int>* IntInputGrid(QuaskoDoc& document, const QuaskoInputRow& row);
bool HasInputGrid(QuaskoDoc& document, const QuaskoInputRow& row);
