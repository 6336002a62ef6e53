#pragma once
// What the main frame's tool-bar combo boxes hold after a refill from the
// open project, and which item each selects again.
//
// Every item carries its datum (the version record, the region map
// definition, the unit record, the output's file name, the level number)
// and a key that stays the same for the same thing across reloads: the
// version's id, the definition's name, the unit's symbol, the file name,
// the level. A refill remembers the key of the selected item, never its
// datum: after a version reload or a catalogue edit the old records are
// freed, and a new record may sit at the old address.
//
// @warning No wx header here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "project/unit.h"

class QuaskoRegionMapList;
class QuaskoVersion;

struct TulmorComboItem
{
  std::string text;
  void* data = nullptr;
  std::string key;
};

// The items of a refill and the one to select.
struct TulmorComboRefill
{
  std::vector<TulmorComboItem> items;
  // -1: no selection.
  int selection = -1;
  // The selection is announced as a choice would be, and the box repainted.
  bool notify = false;
};

// The output grids the output-map combo offers, in combo order: the
// language string of the title and the output's number (1 to 27).
struct TulmorOutputMapEntry
{
  unsigned title;
  int outputNumber;
};
const std::vector<TulmorOutputMapEntry>& OutputMapComboEntries();

// The row levels of the level combo: the language string and the level.
struct TulmorLevelEntry
{
  unsigned title;
  int level;
};
const std::vector<TulmorLevelEntry>& LevelComboEntries();

// The string of the region-map combo's first item, the whole area.
constexpr unsigned kWholeAreaTextId = 20575;

// The keys of the things the combos show.
std::string ComboKeyOfVersion(const QuaskoVersion& version);
std::string ComboKeyOfLevel(int level);

// The data versions: the name, followed by "*" when locked. Selects the
// given version when there is one, else the remembered one; no selection
// when neither is in the list.
TulmorComboRefill VersionComboRefill(const std::vector<QuaskoVersion*>& versions, const QuaskoVersion* given,
                                     const std::string& remembered);

// The whole area (no datum), then every region map. Selects the remembered
// map; when none was remembered or it is gone, the first item with notice.
TulmorComboRefill RegionMapComboRefill(const QuaskoRegionMapList& regionMaps, const std::string& wholeAreaText,
                                       const std::string& remembered);

// The units by ascending conversion factor, shown by symbol. Selects the
// remembered unit, else none.
TulmorComboRefill UnitComboRefill(const QuaskoUnitTable& units, const std::string& remembered);

// The texts of language strings, by number.
using TulmorLoadText = std::function<std::string(unsigned)>;

// The twelve output grids with their titles. Selects the remembered output,
// else none.
TulmorComboRefill OutputMapComboRefill(const TulmorLoadText& loadText, const std::string& remembered);

// The four levels 3, 2, 1, 0. Selects the remembered level unless it is 0:
// the level of the sources is never kept.
TulmorComboRefill LevelComboRefill(const TulmorLoadText& loadText, const std::string& remembered);

// The datum of an output item: the output's file name in the program's
// list of output file names (QuaskoModelOutput::OutputFileNames); null for
// null.
inline const std::string* OutputFileOfComboData(const void* data)
{
  return static_cast<const std::string*>(data);
}

// The datum of a level item is the level itself.
inline void* LevelComboData(int level)
{
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(level));
}
inline int LevelOfComboData(const void* data)
{
  return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

// The item whose key is the remembered one; -1 when none is or nothing was
// remembered.
int FindComboKey(const std::vector<TulmorComboItem>& items, const std::string& key);
