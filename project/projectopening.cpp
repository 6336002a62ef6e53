#include "project/projectopening.h"

#include <cxxabi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "framework/base/resourcetext.h"
#include "modelcore/exceptions.h"
#include "platform/exception.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/basedoc.h"
#include "project/databaseerror.h"
#include "project/settingsfile.h"
#include "project/version.h"
#include "project/waitcursor.h"

namespace
{

std::string TypeName(const std::exception& error)
{
  const char* mangled = typeid(error).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

ArdentaLib::FormatException NoConversion(const std::string& path, const std::string& majorVersion, int minorVersion,
                                         const QuaskoProjectOpening& opening)
{
  return ArdentaLib::FormatException("No conversion available for this file.\nFile '" + path +
                                       "' has version:\n\n\tMajorVersion=" + majorVersion +
                                       "\n\tMinorVersion=" + std::to_string(minorVersion) +
                                       "\nCurrent file version is:\n\n\tMajorVersion=" + opening.majorVersion +
                                       "\n\tMinorVersion=" + std::to_string(opening.minorVersion) + "\n\n",
                                     path, "no reader for this version of the settings file");
}

void ShowUnexpected(const std::exception& error)
{
  ArdentaLib::ShowApplicationMessage("Unexpected exception while opening/reading file.\n" + TypeName(error) + " : " +
                                     error.what());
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
  catch (const odbc::DatabaseException& error)
  {
    // The database error reports itself, as it does everywhere else.
    ReportDatabaseError(error);
  }
  catch (const quasko::ModelException& error)
  {
    // Its text names no file and no input: the type says more.
    ShowUnexpected(error);
  }
  catch (const ArdentaLib::Exception& error)
  {
    ArdentaLib::ShowApplicationMessage(error.what());
  }
  catch (const std::exception& error)
  {
    ShowUnexpected(error);
  }
  catch (...)
  {
    const int code = errno;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    ArdentaLib::ShowApplicationMessage("Unexpected exception while opening/reading file.\nError " +
                                       std::to_string(code) + " (" + hex + ").\n");
  }
  return false;
}

// What makes the settings file at path unfit to open as a project of the
// opening's kind, in words naming the file; empty when nothing does.
std::string SettingsFileProblem(const std::string& path, const std::string& majorVersion,
                                const QuaskoProjectOpening& opening)
{
  const std::string file = "The settings file '" + path + "' ";
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return file + "is not a regular file.";
  if (info.st_size > static_cast<off_t>(ArdentaLib::kMaxSettingsFileBytes))
    return file + "is too large for a settings file.";
  const std::string text = ArdentaLib::IniFileText(path);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return file + "is empty.";
  // A file cut short by a full disk or a kill ends inside a line and lacks
  // the last keys the program writes; a file edited by hand may lack only
  // the final line break.
  const bool endsInsideALine = text.back() != '\n' && text.back() != '\r';
  if (majorVersion.empty() ||
      (endsInsideALine && ArdentaLib::IniFile::Parse(text).Get("Quasko", "PalettesDir").empty()))
    return file + "is cut short or damaged: it ends before its last keys.";
  if (majorVersion != opening.majorVersion)
    return file + "belongs to another kind of project (MajorVersion=" + majorVersion + ", not " + opening.majorVersion +
           ").";
  return {};
}

bool ReadSettingsStage(QuaskoBaseDoc& document, const std::string& path, const QuaskoProjectOpening& opening)
{
  const QuaskoWaitCursor wait(document.GetMainFrame());
  if (::access(path.c_str(), F_OK) != 0)
  {
    ShowResourceMessage(path);
    return false;
  }
  document.DeleteContents();
  ReadSettingsVersion(path, document.majorVersion, document.minorVersion);
  const std::string problem = SettingsFileProblem(path, document.majorVersion, opening);
  if (!problem.empty())
    throw ArdentaLib::FormatException(problem, path);
  if (!opening.readSettings(path, document.minorVersion))
    throw NoConversion(path, document.majorVersion, document.minorVersion, opening);
  document.SetPathName(path);
  document.SetModifiedFlag(false);
  return true;
}

bool LoadProjectStage(QuaskoBaseDoc& document, const QuaskoProjectOpening& opening)
{
  if (!document.OpenDatabase())
    return false;

  const std::string& name = document.currentVersionName;
  QuaskoVersion* current = name.empty() ? nullptr : document.FindVersionByName(name);
  if (!current)
  {
    if (document.GetVersions().empty())
    {
      ArdentaLib::ShowApplicationMessage("Failed to load version: the database holds no data version");
      return false;
    }
    current = document.GetVersions().back();
    // The next save names the version that was opened.
    document.currentVersionName = current->GetName();
  }
  document.SetCurrentVersion(current);

  if (!document.LoadVersion(current, opening.withGlobalParameters(document.minorVersion)))
    return false;
  if (!document.LoadModelInput())
  {
    ArdentaLib::ShowApplicationMessage("Failed to initialize model");
    return false;
  }
  document.FillItemCombo();
  document.FillUnitCombo();
  document.FillOutputMapCombo();
  document.FillSelectionCombo();
  document.FillVersionCombo();
  return true;
}

} // namespace

bool OpenProjectDocument(QuaskoBaseDoc& document, const std::string& path, const QuaskoProjectOpening& opening)
{
  // The shell has written the folder of the file to the profile
  // ("workingDir") before it made the document.
  if (!Guarded([&] { return ReadSettingsStage(document, path, opening); }) ||
      !Guarded([&] { return LoadProjectStage(document, opening); }))
    return false;
  // Only a project that opened gets its results folder: a failed open
  // leaves nothing behind. One that cannot be made shows up when the first
  // run writes there.
  if (!ArdentaLib::DirectoryExists(document.emissionsFolder))
    ArdentaLib::MakeDirectory2(document.emissionsFolder);
  return true;
}

bool SaveProjectDocument(QuaskoBaseDoc& document, const std::function<bool()>& writeSettings)
{
  document.SignalCommitEdits().emit();
  // A failure of either has been shown; the edits stay marked as unsaved.
  // The settings file names what the database holds (the current version),
  // so it is written only once the database has taken the save.
  if (!document.StoreAll() || !writeSettings())
    return false;
  document.SetModifiedFlag(false);
  return true;
}
