#pragma once
// What the sources window does to the project, without a window: which of
// the sector tree's commands are available, adding and deleting sectors and
// sources, renaming a node, and the edits and texts of the source page
// (shares, proportions, dimension, explanatory variable, emission factors,
// efficiencies, rain sensitivities and measured emissions).
//
// Every edit checks that the project is editable at that moment
// (IsCurrentVersionEditable: the data version may have been locked since
// the window opened), sets the changed flag of what it changed and marks
// the document modified. The tree's own changes are announced through the
// root sector's signals: node-changed after a rename, tree-changed below a
// sector after an add (and after a source's picture changed with its
// variable), node-removed before a node leaves the tree.
//
// A node's name is also the name of its output folder below its sector's,
// so siblings never share a name: a new node gets the first free name of
// "new sector", "new sector 2", ... and a rename to a sibling's name or to
// nothing is refused with a message.
//
// @warning No wx header here.

#include <string>
#include <vector>

class QuaskoBaseDoc;
class QuaskoDiffuseSource;
class QuaskoEEVariable;
class QuaskoNode;
class QuaskoSamplePoint;
class QuaskoSector;
class QuaskoSubstance;
struct QuaskoEmissionFactor;

// The texts a new sector and a new source start with.
inline constexpr const char* kNewSectorName = "new sector";
inline constexpr const char* kNewSourceName = "new source";

// The deepest level a sector may have (the root is level 0).
inline constexpr int kMaxSectorLevel = 3;

// ---- node kinds ---------------------------------------------------------------------------

enum class QuaskoNodeKind
{
  None,
  Root,   // a sector without a parent
  Sector, // a sector with a parent
  DiffuseSource,
  PointSource,
  Other,
};
QuaskoNodeKind NodeKindOf(const QuaskoNode* node);

// ---- command availability -------------------------------------------------------------------

// Editable, and the node a sector (the root included) below the deepest
// level whose children are none or sectors, at most the limit of them (at
// the limit the document refuses with its message).
bool CanAddSector(const QuaskoBaseDoc& document, const QuaskoNode* node);
// Editable, and the node a source whose sector has at most the limit of
// children, or a sector (not the root) without children or whose first
// child is a source, at most the limit of them.
bool CanAddSource(const QuaskoBaseDoc& document, const QuaskoNode* node);
// Editable, and the node a sector (not the root) or a diffuse source.
bool CanDeleteNode(const QuaskoBaseDoc& document, const QuaskoNode* node);

// ---- adding and deleting --------------------------------------------------------------------

// The first of base, base + " 2", base + " 3", ... that no child of the
// sector is named.
std::string FreeChildName(const QuaskoSector& sector, const std::string& base);

// A new sector below the node, under a free name; null when it may not be
// added or the document refused it (its message shown). Emits tree-changed
// with the receiving sector.
QuaskoSector* AddNewSector(QuaskoBaseDoc& document, QuaskoNode* node);
// A new diffuse source beside the node (a source) or below it (a sector),
// under a free name; null as for a sector. Emits tree-changed with the
// receiving sector.
QuaskoDiffuseSource* AddNewSource(QuaskoBaseDoc& document, QuaskoNode* node);

// The question before a delete: empty for a node that is not deleted.
std::string DeleteNodeQuestion(const QuaskoNode& node);
// Deletes the node after the user answered Yes to its question: emits
// node-removed with the node while it is still in the tree (every view
// that shows or holds it lets go), takes it out (a stored node waits for
// the next store, a new one is freed), then emits tree-changed with its
// sector. False when nothing was deleted.
bool DeleteNode(QuaskoBaseDoc& document, QuaskoNode* node);

// ---- names ------------------------------------------------------------------------------------

// Renames a sector (not the root), a diffuse source or a point source: the
// text trimmed; refused with a message when that is empty or a sibling's
// name. Emits node-changed. False when nothing changed.
bool RenameNode(QuaskoBaseDoc& document, QuaskoNode* node, const std::string& text);

// ---- numbers ----------------------------------------------------------------------------------

// Whether the text, read as a real number from its start as the C library
// does ("12abc" is 12, "abc" is 0), lies within the bounds.
bool IsTextWithinBounds(const std::string& text, double low, double high);
// The whole text, trimmed of white space, as a real number; false when it
// is empty or not entirely a number.
bool ParseWholeNumber(const std::string& text, double& value);
// A proportion is stored as a whole percentage, truncated toward zero.
double TruncatedProportion(double value);
// The message that refuses a number outside its bounds.
std::string ValueBoundsMessage(int low, int high);

// ---- the diffuse source's edits: each answers whether it changed the project ---------------

// One of the four shares (index 0 to 3): the others make up the difference
// so that the four sum to 100 again.
bool SetSourceShare(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, int index, double value);
// The proportion to individual treatment (iwwt) or of rain water, truncated.
bool SetSourceProportion(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, bool iwwt, double value);
// A dimension other than the source's clears its variable.
bool SetSourceDimension(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, int dimension);
// A variable other than the source's, or none for a source whose variable is
// missing; when the source gains its first or loses its variable its picture
// in the tree changes: tree-changed with its sector.
bool SetSourceVariable(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, QuaskoEEVariable* variable);
// The emission factor of the substance: a number when the text is one
// (blanks around it aside), else the trimmed text as the path of a factor
// raster.
QuaskoEmissionFactor EmissionFactorFromText(const std::string& text);
// Whether a typed factor text may be taken: nothing (no factor), a number, or
// the path of an existing regular file. Anything else ("4,5", a mistyped
// path) would only fail when the model runs.
bool IsAcceptedFactorText(const std::string& text);
// The message that refuses such a text.
std::string RefusedFactorTextMessage(const std::string& text);
bool SetSourceEmissionFactor(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, const QuaskoSubstance* substance,
                             const QuaskoEmissionFactor& factor);
bool SetSourceEfficiencyIWWT(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, const QuaskoSubstance* substance,
                             double value);
bool SetSourceRainSensitivity(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, const QuaskoSubstance* substance,
                              double value);

// The measured emission of the substance at the sample point.
bool SetMeasuredEmission(QuaskoBaseDoc& document, QuaskoSamplePoint* point, const QuaskoSubstance* substance,
                         double value);

// ---- the page's texts and options -------------------------------------------------------------

// The explanatory-variable row's options for a dimension: the empty option
// (no variable) first, then the project's variables of that dimension in
// ascending id order (none for dimension -1); selected is the index of the
// current variable among them (0 when it has none or it is not offered).
struct QuaskoVariableOptions
{
  std::vector<QuaskoEEVariable*> variables;
  std::vector<std::string> names;
  int selected = 0;
};
QuaskoVariableOptions VariableOptions(QuaskoBaseDoc& document, int dimension, const QuaskoEEVariable* current);

// The unit of a measured emission: the substance's unit in apostrophes,
// "'?'" without one; empty for no substance.
std::string SubstanceUnitLabel(const QuaskoSubstance* substance);
// The unit of an emission factor: the substance's unit label, and with a
// variable "' / '" and the variable's unit (text 20534 when it has none)
// inside the same apostrophes: 'kg' / 'ha'. Empty for no substance.
std::string FormatFactorUnitLabel(const QuaskoEEVariable* variable, const QuaskoSubstance* substance);

// The name of the data version with that id; empty when none has it (a
// record not yet stored).
std::string VersionNameOf(const QuaskoBaseDoc& document, int versionId);

// A text of the language library split at its first line feed into a row's
// name and its description.
struct QuaskoRowTexts
{
  std::string name;
  std::string description;
};
QuaskoRowTexts SplitRowText(const std::string& text);
