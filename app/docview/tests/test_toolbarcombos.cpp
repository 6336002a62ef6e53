// What a refill puts into the main frame's combo boxes and which item it
// selects again, also after the project's records were freed and made anew.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/docview/toolbarcombos.h"
#include "project/mapdefinitions.h"
#include "project/modeloutput.h"
#include "project/version.h"

namespace
{
// Hands ownership to the caller. The refills hold only raw pointers to the versions, so each test
// keeps these unique_ptrs alive for as long as it looks at the items.
std::unique_ptr<QuaskoVersion> Version(int id, const std::string& name, bool locked = false)
{
  auto version = std::make_unique<QuaskoVersion>();
  version->SetId(id);
  version->SetName(name);
  version->SetLocked(locked);
  return version;
}

std::vector<std::string> Texts(const TulmorComboRefill& refill)
{
  std::vector<std::string> texts;
  for (const TulmorComboItem& item : refill.items)
    texts.push_back(item.text);
  return texts;
}

// Answers with the requested number itself, so a test can tell which language string the refill
// asked for: 20542 gives "#20542".
std::string Title(unsigned id)
{
  return "#" + std::to_string(id);
}

// Only the name varies between the maps, because the refill uses nothing else of a definition for
// text and key.
void AddRegionMap(QuaskoRegionMapList& list, const std::string& name)
{
  list.Add(std::make_unique<QuaskoRegionMapDefinition>(name, "r.asc", "r.csv", "ID", "NAME", 0, 1, 0, ""));
}
} // namespace

TEST(ToolBarCombos, VersionsShowTheLockedOnesWithAStarAndSelectTheGivenOrTheRemembered)
{
  auto base = Version(1, "Base", true);
  auto work = Version(2, "Work");
  // The null sits in the middle on purpose: Work is entry 2 of this vector but must become item 1,
  // so a selection must count items and not source entries.
  const std::vector<QuaskoVersion*> versions = {base.get(), nullptr, work.get()};

  // The remembered key is "1", which alone would select Base at item 0. Getting item 1 shows that
  // the given version is looked at first.
  TulmorComboRefill refill = VersionComboRefill(versions, work.get(), ComboKeyOfVersion(*base));
  EXPECT_EQ(Texts(refill), (std::vector<std::string>{"Base*", "Work"})) << "a null entry gets no item";
  EXPECT_EQ(refill.items[0].data, base.get());
  EXPECT_EQ(refill.selection, 1) << "the given version wins";
  EXPECT_FALSE(refill.notify);

  EXPECT_EQ(VersionComboRefill(versions, nullptr, ComboKeyOfVersion(*base)).selection, 0);
  EXPECT_EQ(VersionComboRefill(versions, nullptr, "").selection, -1);
  // Key "1" would match Base, yet the result is -1: a given version that is not listed does not
  // fall back to the remembered one.
  auto other = Version(3, "Other");
  EXPECT_EQ(VersionComboRefill(versions, other.get(), "1").selection, -1) << "a given version not in the list";
}

TEST(ToolBarCombos, AReloadedVersionIsFoundByItsIdNotByItsAddress)
{
  auto first = Version(1, "Base");
  auto second = Version(2, "Work");
  TulmorComboRefill before = VersionComboRefill({first.get(), second.get()}, second.get(), "");
  // The selection here is item 1, so the key kept is "2", the id of Work.
  const std::string remembered = before.items[static_cast<size_t>(before.selection)].key;

  // The versions are reloaded: the selected one comes back as a new record,
  // and another record now sits where the selected one was.
  QuaskoVersion* oldAddress = second.get();
  auto reloaded = Version(2, "Work");
  // Renumbering the living object in place gives the old address a different identity without
  // freeing anything. A search by address would stop at item 1, while key "2" leads to item 2.
  second->SetId(7);
  second->SetName("Newcomer");
  TulmorComboRefill after = VersionComboRefill({first.get(), oldAddress, reloaded.get()}, nullptr, remembered);
  // Has to hold before the next line, which reads items[2].
  ASSERT_EQ(after.selection, 2);
  EXPECT_EQ(after.items[2].data, reloaded.get());

  // The selected version is gone; the record at its address is no match.
  EXPECT_EQ(VersionComboRefill({first.get(), oldAddress}, nullptr, remembered).selection, -1);
}

