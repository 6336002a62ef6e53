#pragma once
// The project settings file as both document types read and write it: one
// INI section with the extent of the study area, the database, the current
// data version, the emissions folder, the catalogue of region maps and
// overlay maps, and the legends and palettes folders. Paths are stored
// relative to the settings file with '\' separators. The documents add what
// is theirs: the version keys and, for the older layouts of the water model,
// the model-input keys.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QuaskoBaseDoc;
class QuaskoSettingsFile;

// The key layouts (the MinorVersion of a "Quasko" file). Layout 1 has no
// overlay maps, and its region maps may name a shape file of their borders.
enum class QuaskoSettingsLayout
{
  WithRegionShapes,
  WithOverlayMaps,
};

// Reads the shared keys into the document and the process-wide values:
// ProjectPath first, then the study area key by key, then (through
// afterExtent, when given) the document's own keys, the database path, the
// current version name, the emissions folder (made by the open once the
// project has opened), the
// region maps, CurrentRegionMaps, the overlay maps and CurrentOverlayMaps
// (not for layout 1), and the legends and palettes folders when they exist.
// A missing or malformed required key of the top part throws the reader's
// ArdentaLib::FormatException; a map entry without its name or path is
// skipped after a message box showing the reader's text.
void ReadProjectSettings(QuaskoBaseDoc& document, const std::string& path, QuaskoSettingsLayout layout,
                         const std::function<void(const QuaskoSettingsFile&)>& afterExtent = {});

// The generation of the save that wrote the settings file at path (its key
// SaveGeneration); 0 when it names none.
int ReadSettingsSaveGeneration(const std::string& path);

// Each region map with a shape file becomes an overlay map of that shape, in
// list order, with the region map's line style (and its layer, when the
// region map had one); the region map keeps its raster under its name
// followed by " - raster" and loses the shape. Then CurrentOverlayMaps is
// the document's list.
void ConvertRegionShapesToOverlayMaps(QuaskoBaseDoc& document);

// What a document writes beside the shared keys.
struct QuaskoSettingsWriting
{
  std::string majorVersion;
  int minorVersion = 0;
  // Keys and values written after the emissions folder.
  std::vector<std::pair<std::string, std::string>> modelOutputKeys;
  // Whether a blank line follows the region-map entries before the
  // overlay section.
  bool blankLineAfterRegionMaps = true;
  // The generation of the save that writes the file (SaveGeneration, after
  // CurrentVersion); 0: the document's own, and none when that is 0.
  int saveGeneration = 0;
};

// A value that cannot be written to the settings file (it holds a control
// character); what() names the key and the file.
class QuaskoSettingsValueError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The text of the settings file at path, from the document and the
// process-wide values. Throws QuaskoSettingsValueError for a value with a
// control character.
std::string ProjectSettingsText(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing);

// ProjectSettingsText into text; false, after a warning box naming the
// value, when a value cannot be written.
bool MakeProjectSettingsText(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing,
                             std::string& text);

// Writes the settings file of the document (MakeProjectSettingsText, then
// WriteSettingsText). False after a message naming the key or the file when
// it was not written; the old file is then as it was.
bool WriteProjectSettings(QuaskoBaseDoc& document, const std::string& path, const QuaskoSettingsWriting& writing);

// Writes the text to the file, replacing it whole (a kill or a full disk
// leaves the old file or the new one, never a cut one). False, after a
// message box naming the path, when it cannot be written.
bool WriteSettingsText(const std::string& path, const std::string& text);

// A number as the settings file keeps it: as "%lg" writes it when that reads
// back exactly, else with as many more significant digits as it takes.
std::string FormatSettingsNumber(double value);
