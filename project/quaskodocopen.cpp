// Opening and saving a water-model project.

#include <cxxabi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <unistd.h>

#include "framework/errorreporting.h"
#include "framework/resourcetext.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/databaseerror.h"
#include "project/mainframerequests.h"
#include "project/quaskodoc.h"
#include "project/settingsfile.h"
#include "project/version.h"
#include "project/waitcursor.h"

namespace
{

constexpr const char* kMajorVersion = "Quasko";
constexpr int kMinorVersion = 3;

void ShowText(const std::string& text)
{
  ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
}

std::string TypeName(const std::exception& error)
{
  const char* mangled = typeid(error).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

std::string NoConversionText(const std::string& path, const std::string& majorVersion, int minorVersion)
{
  return "No conversion available for this file.\nFile '" + path + "' has version:\n\n\tMajorVersion=" +
         majorVersion + "\n\tMinorVersion=" + std::to_string(minorVersion) +
         "\nCurrent file version is:\n\n\tMajorVersion=" + kMajorVersion +
         "\n\tMinorVersion=" + std::to_string(kMinorVersion) + "\n\n";
}

// Runs one stage of the open and turns whatever it throws into one message
// box; the stage's own false (after its own message) passes through.
template <class Stage>
bool Guarded(Stage stage)
{
  try
  {
    return stage();
  }
  catch (const std::string& text)
  {
    ShowText(text);
  }
  catch (const char* text)
  {
    ShowText(text);
  }
  catch (const odbc::DatabaseException& error)
  {
    // The database error reports itself, as it does everywhere else.
    ReportDatabaseError(error);
  }
  catch (const std::exception& error)
  {
    ShowText("Unexpected exception while opening/reading file.\n" + TypeName(error) + " : " + error.what());
  }
  catch (...)
  {
    const int code = errno;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    ShowText("Unexpected exception while opening/reading file.\nError " + std::to_string(code) + " (" + hex +
             ").\n");
  }
  return false;
}


} // namespace

bool QuaskoDoc::OnOpenDocument(const std::string& path)
{
  // The shell has written the folder of the file to the profile
  // ("workingDir") before it made this document.
  return Guarded([&] { return ReadSettingsStage(path); }) && Guarded([&] { return LoadProjectStage(); });
}

bool QuaskoDoc::ReadSettingsStage(const std::string& path)
{
  const QuaskoWaitCursor wait(GetMainFrame());
  if (::access(path.c_str(), F_OK) != 0)
  {
    ShowResourceMessage(path);
    return false;
  }
  DeleteContents();
  ReadSettingsVersion(path, majorVersion, minorVersion);
  if (majorVersion == kMajorVersion)
  {
    switch (minorVersion)
    {
    case 3:
      ReadSettingsFileV3(path);
      break;
    case 2:
      ReadSettingsFileV2(path);
      break;
    case 1:
      ReadSettingsFileV1(path);
      ConvertRegionShapesToOverlayMaps();
      break;
    default:
      throw NoConversionText(path, majorVersion, minorVersion);
    }
  }
  SetPathName(path);
  SetModifiedFlag(false);
  return true;
}

bool QuaskoDoc::LoadProjectStage()
{
  if (!OpenDatabase())
    return false;

  QuaskoVersion* current = currentVersionName.empty() ? nullptr : FindVersionByName(currentVersionName);
  if (!current)
  {
    if (GetVersions().empty())
    {
      ShowText("Failed to load version: the database holds no data version");
      return false;
    }
    current = GetVersions().back();
    // The next save names the version that was opened.
    currentVersionName = current->GetName();
  }
  SetCurrentVersion(current);

  // Only projects of the current layout keep their named inputs as rows.
  if (!LoadVersion(current, minorVersion >= 3))
    return false;
  if (!LoadModelInput())
  {
    ShowText("Failed to initialize model");
    return false;
  }
  FillItemCombo();
  FillUnitCombo();
  FillOutputMapCombo();
  FillSelectionCombo();
  FillVersionCombo();
  return true;
}

bool QuaskoDoc::OnSaveDocument(const std::string& path)
{
  SignalCommitEdits().emit();
  // A failure of either has been shown; the edits stay marked as unsaved.
  const bool stored = StoreAll();
  const bool written = WriteSettingsFile(path);
  if (!stored || !written)
    return false;
  SetModifiedFlag(false);
  return true;
}
