/*
 * Decides which edits of the sector tree and its sources are allowed, carries them out and builds
 * the texts that go with them. Each edit first checks that the current version is editable, then
 * changes the project object and marks the document modified; edits that alter the tree's look
 * also signal through the root sector. AddNewSector, AddNewSource and DeleteNode ask their Can
 * function themselves, so a caller need not have done so. When a Set function, RenameNode or
 * DeleteNode answers false, the stored values are as they were before.
 */
#include "app/docview/sourceediting.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/docview/versionmanagement.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/projectlimits.h"
#include "project/rootsector.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/version.h"
#include "resources/tulmorresource.h"

namespace
{
// String resource of an explanatory variable without a unit in a factor's
// unit label.
constexpr unsigned kNoVariableUnitTextId = 20534;

bool IsSector(QuaskoNodeKind kind)
{
  return kind == QuaskoNodeKind::Root || kind == QuaskoNodeKind::Sector;
}

bool IsSource(QuaskoNodeKind kind)
{
  return kind == QuaskoNodeKind::DiffuseSource || kind == QuaskoNodeKind::PointSource;
}

// The sector that takes a new source for the node: a source's own sector,
// a sector itself.
QuaskoSector* ReceivingSector(QuaskoNode* node)
{
  const QuaskoNodeKind kind = NodeKindOf(node);
  // A null node has kind None and falls through both tests to null, so the node is only read once
  // its kind is known.
  if (IsSource(kind))
    return node->GetParent();
  if (IsSector(kind))
    return static_cast<QuaskoSector*>(node);
  return nullptr;
}

// Names are compared exactly, case included, and only among direct children. The node passed as
// except does not count as a clash.
bool HasChildNamed(const QuaskoSector& sector, const std::string& name, const QuaskoNode* except)
{
  for (const QuaskoNode* child : sector.GetChildren())
    if (child != except && child->GetName() == name)
      return true;
  return false;
}

void ShowWarning(const std::string& text)
{
  ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

// The text of the language library, or the English fall-back when the
// library lacks it.
std::string TextOr(unsigned id, const std::string& fallBack)
{
  const std::string text = LoadResourceString(id);
  return text.empty() ? fallBack : text;
}

// Marks the object's own row as well as the document. Signalling the tree is left to the caller,
// since not every edit changes what the tree shows.
void Changed(QuaskoBaseDoc& document, QuaskoStoredRow& object)
{
  object.SetModified(true);
  document.SetModifiedFlag(true);
}

// Once this answers true the source is not null, so the setters read it without a test of their
// own.
bool CanEditSource(const QuaskoBaseDoc& document, const QuaskoDiffuseSource* source)
{
  return source && IsCurrentVersionEditable(document);
}
} // namespace

// ---- node kinds ---------------------------------------------------------------------------

QuaskoNodeKind NodeKindOf(const QuaskoNode* node)
{
  if (!node)
    return QuaskoNodeKind::None;
  // The missing parent is what tells the root from other sectors, so a sector that is not attached
  // to a parent also counts as Root.
  if (dynamic_cast<const QuaskoSector*>(node))
    return node->GetParent() ? QuaskoNodeKind::Sector : QuaskoNodeKind::Root;
  if (dynamic_cast<const QuaskoDiffuseSource*>(node))
    return QuaskoNodeKind::DiffuseSource;
  if (dynamic_cast<const QuaskoPointSource*>(node))
    return QuaskoNodeKind::PointSource;
  return QuaskoNodeKind::Other;
}

// ---- command availability -------------------------------------------------------------------

bool CanAddSector(const QuaskoBaseDoc& document, const QuaskoNode* node)
{
  if (!IsCurrentVersionEditable(document) || !IsSector(NodeKindOf(node)))
    return false;
  // The kind test above makes this cast valid: only sectors have the kinds Root and Sector.
  const auto* sector = static_cast<const QuaskoSector*>(node);
  if (sector->GetLevel() >= kMaxSectorLevel)
    return false;
  const auto children = sector->GetChildren();
  if (children.empty())
    return true;
  // The first child speaks for all of them. This function and CanAddSource keep subsectors and
  // sources from being mixed in one sector, so a sector whose first child is a source takes no
  // subsector.
  return NodeKindOf(children[0]) == QuaskoNodeKind::Sector && children.size() <= kMaxSectorChildren;
}

bool CanAddSource(const QuaskoBaseDoc& document, const QuaskoNode* node)
{
  if (!IsCurrentVersionEditable(document))
    return false;
  const QuaskoNodeKind kind = NodeKindOf(node);
  // For a source the question is about its parent, because AddNewSource puts the new one beside
  // it.
  if (IsSource(kind))
    return node->GetParent() && node->GetParent()->GetChildren().size() <= kMaxSourcesPerSector;
  // The root is refused here although ReceivingSector would accept it, so sources are only added
  // to sectors below the root.
  if (kind != QuaskoNodeKind::Sector)
    return false;
  const auto children = static_cast<const QuaskoSector*>(node)->GetChildren();
  if (children.empty())
    return true;
  return IsSource(NodeKindOf(children[0])) && children.size() <= kMaxSourcesPerSector;
}

bool CanDeleteNode(const QuaskoBaseDoc& document, const QuaskoNode* node)
{
  // The root and point sources cannot be deleted. DeleteNode relies on this when it treats
  // whatever is not a sector as a diffuse source.
  const QuaskoNodeKind kind = NodeKindOf(node);
  return IsCurrentVersionEditable(document) &&
         (kind == QuaskoNodeKind::Sector || kind == QuaskoNodeKind::DiffuseSource);
}

// ---- adding and deleting --------------------------------------------------------------------

std::string FreeChildName(const QuaskoSector& sector, const std::string& base)
{
  if (!HasChildNamed(sector, base, nullptr))
    return base;
  // Numbering starts at 2, as the plain name counts as the first. With "Farm" and "Farm 2" taken
  // the answer is "Farm 3". The loop ends because a sector has a finite number of children.
  for (int number = 2;; ++number)
  {
    const std::string name = base + " " + std::to_string(number);
    if (!HasChildNamed(sector, name, nullptr))
      return name;
  }
}

QuaskoSector* AddNewSector(QuaskoBaseDoc& document, QuaskoNode* node)
{
  if (!CanAddSector(document, node))
    return nullptr;
  auto* parent = static_cast<QuaskoSector*>(node);
  QuaskoSector* sector = document.AddSector(FreeChildName(*parent, kNewSectorName), parent);
  if (!sector)
    return nullptr;
  document.SetModifiedFlag(true);
  // Sent after the child is in place, with the parent whose children changed, so listeners that
  // read the tree again find the new sector.
  document.GetRootSector().SignalTreeChanged().emit(parent);
  return sector;
}

QuaskoDiffuseSource* AddNewSource(QuaskoBaseDoc& document, QuaskoNode* node)
{
  if (!CanAddSource(document, node))
    return nullptr;
  // The selected node may be a source; the name must then be free among its siblings, so the
  // receiving sector is settled before the name is made.
  QuaskoSector* parent = ReceivingSector(node);
  if (!parent)
    return nullptr;
  QuaskoDiffuseSource* source = document.NewDiffuseSource(FreeChildName(*parent, kNewSourceName), parent);
  if (!source)
    return nullptr;
  document.SetModifiedFlag(true);
  document.GetRootSector().SignalTreeChanged().emit(parent);
  return source;
}

std::string DeleteNodeQuestion(const QuaskoNode& node)
{
  switch (NodeKindOf(&node))
  {
  case QuaskoNodeKind::DiffuseSource:
    return "Are you sure you want to delete source : " + node.GetName() + "?";
  case QuaskoNodeKind::Sector:
  {
    std::string question = "Are you sure you want to delete sector : " + node.GetName();
    // The second sentence appears only when the sector has children that would go with it.
    if (!static_cast<const QuaskoSector&>(node).GetChildren().empty())
      question += "\r\n\r\nand all of it's subsectors and/or sources?";
    return question;
  }
  default:
    // Kinds that CanDeleteNode refuses have no question.
    return std::string();
  }
}

bool DeleteNode(QuaskoBaseDoc& document, QuaskoNode* node)
{
  if (!CanDeleteNode(document, node))
    return false;
  // Read now, because the node may no longer exist after the removal and the last signal still
  // needs its parent.
  QuaskoSector* parent = node->GetParent();
  QuaskoRootSector& root = document.GetRootSector();
  // While the node still exists: a node never stored is freed at once.
  root.SignalNodeRemoved().emit(node);
  if (NodeKindOf(node) == QuaskoNodeKind::Sector)
    document.RemoveSector(static_cast<QuaskoSector*>(node));
  else
    document.RemoveDiffuseSource(static_cast<QuaskoDiffuseSource*>(node));
  document.SetModifiedFlag(true);
  root.SignalTreeChanged().emit(parent);
  return true;
}

// ---- names ------------------------------------------------------------------------------------

bool RenameNode(QuaskoBaseDoc& document, QuaskoNode* node, const std::string& text)
{
  const QuaskoNodeKind kind = NodeKindOf(node);
  if (!IsCurrentVersionEditable(document) || !(kind == QuaskoNodeKind::Sector || IsSource(kind)))
    return false;
  // Trimmed first, so the later tests and the stored name agree: " Farm " typed for a node named
  // "Farm" changes nothing.
  const std::string name = TrimName(text);
  // Comes before the warnings, so leaving the edit field without a change is silent.
  if (name == node->GetName())
    return false;
  if (name.empty())
  {
    ShowWarning(TextOr(IDS_NODE_NAME_EMPTY, "A sector or source needs a name."));
    return false;
  }
  if (node->GetParent() && HasChildNamed(*node->GetParent(), name, node))
  {
    ShowWarning(FormatMessageInserts(
      TextOr(IDS_NODE_NAME_TAKEN, "Another sector or source of the same sector is named '%1'."), {name}));
    return false;
  }
  node->SetName(name);
  Changed(document, *node);
  // Only this node's text differs, so the signal for a single node is enough and the tree's
  // structure is not announced.
  document.GetRootSector().SignalNodeChanged().emit(node);
  return true;
}

// ---- numbers ----------------------------------------------------------------------------------

bool IsTextWithinBounds(const std::string& text, double low, double high)
{
  // What strtod cannot read is 0, as for the C library's atof.
  const double value = std::strtod(text.c_str(), nullptr);
  // Both bounds are included. Within 0 to 100, "100" passes, "12 kg" passes as 12, and "abc"
  // passes as 0; with a lower bound of 1, "abc" fails.
  return !std::isnan(value) && value >= low && value <= high;
}

bool ParseWholeNumber(const std::string& text, double& value)
{
  const std::string trimmed = TrimName(text);
  if (trimmed.empty())
    return false;
  char* end = nullptr;
  const double parsed = std::strtod(trimmed.c_str(), &end);
  // The whole trimmed text must be read, fractions included: "12.5" gives 12.5, while "12 kg"
  // stops early and fails. Infinity, overflow such as "1e999" and NaN fail too. A failure leaves
  // value untouched.
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

double TruncatedProportion(double value)
{
  // Cuts toward zero and does not round: 12.9 becomes 12 and -3.7 becomes -3.
  return std::trunc(value);
}

std::string ValueBoundsMessage(int low, int high)
{
  return "Value must be between " + std::to_string(low) + " and " + std::to_string(high) + ".";
}

// ---- the diffuse source's edits -----------------------------------------------------------

bool SetSourceShare(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, int index, double value)
{
  if (!CanEditSource(document, source) || index < 0 || index > 3 || std::isnan(value))
    return false;
  // All four shares are compared before and after, so the answer follows what the source really
  // stored, whether SetShare adjusted the value, moved another share or left everything alone.
  const double before[4] = {source->GetShare(0), source->GetShare(1), source->GetShare(2), source->GetShare(3)};
  source->SetShare(index, value);
  bool changed = false;
  for (int i = 0; i < 4; ++i)
    changed = changed || before[i] != source->GetShare(i);
  if (changed)
    Changed(document, *source);
  return changed;
}

bool SetSourceProportion(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, bool iwwt, double value)
{
  if (!CanEditSource(document, source) || std::isnan(value))
    return false;
  // The comparison uses the truncated value: 40.8 entered over a stored 40 is no change and does
  // not mark the document.
  const double stored = TruncatedProportion(value);
  if (stored == (iwwt ? source->GetProportionIWWT() : source->GetProportionRain()))
    return false;
  if (iwwt)
    source->SetProportionIWWT(stored);
  else
    source->SetProportionRain(stored);
  Changed(document, *source);
  return true;
}

bool SetSourceDimension(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, int dimension)
{
  if (!CanEditSource(document, source) || dimension == source->GetDimension())
    return false;
  // Read before SetDimension, which may alter the source's variable. The tree is only told when
  // there was a variable to lose.
  const bool hadVariable = source->GetVariable() != nullptr;
  source->SetDimension(dimension);
  Changed(document, *source);
  if (hadVariable && source->GetParent())
    document.GetRootSector().SignalTreeChanged().emit(source->GetParent());
  return true;
}

bool SetSourceVariable(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, QuaskoEEVariable* variable)
{
  // None chosen for a source whose variable is missing replaces the missing
  // one, which the source would otherwise keep failing on.
  if (!CanEditSource(document, source) ||
      (variable == source->GetVariable() && (variable || source->GetMissingVariableId() == 0)))
    return false;
  // Must be worked out before SetVariable replaces the old one. Going from none to a variable or
  // back signals the tree; swapping one variable for another only marks the source and the
  // document.
  const bool pictureChanges = !variable || !source->GetVariable();
  source->SetVariable(variable);
  Changed(document, *source);
  if (pictureChanges && source->GetParent())
    document.GetRootSector().SignalTreeChanged().emit(source->GetParent());
  return true;
}

QuaskoEmissionFactor EmissionFactorFromText(const std::string& text)
{
  QuaskoEmissionFactor factor;
  // "0.25" becomes the number 0.25. Other text, such as "maps/a.tif", becomes a raster path, and
  // blank text a raster with an empty path.
  if (ParseWholeNumber(text, factor.number))
    return factor;
  factor.kind = QuaskoEmissionFactor::kRaster;
  factor.number = 0.0;
  factor.path = TrimName(text);
  return factor;
}

bool IsAcceptedFactorText(const std::string& text)
{
  const QuaskoEmissionFactor factor = EmissionFactorFromText(text);
  // An empty path passes, so a factor field may be left blank.
  if (factor.kind == QuaskoEmissionFactor::kNumber || factor.path.empty())
    return true;
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined counts as no
  // file. A relative path is looked up from the current directory.
  return std::filesystem::is_regular_file(factor.path, error);
}

std::string RefusedFactorTextMessage(const std::string& text)
{
  return FormatMessageInserts(TextOr(IDS_FACTOR_NEITHER_NUMBER_NOR_FILE, "'%1' is neither a number nor an existing file."),
                              {TrimName(text)});
}

bool SetSourceEmissionFactor(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, const QuaskoSubstance* substance,
                             const QuaskoEmissionFactor& factor)
{
  if (!CanEditSource(document, source) || !substance)
    return false;
  // The value is not compared with the stored one, so setting an equal factor also marks the
  // document and answers true. The same holds for the two setters that follow.
  source->SetEmissionFactor(factor, substance);
  document.SetModifiedFlag(true);
  return true;
}

bool SetSourceEfficiencyIWWT(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, const QuaskoSubstance* substance,
                             double value)
{
  if (!CanEditSource(document, source) || !substance || std::isnan(value))
    return false;
  source->SetEfficiencyIWWT(substance, value);
  document.SetModifiedFlag(true);
  return true;
}

bool SetSourceRainSensitivity(QuaskoBaseDoc& document, QuaskoDiffuseSource* source, const QuaskoSubstance* substance,
                              double value)
{
  if (!CanEditSource(document, source) || !substance || std::isnan(value))
    return false;
  source->SetRainSensitivity(substance, value);
  document.SetModifiedFlag(true);
  return true;
}

bool SetMeasuredEmission(QuaskoBaseDoc& document, QuaskoSamplePoint* point, const QuaskoSubstance* substance,
                         double value)
{
  if (!point || !substance || std::isnan(value) || !IsCurrentVersionEditable(document))
    return false;
  QuaskoPointEmission emission;
  // Only a stored measurement of the same value is left alone. Without a stored record the value
  // is written even if it equals the default of a new one, so a measured 0 can be recorded.
  if (point->GetPointEmission(substance, emission) && emission.GetMeasurement() == value)
    return false;
  emission.SetMeasurement(value);
  // The flag is set on the local record, so it has to come before SetPointEmission hands that
  // record to the point.
  emission.SetModified(true);
  point->SetPointEmission(emission, substance);
  document.SetModifiedFlag(true);
  return true;
}

// ---- the page's texts and options -------------------------------------------------------------

QuaskoVariableOptions VariableOptions(QuaskoBaseDoc& document, int dimension, const QuaskoEEVariable* current)
{
  QuaskoVariableOptions options;
  // Names and variables are filled in pairs, so an index in one fits the other. Index 0 is the
  // empty choice, which stands for no variable.
  options.variables.push_back(nullptr);
  options.names.emplace_back();
  if (dimension == -1)
    return options;
  // The container keeps its variables by id.
  for (const auto& entry : document.GetVariables().GetVariables())
  {
    QuaskoEEVariable* variable = entry.second.get();
    if (variable->GetDimension() != dimension)
      continue;
    // Taken before the push, so the size is the index this variable is about to get: with the
    // empty choice and one variable already in, it is 2. A current variable of another dimension
    // is not found, and selected keeps its initial value.
    if (variable == current)
      options.selected = static_cast<int>(options.variables.size());
    options.variables.push_back(variable);
    options.names.push_back(variable->GetName());
  }
  return options;
}

std::string SubstanceUnitLabel(const QuaskoSubstance* substance)
{
  if (!substance)
    return std::string();
  const std::string& unit = substance->GetUnit();
  // A unit "kg" gives 'kg' with its quotes; a substance without a unit gives '?'.
  return "'" + (unit.empty() ? std::string("?") : unit) + "'";
}

std::string FormatFactorUnitLabel(const QuaskoEEVariable* variable, const QuaskoSubstance* substance)
{
  if (!substance)
    return std::string();
  const std::string label = SubstanceUnitLabel(substance);
  if (!variable)
    return label;
  const std::string& unit = variable->GetUnit();
  // For "kg" and a variable counted in "ha" the label is 'kg' / 'ha'. Without a variable only the
  // substance's part is shown.
  return label + " / '" + (unit.empty() ? TextOr(kNoVariableUnitTextId, "unit") : unit) + "'";
}

std::string VersionNameOf(const QuaskoBaseDoc& document, int versionId)
{
  for (const QuaskoVersion* version : document.GetVersions())
    if (version->GetId() == versionId)
      return version->GetName();
  // An id that no version has gives an empty name, not an error.
  return std::string();
}

QuaskoRowTexts SplitRowText(const std::string& text)
{
  const std::size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos)
    return {text, std::string()};
  // Only the first line feed splits: "A\nB\nC" gives "A" and "B\nC". The line feed itself is in
  // neither part.
  return {text.substr(0, lineFeed), text.substr(lineFeed + 1)};
}
