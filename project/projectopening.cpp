#include "project/projectopening.h"

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/base/errorreporting.h"
#include "framework/base/filereplace.h"
#include "framework/base/paths.h"
#include "framework/base/resourcetext.h"
#include "modelcore/exceptions.h"
#include "platform/exception.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/basedoc.h"
#include "project/databaseerror.h"
#include "project/outputfolders.h"
#include "project/projectsettings.h"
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

void ShowSaveMessage(const std::string& text, unsigned icon)
{
  ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | icon);
}

// Whether the file at first was changed after the one at second.
bool ChangedAfter(const std::string& first, const std::string& second)
{
  struct stat a, b;
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0)
    return false;
  return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                              : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// What the open does after settling the last save.
enum class SaveState
{
  Whole,
  Completed, // the settings file was replaced: it must be read again
};

// Settles a save that a kill or a failure cut off between the database and
// the settings file, from the save generations on the disk: the database's,
// the settings file's (read by the first stage) and those of the new
// settings files that saves left beside the old one. A new settings file of
// the database's generation, when the settings file is older and was not
// written since, completes the save; the others are removed.
SaveState SettleLastSave(QuaskoBaseDoc& document, const std::string& path, const QuaskoProjectOpening& opening)
{
  const int settings = document.saveGeneration;
  const int database = document.GetDatabase().LoadSaveGeneration();
  if (document.IsReadOnly())
  {
    // Another program has the project open and may be saving just now.
    document.saveGeneration = std::max(settings, database);
    return SaveState::Whole;
  }
  std::string completing;
  bool cutBeforeTheDatabase = false;
  for (const std::string& leftover : ArdentaLib::FindReplacementLeftovers(path))
  {
    const int generation = ReadSettingsSaveGeneration(leftover);
    std::string major;
    int minor = 0;
    ReadSettingsVersion(leftover, major, minor);
    if (completing.empty() && generation > 0 && generation == database && settings < database &&
        !ChangedAfter(path, leftover) && SettingsFileProblem(leftover, major, opening).empty())
    {
      completing = leftover;
      continue;
    }
    cutBeforeTheDatabase = cutBeforeTheDatabase || generation > database;
    ::unlink(leftover.c_str());
  }

  if (!completing.empty())
  {
    if (ArdentaLib::RenameDurably(completing, path))
    {
      ShowSaveMessage("The last save of the project was cut off after its data were stored in the database '" +
                        document.databasePath + "', before its settings file was replaced. The save was completed: '" +
                        path + "' now holds the settings of that save (map catalogue, current version, folders).",
                      ArdentaLib::MB_ICONINFORMATION);
      return SaveState::Completed;
    }
    const int error = errno;
    ShowSaveMessage("The last save of the project was cut off before its settings file '" + path +
                      "' was replaced, and the settings of that save, kept in '" + completing +
                      "', cannot take its place: " + std::strerror(error) +
                      ".\nThe project opens with the settings of the save before; "
                      "check the map catalogue, the current version and the folders, then save.",
                    ArdentaLib::MB_ICONWARNING);
  }
  else if (cutBeforeTheDatabase)
    ShowSaveMessage("The last save of the project was cut off before its data reached the database '" +
                      document.databasePath + "'. Nothing of that save was kept: the project opens as it was saved "
                      "before, and the settings file of that save was removed.",
                    ArdentaLib::MB_ICONWARNING);
  else if (settings > 0 && database > 0 && settings != database)
    ShowSaveMessage("The settings file '" + path + "' (save " + std::to_string(settings) +
                      ") and the database '" + document.databasePath + "' (save " + std::to_string(database) +
                      ") come from different saves, and no settings of the database's save were found. The project "
                      "opens with both as they are; check the map catalogue, the current version and the folders, "
                      "then save.",
                    ArdentaLib::MB_ICONWARNING);
  // The next save takes a generation that neither holds yet.
  document.saveGeneration = std::max(settings, database);
  return SaveState::Whole;
}

bool LoadProjectStage(QuaskoBaseDoc& document, const std::string& path, const QuaskoProjectOpening& opening,
                      SaveState& state)
{
  if (!document.OpenDatabase())
    return false;
  if (state == SaveState::Whole && SettleLastSave(document, path, opening) == SaveState::Completed)
  {
    state = SaveState::Completed;
    return true;
  }
  state = SaveState::Whole;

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
  SaveState state = SaveState::Whole;
  do
  {
    if (state == SaveState::Completed)
      document.GetDatabase().Close(); // the settings just completed may name another
    if (!Guarded([&] { return ReadSettingsStage(document, path, opening); }) ||
        !Guarded([&] { return LoadProjectStage(document, path, opening, state); }))
      return false;
  } while (state == SaveState::Completed);
  // Only a project that opened gets its results folder: a failed open
  // leaves nothing behind. One that cannot be made shows up when the first
  // run writes there. A read-only program leaves the folder to the program
  // that runs the model.
  if (document.IsReadOnly())
    return true;
  if (!ArdentaLib::DirectoryExists(document.emissionsFolder))
    ArdentaLib::MakeDirectory2(document.emissionsFolder);
  else
  {
    // Results moved aside by a run that a kill cut off go back in place.
    std::string error;
    if (!RestoreLoneOldOutputFolders(document.emissionsFolder, error))
      ShowSaveMessage(error, ArdentaLib::MB_ICONWARNING);
  }
  return true;
}

bool SaveProjectDocument(QuaskoBaseDoc& document, const std::string& path,
                         const std::function<QuaskoSettingsWriting()>& writing)
{
  document.SignalCommitEdits().emit();
  if (document.IsReadOnly())
    return document.StoreAll(); // refuses, saying why
  // A failure of any step has been shown; the edits stay marked as unsaved.
  const int generation = document.saveGeneration + 1;
  QuaskoSettingsWriting keys = writing();
  keys.saveGeneration = generation;
  std::string text;
  if (!MakeProjectSettingsText(document, path, keys, text))
    return false;
  // The settings file names what the database holds (the current version),
  // so the new one waits beside the old one until the database has taken
  // the save; the open completes a save cut off in between.
  ArdentaLib::PendingFileReplacement settings(path);
  if (!settings.Write(text))
    return ArdentaLib::CannotCreateFile(path);
  if (!document.StoreAll(generation))
    return false;
  document.saveGeneration = generation;
  if (!settings.Commit())
  {
    const int error = errno;
    const std::string kept = settings.KeepTemporaryFile();
    ShowSaveMessage("The data of the save were stored in the database '" + document.databasePath +
                      "', but the settings file '" + path + "' could not be replaced: " + std::strerror(error) +
                      ".\nThe new settings are kept in '" + kept + "'; the next open of the project takes them.",
                    ArdentaLib::MB_ICONWARNING);
    return false;
  }
  document.SetModifiedFlag(false);
  return true;
}
