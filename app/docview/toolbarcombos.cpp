/*
 * Builds the contents of the tool-bar combos as plain data, without touching any control. Each
 * refill turns its source into items of text, datum and key, then sets the selection by looking up
 * the remembered key with FindComboKey. Versions can instead be selected by a given record, region
 * maps fall back to their first item, and level 0 is left unselected. The data are borrowed
 * pointers or a number packed into one, so items that point to records must be refilled once those
 * records are freed.
 */
#include "app/docview/toolbarcombos.h"

#include "app/docview/versionmanagement.h"
#include "project/mapdefinitions.h"
#include "project/modeloutput.h"
#include "project/version.h"

// The order here is the order in the box, and a selection is an index into it. The list is built
// on the first call and lives until the program ends, so the reference stays valid.
const std::vector<TulmorOutputMapEntry>& OutputMapComboEntries()
{
  static const std::vector<TulmorOutputMapEntry> entries = {
    {20542, 3},  {20518, 7},  {20528, 11}, {20541, 13}, {20526, 14}, {20523, 15},
    {20525, 17}, {20524, 20}, {20519, 24}, {20520, 25}, {20521, 26}, {20529, 27},
  };
  return entries;
}

const std::vector<TulmorLevelEntry>& LevelComboEntries()
{
  static const std::vector<TulmorLevelEntry> entries = {{20576, 3}, {20577, 2}, {20578, 1}, {20579, 0}};
  return entries;
}

// Uses the id and not the name, so a renamed version is still found.
std::string ComboKeyOfVersion(const QuaskoVersion& version)
{
  return std::to_string(version.GetId());
}

std::string ComboKeyOfLevel(int level)
{
  return std::to_string(level);
}

// An empty key never matches, even though the whole-area item carries one. Without that check, an
// empty remembered key would find that item, and the region-map refill would not set its notice.
// With duplicate keys the first item wins.
int FindComboKey(const std::vector<TulmorComboItem>& items, const std::string& key)
{
  if (key.empty())
    return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].key == key)
      return static_cast<int>(i);
  return -1;
}

TulmorComboRefill VersionComboRefill(const std::vector<QuaskoVersion*>& versions, const QuaskoVersion* given,
                                     const std::string& remembered)
{
  TulmorComboRefill refill;
  for (QuaskoVersion* version : versions)
    if (version)
      refill.items.push_back({VersionListText(*version), version, ComboKeyOfVersion(*version)});
  // A given version is matched by address, so it must be one of the records in the list. If it is
  // not, the selection stays -1 and the remembered key is not tried.
  if (given)
  {
    for (std::size_t i = 0; i < refill.items.size(); ++i)
      if (refill.items[i].data == given)
        refill.selection = static_cast<int>(i);
  }
  else
    refill.selection = FindComboKey(refill.items, remembered);
  return refill;
}

TulmorComboRefill RegionMapComboRefill(const QuaskoRegionMapList& regionMaps, const std::string& wholeAreaText,
                                       const std::string& remembered)
{
  TulmorComboRefill refill;
  refill.items.push_back({wholeAreaText, nullptr, std::string()});
  for (QuaskoRegionMapDefinition* definition : regionMaps.Items())
    if (definition)
      refill.items.push_back({definition->GetName(), definition, definition->GetName()});
  refill.selection = FindComboKey(refill.items, remembered);
  // Also reached when the whole area itself was selected before, since its key is empty; it is
  // then selected again with notice.
  if (refill.selection < 0)
  {
    refill.selection = 0;
    refill.notify = true;
  }
  return refill;
}

TulmorComboRefill UnitComboRefill(const QuaskoUnitTable& units, const std::string& remembered)
{
  TulmorComboRefill refill;
  // The symbol is both text and key, so a unit whose changed factor moves it in the list is still
  // found.
  for (QuaskoUnit* unit : ListUnitsByFactor(units))
    refill.items.push_back({unit->GetSymbol(), unit, unit->GetSymbol()});
  refill.selection = FindComboKey(refill.items, remembered);
  return refill;
}

TulmorComboRefill OutputMapComboRefill(const TulmorLoadText& loadText, const std::string& remembered)
{
  TulmorComboRefill refill;
  for (const TulmorOutputMapEntry& entry : OutputMapComboEntries())
  {
    // Must stay a reference: the item stores this string's address, and a local copy would leave
    // it dangling. The const_cast only fits it into the void pointer; OutputFileOfComboData makes
    // it const again.
    const std::string& fileName = QuaskoModelOutput::OutputFileName(entry.outputNumber);
    refill.items.push_back({loadText(entry.title), const_cast<std::string*>(&fileName), fileName});
  }
  refill.selection = FindComboKey(refill.items, remembered);
  return refill;
}

TulmorComboRefill LevelComboRefill(const TulmorLoadText& loadText, const std::string& remembered)
{
  TulmorComboRefill refill;
  for (const TulmorLevelEntry& entry : LevelComboEntries())
    refill.items.push_back({loadText(entry.title), LevelComboData(entry.level), ComboKeyOfLevel(entry.level)});
  // For key "0" the search is skipped and the selection keeps its default of -1, although the last
  // item has that key.
  if (remembered != ComboKeyOfLevel(0))
    refill.selection = FindComboKey(refill.items, remembered);
  return refill;
}
