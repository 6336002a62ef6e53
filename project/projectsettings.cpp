#include "project/projectsettings.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "algorithms/studyarea.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/mapdefinitions.h"
#include "project/settingsfile.h"

namespace
{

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
    return true;
  }
  catch (const ArdentaLib::FormatException& error)
  {
    ArdentaLib::ShowApplicationMessage(error.what());
    return false;
  }
}

void ReadRegionMaps(QuaskoBaseDoc& document, const QuaskoSettingsFile& reader, const std::string& path,
                    QuaskoSettingsLayout layout)
{
  const int count = reader.GetIntOr("NumberOfRegionMaps", 0);
  for (int i = 0; i < count; ++i)
  {
    const auto index = static_cast<std::size_t>(i);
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
  const int count = reader.GetIntOr("NumberOfOverlayMaps", 0);
  for (int i = 0; i < count; ++i)
  {
    const auto index = static_cast<std::size_t>(i);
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

  StudyArea.rows = reader.GetInt("Rows");
  StudyArea.columns = reader.GetInt("Columns");
  StudyArea.xll = reader.GetDouble("Xll");
  StudyArea.yll = reader.GetDouble("Yll");
  StudyArea.cellSize = reader.GetDouble("CellSize");
  if (afterExtent)
    afterExtent(reader);

  document.databasePath = reader.GetPath("Database");
  document.currentVersionName = reader.GetStringOr("CurrentVersion", "");
  if (!ReadSettingsPath(document.emissionsFolder, reader, path, "EmissionsDir"))
    document.emissionsFolder = ArdentaLib::AbsPathOfFile(path) ^ "Emissions";
  // A folder that cannot be made shows up when the first run writes there.
  if (!ArdentaLib::DirectoryExists(document.emissionsFolder))
    ArdentaLib::MakeDirectory2(document.emissionsFolder);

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

std::string ProjectSettingsText(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing)
{
  const auto relative = [&](const std::string& target) { return ArdentaLib::GetRelativePath(path, target, '\\'); };
  std::string text = "[Quasko]\n";
  text += "\n; Version\n";
  text += "MajorVersion=" + writing.majorVersion + "\n";
  text += "MinorVersion=" + std::to_string(writing.minorVersion) + "\n";
  text += "\n; Extent\n";
  text += "Rows=" + std::to_string(StudyArea.rows) + "\n";
  text += "Columns=" + std::to_string(StudyArea.columns) + "\n";
  text += "Xll=" + FormatSettingsNumber(StudyArea.xll) + "\n";
  text += "Yll=" + FormatSettingsNumber(StudyArea.yll) + "\n";
  text += "CellSize=" + FormatSettingsNumber(StudyArea.cellSize) + "\n";
  text += "\n; Database\n";
  text += "Database=" + relative(document.databasePath) + "\n";
  text += "CurrentVersion=" + document.currentVersionName + "\n";
  text += "\n; Model output\n";
  text += "EmissionsDir=" + relative(document.emissionsFolder) + "\n";
  text += writing.modelOutputLines;

  text += "\n; Areal subdivisions\n";
  const auto regions = document.GetRegionMaps().Items();
  text += "NumberOfRegionMaps=" + std::to_string(regions.size()) + "\n";
  for (std::size_t i = 0; i < regions.size(); ++i)
  {
    const QuaskoRegionMapDefinition& map = *regions[i];
    text += Indexed("RegionMapName", i) + "=" + map.GetName() + "\n";
    text += Indexed("RegionMapRaster", i) + "=" + relative(map.rasterPath) + "\n";
    text += Indexed("RegionMapLegend", i) + "=" + relative(map.tablePath) + "\n";
    text += Indexed("RegionMapIdField", i) + "=" + map.idField + "\n";
    text += Indexed("RegionMapNameField", i) + "=" + map.nameField + "\n";
    text += Indexed("RegionMapLineStyle", i) + "=" + LineStyleText(map.lineColour, map.lineWidth, map.penStyle) + "\n";
    text += Indexed("RegionMapUsedAsOverlay", i) + "=" + (map.HasOverlayLayer() ? "1" : "0") + "\n";
  }
  if (writing.blankLineAfterRegionMaps)
    text += "\n";

  text += "\n; Overlays\n";
  const auto overlays = document.GetOverlayMaps().Items();
  text += "NumberOfOverlayMaps=" + std::to_string(overlays.size()) + "\n";
  for (std::size_t i = 0; i < overlays.size(); ++i)
  {
    const QuaskoOverlayMapDefinition& map = *overlays[i];
    text += Indexed("OverlayMapName", i) + "=" + map.name + "\n";
    text += Indexed("OverlayMapShape", i) + "=" + relative(map.shapePath) + "\n";
    text += Indexed("OverlayMapLineStyle", i) + "=" + LineStyleText(map.lineColour, map.lineWidth, map.penStyle) + "\n";
    text += Indexed("OverlayMapUsedAsOverlay", i) + "=" + (map.HasLayer() ? "1" : "0") + "\n";
  }
  text += "\n";
  text += "LegendsDir=" + relative(LibraryFolder(&GvMapLegend::GetLegendsDir)) + "\n";
  text += "PalettesDir=" + relative(LibraryFolder(&GvMapLegend::GetPalettesDir)) + "\n";
  return text;
}

bool WriteSettingsText(const std::string& path, const std::string& text)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return ArdentaLib::CannotCreateFile(path);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int error = errno;
  if (std::fclose(file) != 0 || !written)
  {
    if (!written)
      errno = error;
    return ArdentaLib::CannotCreateFile(path);
  }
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
