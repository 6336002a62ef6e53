#include "project/projectsettings.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/filereplace.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "framework/base/stringutil.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/mapdefinitions.h"
#include "project/settingsfile.h"

namespace
{

// The generation of the save that wrote the file; the database keeps the
// same number (QuaskoDatabase::LoadSaveGeneration).
constexpr const char* kSaveGenerationKey = "SaveGeneration";

std::string Indexed(const char* key, std::size_t index)
{
  return key + std::to_string(index);
}

// " %d %d %d %d %d": red, green and blue (each taken modulo 256), the line
// width and the pen style. Fewer than five numbers change nothing.
void ApplyLineStyle(const std::string& text, QuaskoColour& colour, int& width, int& penStyle)
{
  int numbers[5];
  std::size_t pos = 0;
  for (int& number : numbers)
    if (!ArdentaLib::ScanInt(text, pos, number))
      return;
  const auto byte = [](int value) { return static_cast<QuaskoColour>(static_cast<unsigned>(value) & 0xFFu); };
  colour = byte(numbers[0]) | byte(numbers[1]) << 8 | byte(numbers[2]) << 16;
  width = numbers[3];
  penStyle = numbers[4];
}

std::string LineStyleText(QuaskoColour colour, int width, int penStyle)
{
  return std::to_string(colour & 0xFFu) + " " + std::to_string(colour >> 8 & 0xFFu) + " " +
         std::to_string(colour >> 16 & 0xFFu) + " " + std::to_string(width) + " " + std::to_string(penStyle);
}

// A required name and path of a map entry; false, after the reader's text
// was shown, when either is missing.
bool ReadMapEntry(const QuaskoSettingsFile& reader, const std::string& nameKey, const std::string& pathKey,
                  std::string& name, std::string& path)
{
  try
  {
    name = reader.GetString(nameKey);
    path = reader.GetPath(pathKey);
  }
  catch (const ArdentaLib::FormatException& error)
  {
    ArdentaLib::ShowApplicationMessage(error.what());
    return false;
  }
  // Written back, such a name would break its line in two.
  if (ArdentaLib::HasControlCharacter(name))
  {
    ArdentaLib::ShowApplicationMessage("The value of the key '" + nameKey + "' in the settings file '" +
                                       reader.GetFilePath() + "' holds a control character; the map is left out.");
    return false;
  }
  return true;
}

// The indices below count of the map entries the file holds: those of the
// keys that start with prefix and end with the entry's index, in order. An
// index with no key at all is told once, at the first such index, not once
// each: a damaged count far above the entries would otherwise ask for every
// missing one, each a read of the file.
std::vector<std::size_t> EntryIndices(const QuaskoSettingsFile& reader, const std::string& prefix, int count,
                                      const char* nameKey, const char* pathKey)
{
  std::vector<std::size_t> indices;
  for (const std::string& key : reader.GetKeys())
  {
    if (key.size() <= prefix.size() || strncasecmp(key.c_str(), prefix.c_str(), prefix.size()) != 0)
      continue;
    std::size_t digits = key.size();
    while (digits > prefix.size() && std::isdigit(static_cast<unsigned char>(key[digits - 1])))
      --digits;
    if (digits == key.size() || key.size() - digits > 9)
      continue;
    const long long index = std::stoll(key.substr(digits));
    if (index < count)
      indices.push_back(static_cast<std::size_t>(index));
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

  std::size_t firstMissing = 0;
  while (firstMissing < indices.size() && indices[firstMissing] == firstMissing)
    ++firstMissing;
  if (firstMissing < static_cast<std::size_t>(std::max(count, 0)))
  {
    std::string name, path;
    ReadMapEntry(reader, Indexed(nameKey, firstMissing), Indexed(pathKey, firstMissing), name, path);
  }
  return indices;
}

// Throws the reader's kind of failure, naming the key, its value and the
// file, when a value is read but unusable: every grid of the project is
// made at the size of the extent, and a count the next save writes back
// decides how many map entries stay.
void RequireValue(bool usable, const QuaskoSettingsFile& reader, const std::string& key, const std::string& what)
{
  if (!usable)
  {
    const std::string reason = "The value '" + reader.GetStringOr(key, "") + "' of key '" + key +
                               "' in the settings file '" + reader.GetFilePath() + "' " + what + ".";
    throw ArdentaLib::FormatException("Incomplete or damaged settings file.\n" + reason, reader.GetFilePath(), reason);
  }
}

// The number of map entries the key gives: 0 when absent; a value that is
// not wholly a count is refused.
int ReadMapCount(const QuaskoSettingsFile& reader, const std::string& key)
{
  const int count = reader.GetWholeIntOr(key, 0);
  RequireValue(count >= 0, reader, key, "is not a count of 0 or more");
  return count;
}

void ReadRegionMaps(QuaskoBaseDoc& document, const QuaskoSettingsFile& reader, const std::string& path,
                    QuaskoSettingsLayout layout)
{
  const int count = ReadMapCount(reader, "NumberOfRegionMaps");
  for (const std::size_t index : EntryIndices(reader, "RegionMap", count, "RegionMapName", "RegionMapRaster"))
  {
    std::string name, raster;
    if (!ReadMapEntry(reader, Indexed("RegionMapName", index), Indexed("RegionMapRaster", index), name, raster))
      continue;
    QuaskoRegionMapDefinition* map =
      document.GetRegionMaps().Add(std::make_unique<QuaskoRegionMapDefinition>(name, raster, "", "", "", 0, 1, 0, ""));
    std::string table;
    if (ReadSettingsPath(table, reader, path, Indexed("RegionMapLegend", index)) && ArdentaLib::FileExists(table))
      map->tablePath = table;
    const std::string idField = reader.GetStringOr(Indexed("RegionMapIdField", index), "");
    if (!idField.empty())
      map->idField = idField;
    const std::string nameField = reader.GetStringOr(Indexed("RegionMapNameField", index), "");
    if (!nameField.empty())
      map->nameField = nameField;
    ApplyLineStyle(reader.GetStringOr(Indexed("RegionMapLineStyle", index), ""), map->lineColour, map->lineWidth,
                   map->penStyle);
    std::string shape;
    if (layout == QuaskoSettingsLayout::WithRegionShapes &&
        ReadSettingsPath(shape, reader, path, Indexed("RegionMapShape", index)) && ArdentaLib::FileExists(shape))
      map->SetShape(shape);
    // After the line style, so that the layer is drawn with it.
    if (reader.GetIntOr(Indexed("RegionMapUsedAsOverlay", index), 0) == 1)
      map->CreateOverlayLayer();
  }
}

void ReadOverlayMaps(QuaskoBaseDoc& document, const QuaskoSettingsFile& reader)
{
  const int count = ReadMapCount(reader, "NumberOfOverlayMaps");
  for (const std::size_t index : EntryIndices(reader, "OverlayMap", count, "OverlayMapName", "OverlayMapShape"))
  {
    std::string name, shape;
    if (!ReadMapEntry(reader, Indexed("OverlayMapName", index), Indexed("OverlayMapShape", index), name, shape))
      continue;
    QuaskoOverlayMapDefinition* map =
      document.GetOverlayMaps().Add(std::make_unique<QuaskoOverlayMapDefinition>(name, shape, 0, 1, 0));
    ApplyLineStyle(reader.GetStringOr(Indexed("OverlayMapLineStyle", index), ""), map->lineColour, map->lineWidth,
                   map->penStyle);
    if (reader.GetIntOr(Indexed("OverlayMapUsedAsOverlay", index), 0) == 1)
      map->CreateLayer();
  }
}

// Whether a float grid of the study area can be held at all: its cells are
// counted in int, and its bytes must not pass the machine's memory.
bool CellsFitInMemory(int rows, int columns)
{
  const unsigned long long cells = static_cast<unsigned long long>(rows) * static_cast<unsigned long long>(columns);
  if (cells > static_cast<unsigned long long>(INT_MAX))
    return false;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0)
    return true;
  return cells * sizeof(float) <= static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}

// A folder the library keeps: set from the file only when it exists, so that
// no folder browser comes up while a project opens.
void ReadLibraryFolder(const QuaskoSettingsFile& reader, const std::string& path, const std::string& key,
                       void (*set)(const std::string&))
{
  std::string folder;
  if (ReadSettingsPath(folder, reader, path, key) && ArdentaLib::DirectoryExists(folder))
    set(folder);
}

// The legends or palettes folder as the library reports it; empty when the
// user declined to name one.
std::string LibraryFolder(std::string (*get)())
{
  try
  {
    return get();
  }
  catch (const ArdentaLib::CancelledException&)
  {
    return {};
  }
}

} // namespace

