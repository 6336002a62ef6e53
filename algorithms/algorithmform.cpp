/*
 * Keeps a table of form layouts and applies the user's edits to an algorithm's parameters, working
 * out which choice lists must change. An accepted edit is compared with the stored value, stored,
 * marked changed and reported through the modified callback, and only then are the dependent lists
 * read from the file. The lists are returned as content for the caller to show; the form keeps no
 * copy. Selections are found again from the stored parameters each time, so storing must come
 * before refilling.
 */
#include "algorithms/algorithmform.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "algorithms/addpointsalgorithm.h"
#include "algorithms/aggregateandspreadmultiresolutionalgorithm.h"
#include "algorithms/aggregatemultiresolutionalgorithm.h"
#include "algorithms/algorithminputs.h"
#include "algorithms/arealweighteddistributionalgorithm.h"
#include "algorithms/daslinealgorithm.h"
#include "algorithms/dasmapalgorithm.h"
#include "algorithms/dasmapmultiresolutionalgorithm.h"
#include "algorithms/ogrinput.h"
#include "algorithms/propdistalgorithm.h"
#include "algorithms/quaskoalgorithm.h"
#include "algorithms/readrasteralgorithm.h"
#include "algorithms/studyarea.h"
#include "framework/base/resourcetext.h"

namespace
{

using Kind = QuaskoFileKind;
using Choice = QuaskoChoiceKind;
using namespace DasymetricParameter;
using namespace VectorParameter;

// The dasymetric forms: land use with its weights table, zones with their
// values table.
std::vector<QuaskoPathFieldLayout> DasymetricPaths()
{
  return {{1025, kLandusePath, Kind::Raster},
          {1026, kWeightsPath, Kind::Table},
          {1029, kZonePath, Kind::Raster},
          {1030, kVariablePath, Kind::Table}};
}

// The last number of each entry is the id of the path field that fills the list. A new path in
// 1026 refills 1022 and 1023; 1025 and 1029 have no lists here, so accepting a path there opens no
// file.
std::vector<QuaskoChoiceLayout> DasymetricChoices()
{
  return {{1022, kLanduseIdField, Choice::TableFields, 1026},
          {1023, kLanduseWeightField, Choice::TableFields, 1026},
          {1027, kZoneIdField, Choice::TableFields, 1030},
          {1028, kZoneValueField, Choice::TableFields, 1030}};
}

// Control ids are unique only within one form: 1022 is a weights-table field, a layer field or a
// layer list depending on the algorithm. Within a form a layer list must stand before its
// layer-field list, because RefillFrom takes the choices in this order and needs the layer first.
std::vector<QuaskoAlgorithmFormLayout> MakeLayouts()
{
  return {
    {QuaskoReadRasterAlgorithm::kDisplayName, 323, {{1020, kFilePath, Kind::Raster}}, {}},
    {QuaskoPropDistAlgorithm::kDisplayName,
     318,
     {{1020, kFilePath, Kind::Vector}},
     {{1021, kLayer, Choice::LineLayers, 1020}, {1022, kField, Choice::LayerFields, 1020}}},
    {QuaskoAddPointsAlgorithm::kDisplayName,
     321,
     {{1020, kFilePath, Kind::Vector}},
     {{1021, kLayer, Choice::PointLayers, 1020}, {1022, kField, Choice::LayerFields, 1020}}},
    {QuaskoDasMapAlgorithm::kDisplayName, 316, DasymetricPaths(), DasymetricChoices()},
    {QuaskoDasMapMultiResolutionAlgorithm::kDisplayName, 316, DasymetricPaths(), DasymetricChoices()},
    {QuaskoAggregateAndSpreadMultiResolutionAlgorithm::kDisplayName, 316, DasymetricPaths(), DasymetricChoices()},
    {QuaskoAggregateMultiResolutionAlgorithm::kDisplayName,
     338,
     {{1025, kLandusePath, Kind::Raster}, {1026, kWeightsPath, Kind::Table}},
     {{1022, kLanduseIdField, Choice::TableFields, 1026}, {1023, kLanduseWeightField, Choice::TableFields, 1026}}},
    {QuaskoArealWeightedDistributionAlgorithm::kDisplayName,
     335,
     {{1029, kZonePath, Kind::Raster}, {1030, kVariablePath, Kind::Table}},
     {{1027, kZoneIdField, Choice::TableFields, 1030}, {1028, kZoneValueField, Choice::TableFields, 1030}}},
    {QuaskoDasLineAlgorithm::kDisplayName,
     325,
     {{1025, kLinePath, Kind::Vector}, {1029, kZonePath, Kind::Raster}, {1030, kVariablePath, Kind::Table}},
     {{1022, kLayerName, Choice::LineLayers, 1025},
      {1027, kZoneIdField, Choice::TableFields, 1030},
      {1028, kZoneValueField, Choice::TableFields, 1030}}},
  };
}

// ---- listings of an opened source ----------------------------------------------------

// The integer and real fields of a layer, in order; none without a layer or
// its definition.
std::optional<std::vector<std::string>> NumericFields(OGRLayerH layer)
{
  OGRFeatureDefnH definition = layer ? OGR_L_GetLayerDefn(layer) : nullptr;
  // No definition is kept apart from a layer without numeric fields, which gives an empty list:
  // RefillFrom leaves a layer-field list alone in the first case and empties it in the second.
  if (!definition)
    return std::nullopt;
  std::vector<std::string> names;
  for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i)
  {
    OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
    if (IsNumericFieldType(OGR_Fld_GetType(field)))
      names.push_back(OGR_Fld_GetNameRef(field));
  }
  return names;
}