TEST(ToolBarCombos, RegionMapsStartWithTheWholeAreaAndFallBackToIt)
{
  QuaskoRegionMapList maps;
  AddRegionMap(maps, "Communes");
  AddRegionMap(maps, "Catchments");

  TulmorComboRefill refill = RegionMapComboRefill(maps, "Whole area", "Catchments");
  EXPECT_EQ(Texts(refill), (std::vector<std::string>{"Whole area", "Communes", "Catchments"}));
  EXPECT_EQ(refill.items[0].data, nullptr);
  // The whole area takes item 0, so map n of the list is item n + 1.
  EXPECT_EQ(refill.items[2].data, maps.At(1));
  EXPECT_EQ(refill.selection, 2);
  EXPECT_FALSE(refill.notify);

  // The catalogue replaced the definitions: a map of the same name is the
  // one that was chosen; one that is gone falls back to the whole area,
  // announced as a choice.
  maps.Clear();
  // Catchments was item 2 and is now item 1, so neither its old position nor its old record could
  // find it again; the name does.
  AddRegionMap(maps, "Catchments");
  refill = RegionMapComboRefill(maps, "Whole area", "Catchments");
  EXPECT_EQ(refill.selection, 1);
  EXPECT_EQ(refill.items[1].data, maps.At(0));
  // Two ways to the same fallback: "Communes" is no longer in the list, and an empty key means
  // nothing was remembered. Both make the key search return -1.
  for (const char* remembered : {"Communes", ""})
  {
    refill = RegionMapComboRefill(maps, "Whole area", remembered);
    EXPECT_EQ(refill.selection, 0) << remembered;
    EXPECT_TRUE(refill.notify) << remembered;
  }
}

TEST(ToolBarCombos, UnitsComeByFactorAndAreKeptBySymbol)
{
  QuaskoUnitTable units;
  // Inserted as kg, g, t and expected back as g, kg, t, following the factors 1, 1000 and 1e6.
  units["kg"] = std::make_unique<QuaskoUnit>("kg", "kilogram", 1000.0);
  units["g"] = std::make_unique<QuaskoUnit>("g", "gram", 1.0);
  units["t"] = std::make_unique<QuaskoUnit>("t", "tonne", 1e6);

  TulmorComboRefill refill = UnitComboRefill(units, "kg");
  EXPECT_EQ(Texts(refill), (std::vector<std::string>{"g", "kg", "t"}));
  EXPECT_EQ(refill.items[1].data, units["kg"].get());
  EXPECT_EQ(refill.selection, 1);
  // Unlike the region maps, an unknown or empty unit symbol has no fallback item and leaves the
  // box without a selection.
  EXPECT_EQ(UnitComboRefill(units, "mg").selection, -1);
  EXPECT_EQ(UnitComboRefill(units, "").selection, -1);
}

TEST(ToolBarCombos, OutputMapsCarryTheProgramsFileNames)
{
  TulmorComboRefill refill = OutputMapComboRefill(Title, "");
  ASSERT_EQ(refill.items.size(), 12u);
  EXPECT_EQ(refill.items[0].text, "#20542");
  EXPECT_EQ(*OutputFileOfComboData(refill.items[0].data), "3_grossemissionwater.bin");
  EXPECT_EQ(*OutputFileOfComboData(refill.items[11].data), "27_netEmission.bin");
  // Compares addresses, not characters: item 4 is output 14, and its datum must point at the very
  // string OutputFileName returns, not at a copy that would die with the refill.
  EXPECT_EQ(OutputFileOfComboData(refill.items[4].data), &QuaskoModelOutput::OutputFileName(14))
    << "the datum is the program's own text";
  EXPECT_EQ(refill.selection, -1);
  // The outputs run 3, 7, 11, 13, 14, 15, 17, which puts number 17 at item 6.
  EXPECT_EQ(OutputMapComboRefill(Title, "17_wwtpUntreated.bin").selection, 6);
  EXPECT_EQ(OutputMapComboRefill(Title, "1_grossemission.bin").selection, -1) << "not offered";
}

TEST(ToolBarCombos, TheLevelOfTheSourcesIsNeverKept)
{
  TulmorComboRefill refill = LevelComboRefill(Title, ComboKeyOfLevel(2));
  EXPECT_EQ(Texts(refill), (std::vector<std::string>{"#20576", "#20577", "#20578", "#20579"}));
  std::vector<int> levels;
  for (const TulmorComboItem& item : refill.items)
    levels.push_back(LevelOfComboData(item.data));
  // Each level went into a pointer-sized datum and is read back from it, so this checks the round
  // trip as well as the descending order.
  EXPECT_EQ(levels, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(refill.selection, 1);
  EXPECT_EQ(LevelComboRefill(Title, ComboKeyOfLevel(3)).selection, 0);
  // Level 0 does have an item, the last one with key "0", but the refill skips the search for that
  // key.
  EXPECT_EQ(LevelComboRefill(Title, ComboKeyOfLevel(0)).selection, -1);
  EXPECT_EQ(LevelComboRefill(Title, "").selection, -1);
}