void ReadProjectSettings(QuaskoBaseDoc& document, const std::string& path, QuaskoSettingsLayout layout,
                         const std::function<void(const QuaskoSettingsFile&)>& afterExtent)
{
  const QuaskoSettingsFile reader(path);
  ProjectPath = ArdentaLib::GetAbsolutePath(path);
  CurrentRegionMaps = nullptr;
  CurrentOverlayMaps = nullptr;

  StudyArea.rows = reader.GetWholeInt("Rows");
  RequireValue(StudyArea.rows > 0, reader, "Rows", "is not a count of rows above 0");
  StudyArea.columns = reader.GetWholeInt("Columns");
  RequireValue(StudyArea.columns > 0, reader, "Columns", "is not a count of columns above 0");
  RequireValue(CellsFitInMemory(StudyArea.rows, StudyArea.columns), reader, "Columns",
                     "gives, with Rows=" + std::to_string(StudyArea.rows) + ", more cells than fit in memory");
  StudyArea.xll = reader.GetWholeDouble("Xll");
  RequireValue(std::isfinite(StudyArea.xll), reader, "Xll", "is not a finite number");
  StudyArea.yll = reader.GetWholeDouble("Yll");
  RequireValue(std::isfinite(StudyArea.yll), reader, "Yll", "is not a finite number");
  StudyArea.cellSize = reader.GetWholeDouble("CellSize");
  RequireValue(std::isfinite(StudyArea.cellSize) && StudyArea.cellSize > 0, reader, "CellSize",
                     "is not a finite cell size above 0");
  if (afterExtent)
    afterExtent(reader);

  document.databasePath = reader.GetPath("Database");
  document.currentVersionName = reader.GetStringOr("CurrentVersion", "");
  // Older programs write none; a damaged one is no stamp either.
  document.saveGeneration = ReadSettingsSaveGeneration(path);
  if (!ReadSettingsPath(document.emissionsFolder, reader, path, "EmissionsDir"))
    document.emissionsFolder = ArdentaLib::AbsPathOfFile(path) ^ "Emissions";

  ReadRegionMaps(document, reader, path, layout);
  CurrentRegionMaps = &document.GetRegionMaps();
  if (layout == QuaskoSettingsLayout::WithOverlayMaps)
  {
    ReadOverlayMaps(document, reader);
    CurrentOverlayMaps = &document.GetOverlayMaps();
  }

  ReadLibraryFolder(reader, path, "LegendsDir", &GvMapLegend::SetLegendsDir);
  ReadLibraryFolder(reader, path, "PalettesDir", &GvMapLegend::SetPalettesDir);
}