// Whether a layer's geometry (Z and M variants alike) is what a list of
// that kind offers.
bool HasGeometryOf(OGRLayerH layer, Choice kind)
{
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  if (!definition)
    return false;
  // Flattening turns the Z and M variants into the plain type, so a "Point Z" layer compares equal
  // to wkbPoint. A layer that declares an unknown geometry type matches neither kind and is not
  // offered.
  const OGRwkbGeometryType type = OGR_GT_Flatten(OGR_FD_GetGeomType(definition));
  if (kind == Choice::PointLayers)
    return type == wkbPoint;
  // Every kind but PointLayers is treated as lines here, so callers must pass a layer-list kind;
  // AcceptChoice makes sure of it with IsLayerList.
  return type == wkbLineString || type == wkbMultiLineString;
}

std::vector<std::string> LayersOf(const OgrSource& source, Choice kind)
{
  std::vector<std::string> names;
  const int count = GDALDatasetGetLayerCount(source.Handle());
  for (int i = 0; i < count; ++i)
  {
    OGRLayerH layer = GDALDatasetGetLayer(source.Handle(), i);
    if (layer && HasGeometryOf(layer, kind))
      names.push_back(OGR_L_GetName(layer));
  }
  return names;
}

// The fields of the named layer when it has the geometry of the form's
// layer list.
std::optional<std::vector<std::string>> FieldsOfLayer(const OgrSource& source, const std::string& name,
                                                      Choice layerKind)
{
  OGRLayerH layer = source.LayerByName(name);
  // The geometry is tested again because the name comes from a stored parameter or the caller, and
  // may name a layer that the layer list would not offer.
  if (!layer || !HasGeometryOf(layer, layerKind))
    return std::nullopt;
  return NumericFields(layer);
}

bool IsLayerList(Choice kind)
{
  return kind == Choice::LineLayers || kind == Choice::PointLayers;
}

bool SamePathCharacter(char a, char b)
{
  const bool separatorA = a == '/' || a == '\\';
  const bool separatorB = b == '/' || b == '\\';
  // When only b is a separator, a == b is false anyway, so testing separatorA is enough to tell
  // the cases apart.
  return separatorA ? separatorB : a == b;
}

} // namespace

unsigned FileFilterId(QuaskoFileKind kind)
{
  switch (kind)
  {
  case QuaskoFileKind::Raster:
    return kRasterFileFilterId;
  case QuaskoFileKind::Table:
    return kTableFileFilterId;
  case QuaskoFileKind::Vector:
    break;
  }
  // Vector leaves the switch to arrive here, so the function also returns a filter for a value
  // outside the enumeration.
  return kVectorFileFilterId;
}

const QuaskoPathFieldLayout* QuaskoAlgorithmFormLayout::FindPath(int id) const
{
  for (const QuaskoPathFieldLayout& path : paths)
    if (path.id == id)
      return &path;
  return nullptr;
}

const QuaskoChoiceLayout* QuaskoAlgorithmFormLayout::FindChoice(int id) const
{
  for (const QuaskoChoiceLayout& choice : choices)
    if (choice.id == id)
      return &choice;
  return nullptr;
}

const QuaskoAlgorithmFormLayout* FindAlgorithmFormLayout(const std::string& displayName)
{
  // Built once, on the first call, and never changed afterwards. The pointers handed out stay
  // valid until the program ends, which a form relies on because it keeps a reference to its
  // layout.
  static const std::vector<QuaskoAlgorithmFormLayout> layouts = MakeLayouts();
  for (const QuaskoAlgorithmFormLayout& layout : layouts)
    if (layout.algorithm == displayName)
      return &layout;
  return nullptr;
}

