// Opening and saving a water-model project.

#include "project/projectopening.h"
#include "project/projectsettings.h"
#include "project/quaskodoc.h"

namespace
{

constexpr const char* kMajorVersion = "Quasko";
// The layout number handed to the opening as current; raising it also needs a new case in
// readSettings below.
constexpr int kMinorVersion = 3;

} // namespace

bool QuaskoDoc::OnOpenDocument(const std::string& path)
{
  QuaskoProjectOpening opening;
  opening.majorVersion = kMajorVersion;
  opening.minorVersion = kMinorVersion;
  opening.readSettings = [this](const std::string& file, int minorVersion) {
    // Each older layout has its own reader, and layout 1 also needs its region shapes converted
    // after the read. An unknown number returns false without reading anything.
    switch (minorVersion)
    {
    case 3:
      ReadSettingsFileV3(file);
      return true;
    case 2:
      ReadSettingsFileV2(file);
      return true;
    case 1:
      ReadSettingsFileV1(file);
      ConvertRegionShapesToOverlayMaps();
      return true;
    default:
      return false;
    }
  };
  // Only projects of the current layout keep their named inputs as rows.
  opening.withGlobalParameters = [](int minorVersion) { return minorVersion >= 3; };
  // The callbacks capture this document, which is also the one being opened.
  return OpenProjectDocument(*this, path, opening);
}

bool QuaskoDoc::OnSaveDocument(const std::string& path)
{
  return SaveProjectDocument(*this, path, [&] { return SettingsWriting(path); });
}