int ReadSettingsSaveGeneration(const std::string& path)
{
  return std::max(QuaskoSettingsFile(path).GetIntOr(kSaveGenerationKey, 0), 0);
}

void ConvertRegionShapesToOverlayMaps(QuaskoBaseDoc& document)
{
  for (QuaskoRegionMapDefinition* region : document.GetRegionMaps().Items())
  {
    if (region->GetShape().empty())
      continue;
    QuaskoOverlayMapDefinition* overlay = document.GetOverlayMaps().Add(
      std::make_unique<QuaskoOverlayMapDefinition>(region->GetName(), region->GetShape(), 0, 1, 0));
    overlay->lineColour = region->lineColour;
    overlay->lineWidth = region->lineWidth;
    overlay->penStyle = region->penStyle;
    if (region->HasOverlayLayer())
    {
      // The borders stay shown, now as a line map.
      region->DeleteOverlayLayer();
      overlay->CreateLayer();
    }
    region->SetName(region->GetName() + " - raster");
    region->SetShape("");
  }
  CurrentOverlayMaps = &document.GetOverlayMaps();
}

namespace
{

// The lines of the settings file. A value with a control character is
// refused: a line break in it would add a line of its own, which the next
// open reads as a key (a version name could move the results folder).
class SettingsLines
{
public:
  explicit SettingsLines(const std::string& path) : m_Path(path) {}

  void Raw(const std::string& text) { m_Text += text; }
  void Key(const std::string& key, const std::string& value)
  {
    if (ArdentaLib::HasControlCharacter(value))
      throw QuaskoSettingsValueError("The value of the key '" + key + "' holds a line break or another control " +
                                     "character, so the settings file '" + m_Path + "' is not written.");
    m_Text += key + "=" + value + "\n";
  }
  const std::string& Text() const { return m_Text; }

private:
  const std::string& m_Path;
  std::string m_Text;
};

} // namespace