// With ProjectPath "/data/p/x.prj", the text "..\in\z.asc" becomes "/data/in/z.asc". Only a
// relative text joined to the project folder is normalized; an absolute one keeps its "." and ".."
// parts, and without an open project a relative path stays relative.
QuaskoPath TypedParameterPath(const std::string& text)
{
  if (text.empty())
    return QuaskoPath();
  std::string native = text;
  std::replace(native.begin(), native.end(), '\\', '/');
  QuaskoPath path(native);
  if (path.is_relative() && !ProjectPath.empty())
    path = (QuaskoPath(ProjectPath).parent_path() / path).lexically_normal();
  return path;
}

bool IsSameParameterPath(const std::string& text, const QuaskoPath& path)
{
  const std::string typed = TypedParameterPath(text).string();
  const std::string held = path.string();
  // The sizes must be compared first: std::equal takes its length from typed alone and would read
  // past the end of a shorter held.
  return typed.size() == held.size() && std::equal(typed.begin(), typed.end(), held.begin(), SamePathCharacter);
}

int FindItemIgnoringCase(const std::vector<std::string>& items, const std::string& text)
{
  auto equalIgnoringCase = [&text](const std::string& item) {
    return item.size() == text.size() && std::equal(item.begin(), item.end(), text.begin(), [](char a, char b) {
             // The casts are needed because std::tolower is undefined for negative values, which a
             // plain char above 127 can be.
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  const auto found = std::find_if(items.begin(), items.end(), equalIgnoringCase);
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// The layout is held by reference and must outlive the form. Until SetAlgorithm is called there is
// no algorithm, so lookups give null, texts are empty and edits are ignored.
QuaskoAlgorithmForm::QuaskoAlgorithmForm(const QuaskoAlgorithmFormLayout& layout, std::function<void()> modified,
                                         std::function<bool()> editable)
    : m_Layout(layout),
      m_Modified(std::move(modified)),
      m_Editable(std::move(editable))
{
}

QuaskoParameter* QuaskoAlgorithmForm::Parameter(const std::string& name) const
{
  return m_Algorithm ? m_Algorithm->FindParameter(name) : nullptr;
}

QuaskoParameter* QuaskoAlgorithmForm::EditedParameter(const std::string& name) const
{
  // Asked anew at every edit, so a project that becomes locked while the form is open stops taking
  // changes at once. Without a callback, editing is always allowed.
  if (m_Editable && !m_Editable())
    return nullptr;
  return Parameter(name);
}

std::string QuaskoAlgorithmForm::ParameterText(const std::string& name) const
{
  const QuaskoParameter* parameter = Parameter(name);
  return parameter ? QuaskoParameter::GetString(*parameter) : std::string();
}

std::string QuaskoAlgorithmForm::GetPathText(int pathField) const
{
  const QuaskoPathFieldLayout* layout = m_Layout.FindPath(pathField);
  const QuaskoParameter* parameter = layout ? Parameter(layout->parameter) : nullptr;
  return parameter ? QuaskoParameter::GetPath(*parameter).string() : std::string();
}

std::vector<QuaskoChoiceContent> QuaskoAlgorithmForm::SetAlgorithm(QuaskoAlgorithm* algorithm)
{
  // Set before the loop, since GetPathText and RefillFrom both read the parameters through
  // m_Algorithm. For null, every path text is empty and the answer has no lists. Nothing is stored
  // or marked modified here.
  m_Algorithm = algorithm;
  std::vector<QuaskoChoiceContent> filled;
  for (const QuaskoPathFieldLayout& path : m_Layout.paths)
  {
    const std::string text = GetPathText(path.id);
    if (text.empty())
      continue;
    // Passing false means a missing file is not quietly turned into empty lists: it goes on to the
    // opening step, whose failure is reported to the user.
    for (QuaskoChoiceContent& content : RefillFrom(path, QuaskoPath(text), false))
      filled.push_back(std::move(content));
  }
  return filled;
}

std::vector<QuaskoChoiceContent> QuaskoAlgorithmForm::AcceptPath(int pathField, const std::string& text)
{
  const QuaskoPathFieldLayout* layout = m_Layout.FindPath(pathField);
  QuaskoParameter* parameter = layout ? EditedParameter(layout->parameter) : nullptr;
  // Leaving a field without a real change must not mark the document modified, so the text is
  // compared as a resolved path: a relative spelling of the held file counts as the same.
  if (!parameter || IsSameParameterPath(text, QuaskoParameter::GetPath(*parameter)))
    return {};
  const QuaskoPath path = TypedParameterPath(text);
  QuaskoParameter::SetPath(*parameter, path);
  parameter->SetChanged(true);
  if (m_Modified)
    m_Modified();
  // Runs after the path is stored. The names chosen earlier stay in their parameters; a list from
  // the new file that lacks such a name comes back with selection -1.
  return RefillFrom(*layout, path, true);
}

std::vector<QuaskoChoiceContent> QuaskoAlgorithmForm::RefillFrom(const QuaskoPathFieldLayout& path,
                                                                 const QuaskoPath& file, bool emptyWithoutFile) const
{
  std::vector<const QuaskoChoiceLayout*> dependents;
  for (const QuaskoChoiceLayout& choice : m_Layout.choices)
    if (choice.pathField == path.id)
      dependents.push_back(&choice);
  // Leaves before the file is touched, so a path without lists is neither checked nor opened, and
  // no message can appear for it.
  if (dependents.empty())
    return {};

  std::error_code error;
  // The overload with an error code does not throw; a failed check counts as a missing file. An
  // empty path, from a cleared field, also ends here and empties the lists.
  if (emptyWithoutFile && !std::filesystem::exists(file, error))
  {
    std::vector<QuaskoChoiceContent> emptied;
    for (const QuaskoChoiceLayout* choice : dependents)
      emptied.push_back({choice->id, {}, -1});
    return emptied;
  }
  const OgrSource source(file);
  if (!source.IsOpen())
  {
    ShowResourceMessage(file.string());
    return {};
  }

  // The lists in their order; a layer-field list follows its layer list
  // and is refilled only when the stored layer gives a field list.
  std::vector<QuaskoChoiceContent> refilled;
  auto filledWith = [this](const QuaskoChoiceLayout& choice, std::vector<std::string> items) {
    // The selection is found before items is moved into the result, as a moved-from vector could
    // no longer be searched.
    const int selection = FindItemIgnoringCase(items, ParameterText(choice.parameter));
    return QuaskoChoiceContent{choice.id, std::move(items), selection};
  };
  const QuaskoChoiceLayout* layerList = nullptr;
  for (const QuaskoChoiceLayout* choice : dependents)
  {
    switch (choice->kind)
    {
    case Choice::TableFields:
      refilled.push_back(filledWith(*choice, NumericFields(source.FirstLayer()).value_or(std::vector<std::string>())));
      break;
    case Choice::LineLayers:
    case Choice::PointLayers:
      layerList = choice;
      refilled.push_back(filledWith(*choice, LayersOf(source, choice->kind)));
      break;
    case Choice::LayerFields:
      if (!layerList)
        break;
      // The layer comes from the stored parameter, not from the new layer list. If the new file
      // lacks it, this list is left out of the answer.
      if (auto fields = FieldsOfLayer(source, ParameterText(layerList->parameter), layerList->kind))
        refilled.push_back(filledWith(*choice, std::move(*fields)));
      break;
    }
  }
  return refilled;
}

std::vector<QuaskoChoiceContent> QuaskoAlgorithmForm::AcceptChoice(int choiceId, const std::string& item)
{
  const QuaskoChoiceLayout* layout = m_Layout.FindChoice(choiceId);
  QuaskoParameter* parameter = layout ? EditedParameter(layout->parameter) : nullptr;
  // This comparison is case-sensitive although selections are found ignoring case: with "POP"
  // stored and "Pop" in the list, choosing "Pop" stores the file's spelling.
  if (!parameter || item == QuaskoParameter::GetString(*parameter))
    return {};
  QuaskoParameter::SetString(*parameter, item);
  parameter->SetChanged(true);
  if (m_Modified)
    m_Modified();

  // Field lists have nothing depending on them, so the work is done once the item is stored.
  if (!IsLayerList(layout->kind))
    return {};
  const QuaskoChoiceLayout* fieldList = nullptr;
  for (const QuaskoChoiceLayout& choice : m_Layout.choices)
    if (choice.kind == Choice::LayerFields && choice.pathField == layout->pathField)
      fieldList = &choice;
  const QuaskoPathFieldLayout* pathLayout = m_Layout.FindPath(layout->pathField);
  const QuaskoParameter* pathParameter = pathLayout ? Parameter(pathLayout->parameter) : nullptr;
  // A form may have a layer list without a layer-field list, as the QuaskoDasLineAlgorithm form
  // does; then the file need not be opened.
  if (!fieldList || !pathParameter)
    return {};
  const QuaskoPath file = QuaskoParameter::GetPath(*pathParameter);
  if (file.empty())
    return {};
  const OgrSource source(file);
  if (!source.IsOpen())
  {
    ShowResourceMessage(file.string());
    return {};
  }
  // Unlike in RefillFrom, a layer that cannot be used gives an empty list, since the fields shown
  // belong to the layer chosen before.
  std::vector<std::string> fields = FieldsOfLayer(source, item, layout->kind).value_or(std::vector<std::string>());
  const int selection = FindItemIgnoringCase(fields, ParameterText(fieldList->parameter));
  return {{fieldList->id, std::move(fields), selection}};
}
