/*
 * Turns a named model input into text for messages in two steps: a fixed table gives a pair of
 * resource ids, then their texts are loaded and joined. An id of 0 passes through as an empty
 * text, so the second step picks its wording by which texts are empty.
 */
#include "project/modelinputlabels.h"

#include "framework/base/resourcetext.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

QuaskoInputLabel ModelInputLabel(const std::string& input)
{
  // Built once and kept for later calls. A new input needs a row here, or its messages show the
  // raw input name.
  static const struct
  {
    const char* input;
    QuaskoInputLabel label;
  } kLabels[] = {
    {kSewerMaskWasteInput, {IDS_SEWAGE_WASTE_WATER, IDS_SEWAGE_MASK}},
    {kSewerNetworkWasteInput, {IDS_SEWAGE_WASTE_WATER, IDS_SEWAGE_NETWORK}},
    {kFractionConnectedWasteInput, {IDS_SEWAGE_WASTE_WATER, IDS_SEWAGE_CONNECTED_FRACTION}},
    {kSewerMaskRainInput, {IDS_SEWAGE_RAIN_WATER, IDS_SEWAGE_MASK}},
    {kSewerNetworkRainInput, {IDS_SEWAGE_RAIN_WATER, IDS_SEWAGE_NETWORK}},
    {kFractionConnectedRainInput, {IDS_SEWAGE_RAIN_WATER, IDS_SEWAGE_CONNECTED_FRACTION}},
    {kGullyHolesInput, {IDS_SEWAGE_RAIN_WATER, IDS_SEWAGE_GULLY_HOLES}},
    {kLossSewageSystemInput, {IDS_SEWAGE_PERCENTAGES, IDS_SEWAGE_LOSS_SEWAGE_SYSTEM}},
    {kLossPrivateDrainInput, {IDS_SEWAGE_PERCENTAGES, IDS_SEWAGE_LOSS_PRIVATE_DRAIN}},
    {kOverflowPercentageInput, {IDS_SEWAGE_PERCENTAGES, IDS_SEWAGE_OVERFLOW}},
    {kWwtpDataInput, {IDS_SEWAGE_PLANTS, IDS_SEWAGE_PLANT_DATA}},
    {kWwtpDefaultEfficiencyInput, {IDS_SEWAGE_PLANTS, IDS_SEWAGE_DEFAULT_EFFICIENCY}},
    {kWwtpDefaultStormwaterInput, {IDS_SEWAGE_PLANTS, IDS_SEWAGE_DEFAULT_STORMWATER}},
    {kWwtpEfficiencyOldInput, {IDS_SEWAGE_PLANTS, 0}},
    {kWwtpUntreatedOldInput, {IDS_SEWAGE_PLANTS, 0}},
    {kWwtpInfluentOldInput, {IDS_SEWAGE_PLANTS, 0}},
    {kRunoffCoefficientsInput, {0, IDS_RUNOFF_COEFFICIENTS}},
    {kRunoffRiverIdInput, {0, IDS_RUNOFF_RIVER_IDS}},
    {kRunoffRiverLinkInput, {0, IDS_RUNOFF_RIVER_LINKS}},
  };
  // The comparison is by content, exact and case-sensitive.
  for (const auto& entry : kLabels)
    if (input == entry.input)
      return entry.label;
  return {};
}

std::string ModelInputDisplayName(const std::string& input)
{
  const QuaskoInputLabel ids = ModelInputLabel(input);
  // Id 0 is never looked up as a resource.
  const std::string section = ids.section ? LoadResourceString(ids.section) : std::string();
  std::string label = ids.label ? LoadResourceString(ids.label) : std::string();
  // A field's label ends in a colon before its field.
  while (!label.empty() && (label.back() == ':' || label.back() == ' '))
    label.pop_back();
  // At most one text is left here, so the order of the tests loses nothing: {0,
  // IDS_RUNOFF_RIVER_IDS} gives the label, {IDS_SEWAGE_PLANTS, 0} the heading.
  if (section.empty() || label.empty())
    return !label.empty() ? label : !section.empty() ? section : input;
  // The section is the first insert, the label the second; an empty result falls back to a plain
  // colon join.
  const std::string name = FormatMessageInserts(LoadResourceString(IDS_INPUT_IN_SECTION), {section, label});
  return name.empty() ? section + ": " + label : name;
}