std::string ProjectSettingsText(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing)
{
  const auto relative = [&](const std::string& target) { return ArdentaLib::GetRelativePath(path, target, '\\'); };
  SettingsLines lines(path);
  lines.Raw("[Quasko]\n");
  lines.Raw("\n; Version\n");
  lines.Key("MajorVersion", writing.majorVersion);
  lines.Key("MinorVersion", std::to_string(writing.minorVersion));
  lines.Raw("\n; Extent\n");
  lines.Key("Rows", std::to_string(StudyArea.rows));
  lines.Key("Columns", std::to_string(StudyArea.columns));
  lines.Key("Xll", FormatSettingsNumber(StudyArea.xll));
  lines.Key("Yll", FormatSettingsNumber(StudyArea.yll));
  lines.Key("CellSize", FormatSettingsNumber(StudyArea.cellSize));
  lines.Raw("\n; Database\n");
  lines.Key("Database", relative(document.databasePath));
  lines.Key("CurrentVersion", document.currentVersionName);
  const int generation = writing.saveGeneration > 0 ? writing.saveGeneration : document.saveGeneration;
  if (generation > 0)
    lines.Key(kSaveGenerationKey, std::to_string(generation));
  lines.Raw("\n; Model output\n");
  lines.Key("EmissionsDir", relative(document.emissionsFolder));
  for (const auto& key : writing.modelOutputKeys)
    lines.Key(key.first, key.second);

  lines.Raw("\n; Areal subdivisions\n");
  const auto regions = document.GetRegionMaps().Items();
  lines.Key("NumberOfRegionMaps", std::to_string(regions.size()));
  for (std::size_t i = 0; i < regions.size(); ++i)
  {
    const QuaskoRegionMapDefinition& map = *regions[i];
    lines.Key(Indexed("RegionMapName", i), map.GetName());
    lines.Key(Indexed("RegionMapRaster", i), relative(map.rasterPath));
    lines.Key(Indexed("RegionMapLegend", i), relative(map.tablePath));
    lines.Key(Indexed("RegionMapIdField", i), map.idField);
    lines.Key(Indexed("RegionMapNameField", i), map.nameField);
    lines.Key(Indexed("RegionMapLineStyle", i), LineStyleText(map.lineColour, map.lineWidth, map.penStyle));
    lines.Key(Indexed("RegionMapUsedAsOverlay", i), map.HasOverlayLayer() ? "1" : "0");
  }
  if (writing.blankLineAfterRegionMaps)
    lines.Raw("\n");

  lines.Raw("\n; Overlays\n");
  const auto overlays = document.GetOverlayMaps().Items();
  lines.Key("NumberOfOverlayMaps", std::to_string(overlays.size()));
  for (std::size_t i = 0; i < overlays.size(); ++i)
  {
    const QuaskoOverlayMapDefinition& map = *overlays[i];
    lines.Key(Indexed("OverlayMapName", i), map.name);
    lines.Key(Indexed("OverlayMapShape", i), relative(map.shapePath));
    lines.Key(Indexed("OverlayMapLineStyle", i), LineStyleText(map.lineColour, map.lineWidth, map.penStyle));
    lines.Key(Indexed("OverlayMapUsedAsOverlay", i), map.HasLayer() ? "1" : "0");
  }
  lines.Raw("\n");
  lines.Key("LegendsDir", relative(LibraryFolder(&GvMapLegend::GetLegendsDir)));
  lines.Key("PalettesDir", relative(LibraryFolder(&GvMapLegend::GetPalettesDir)));
  return lines.Text();
}

bool MakeProjectSettingsText(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing,
                             std::string& text)
{
  try
  {
    text = ProjectSettingsText(document, path, writing);
  }
  catch (const QuaskoSettingsValueError& error)
  {
    ArdentaLib::ShowMessage(error.what(), ArdentaLib::ApplicationCaption(),
                            ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return false;
  }
  return true;
}

bool WriteProjectSettings(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing)
{
  std::string text;
  return MakeProjectSettingsText(document, path, writing, text) && WriteSettingsText(path, text);
}

bool WriteSettingsText(const std::string& path, const std::string& text)
{
  // A kill or a full disk while the file is written must leave the old
  // settings, not an empty or cut file.
  if (!ArdentaLib::ReplaceFileContent(path, text))
    return ArdentaLib::CannotCreateFile(path);
  return true;
}

std::string FormatSettingsNumber(double value)
{
  for (int digits = 6; digits < 17; ++digits)
  {
    const std::string text = ArdentaLib::FormatG(value, digits);
    double read = 0;
    std::size_t pos = 0;
    if (ArdentaLib::ScanDouble(text, pos, read) && read == value)
      return text;
  }
  return ArdentaLib::FormatG(value, 17);
}
