#pragma once
// What an algorithm's form edits, and how its fields follow each other,
// without a window: the form view of each algorithm shows the fields that
// its layout lists and hands every accepted change to QuaskoAlgorithmForm,
// which stores it in the algorithm's parameter and says how the form's
// choice lists change.
//
// A form has path fields (rasters, tables, vector files) and choice lists
// (field names of a table, layer names of a vector file, field names of a
// vector layer). The lists of a path field are its dependent lists: they are
// filled from the file itself whenever the path changes. Files are opened
// read-only through OGR (algorithms/ogrinput.h), never anything but a local
// file.

#include <functional>
#include <string>
#include <vector>

#include "algorithms/quaskoparameter.h"

class QuaskoAlgorithm;

// What a path field takes; each kind has its file filter (string 20590,
// 20591 or 20592).
enum class QuaskoFileKind
{
  Raster,
  Table,
  Vector,
};

// The file filters of the path kinds, as "Description|*.ext|...".
constexpr unsigned kRasterFileFilterId = 20590;
constexpr unsigned kTableFileFilterId = 20591;
constexpr unsigned kVectorFileFilterId = 20592;
unsigned FileFilterId(QuaskoFileKind kind);

// What a choice list offers.
enum class QuaskoChoiceKind
{
  // The integer (also 64-bit) and real fields of the first layer of the
  // table of its path field.
  TableFields,
  // The layers of line or multi-line geometry of its vector file.
  LineLayers,
  // The layers of point geometry of its vector file (not multi-point).
  PointLayers,
  // The integer and real fields of the layer that the form's layer list
  // names ("Layer"), when that layer has the form's geometry.
  LayerFields,
};

// A path field: its control id, its parameter and what it takes.
struct QuaskoPathFieldLayout
{
  int id;
  std::string parameter;
  QuaskoFileKind kind;
};

// A choice list: its control id, its parameter, what it offers and the
// path field it is filled from.
struct QuaskoChoiceLayout
{
  int id;
  std::string parameter;
  QuaskoChoiceKind kind;
  int pathField;
};

// The form of one algorithm, fields in the order they are shown.
struct QuaskoAlgorithmFormLayout
{
  // The algorithm's display name.
  std::string algorithm;
  // The number of the form (the dialog template it stands for).
  int formId;
  std::vector<QuaskoPathFieldLayout> paths;
  std::vector<QuaskoChoiceLayout> choices;

  const QuaskoPathFieldLayout* FindPath(int id) const;
  const QuaskoChoiceLayout* FindChoice(int id) const;
};

// The form of the algorithm of that display name (exact); null for any
// other text.
const QuaskoAlgorithmFormLayout* FindAlgorithmFormLayout(const std::string& displayName);

// New content of a choice list: its items and the one selected (-1: none).
struct QuaskoChoiceContent
{
  int id;
  std::vector<std::string> items;
  int selection = -1;

  bool operator==(const QuaskoChoiceContent& other) const
  {
    return id == other.id && items == other.items && selection == other.selection;
  }
};

// The path a text typed or chosen in a path field stands for: empty for an
// empty text; '\\' and '/' both separate; a relative text is taken below
// the folder of the open project's settings file (ProjectPath).
QuaskoPath TypedParameterPath(const std::string& text);

// Whether a typed text names the path a parameter holds: the path of the
// text compared with it character by character, case-sensitive, '\\' and
// '/' alike.
bool IsSameParameterPath(const std::string& text, const QuaskoPath& path);

// The position of the first item equal to text apart from letter case (a
// combo box's exact-string search), -1 when none.
int FindItemIgnoringCase(const std::vector<std::string>& items, const std::string& text);

class QuaskoAlgorithmForm
{
public:
  // modified marks the document modified; it is called after every change
  // stored in a parameter. editable (when given) answers whether the
  // project may be edited now: while it answers false the form stores
  // nothing.
  QuaskoAlgorithmForm(const QuaskoAlgorithmFormLayout& layout, std::function<void()> modified,
                      std::function<bool()> editable = {});

  const QuaskoAlgorithmFormLayout& GetLayout() const { return m_Layout; }
  QuaskoAlgorithm* GetAlgorithm() const { return m_Algorithm; }

  // Takes the algorithm to edit (not owned; null: none) and answers the
  // lists filled from its files. A path with lists whose file cannot be
  // opened shows message 20605 with the path; its lists, and those of an
  // empty path, stay empty.
  std::vector<QuaskoChoiceContent> SetAlgorithm(QuaskoAlgorithm* algorithm);

  // The text of a path field: the parameter's path, empty when the
  // algorithm lacks the parameter.
  std::string GetPathText(int pathField) const;

  // The user accepted a text in a path field (typed, then left the field,
  // or chose a file). Unless it names the path the parameter holds, it is
  // stored, the parameter marked changed and the document modified; then
  // the dependent lists are refilled from the file when it exists, emptied
  // when it does not, and kept (after message 20605) when it exists but
  // cannot be opened. Answers the lists that change.
  std::vector<QuaskoChoiceContent> AcceptPath(int pathField, const std::string& text);

  // The user chose an item of a list. Unless it equals the parameter's
  // text, it is stored, the parameter marked changed and the document
  // modified. Choosing a layer in a form with a layer-field list then
  // refills that list from the chosen layer (emptied when the layer is
  // missing or of the wrong geometry; the stored field stays as it was).
  // Answers the lists that change.
  std::vector<QuaskoChoiceContent> AcceptChoice(int choice, const std::string& item);

private:
  QuaskoParameter* Parameter(const std::string& name) const;
  // The parameter of a field that the user changed, or null when the
  // algorithm lacks it or the project may not be edited.
  QuaskoParameter* EditedParameter(const std::string& name) const;
  std::string ParameterText(const std::string& name) const;
  // The dependent lists of a path field refilled from its file at path;
  // without the file they are emptied; when the file cannot be opened,
  // none (after the message).
  std::vector<QuaskoChoiceContent> RefillFrom(const QuaskoPathFieldLayout& path, const QuaskoPath& file,
                                              bool emptyWithoutFile) const;

  const QuaskoAlgorithmFormLayout& m_Layout;
  std::function<void()> m_Modified;
  std::function<bool()> m_Editable;
  QuaskoAlgorithm* m_Algorithm = nullptr;
};
