// The process-wide legends and palettes folders.
//
// The searches work on absolute paths and never change the current folder:
// a model-run worker may be opening files relative to it at the same time.

#include "framework/maps/gvmaplegend.h"

#include "framework/base/browseforfolder.h"
#include "framework/base/errorreporting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "platform/exception.h"

#include <filesystem>
#include <system_error>

std::string GvMapLegend::s_LegendsDir;
bool GvMapLegend::s_LegendsDirReadOnly = false;
std::string GvMapLegend::s_PalettesDir;
std::string GvMapLegend::s_SearchTop;

namespace
{
std::string CurrentFolder()
{
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

// A folder path without its trailing separators (the root stays "/").
std::string WithoutTrailingSeparator(std::string folder)
{
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
    folder.pop_back();
  return folder;
}

// Tests start and each of its parents, up to top (empty: the root), for a
// sub-folder named entry; notes every folder tested, one per line. Answers
// the folder that has it, or an empty text.
std::string FindUpwards(const std::string& start, const std::string& entry, const std::string& top, std::string& tested)
{
  if (start.empty())
    return std::string();
  std::filesystem::path folder = std::filesystem::path(WithoutTrailingSeparator(start)).lexically_normal();
  const std::string last =
    top.empty() ? std::string() : WithoutTrailingSeparator(std::filesystem::path(top).lexically_normal().string());
  while (true)
  {
    std::string text = WithoutTrailingSeparator(folder.string());
    tested += text + "\n";
    if (ArdentaLib::DirectoryExists(text ^ entry))
      return text;
    std::filesystem::path parent = folder.parent_path();
    if (text == last || parent.empty() || parent == folder)
      return std::string();
    folder = parent;
  }
}

// Asks the user for a folder, starting in the deepest existing folder of
// initial; throws when the user cancels.
std::string AskForFolder(const std::string& initial, const std::string& title)
{
  std::string chosen = initial;
  if (!ArdentaLib::BrowseForFolder(chosen, title))
    throw ArdentaLib::CancelledException();
  return chosen;
}
} // namespace

std::string GvMapLegend::GetLegendsDir()
{
  if (!s_LegendsDir.empty())
    return s_LegendsDir;
  const std::string entry = "Legends";
  std::string tested;
  std::string current = CurrentFolder();
  std::string found = FindUpwards(current, entry, s_SearchTop, tested);
  if (found.empty())
    found = FindUpwards(ArdentaLib::AppHelpFileDir(), entry, s_SearchTop, tested);
  if (!found.empty())
  {
    s_LegendsDir = found ^ entry;
    return s_LegendsDir;
  }
  ArdentaLib::ShowMessage("No subdirectory '" + entry + "' in:\n" + tested + "\n" + "Please locate (or create) the " +
                            entry + " directory\n",
                          ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
  s_LegendsDir = AskForFolder(current, "\nPlease locate (or create) the " + entry + " directory");
  return s_LegendsDir;
}

std::string GvMapLegend::GetPalettesDir()
{
  if (!s_PalettesDir.empty())
    return s_PalettesDir;
  const std::string entry = "Palettes";
  std::string start = WithoutTrailingSeparator(ArdentaLib::AppHelpFileDir());
  if (start.empty() || !ArdentaLib::DirectoryExists(start))
    start = CurrentFolder();
  std::string tested;
  std::string found = FindUpwards(start, entry, s_SearchTop, tested);
  if (!found.empty())
    s_PalettesDir = found ^ entry;
  else
  {
    // Never ask: a palettes folder beside the help file is made.
    s_PalettesDir = start ^ entry;
    ArdentaLib::MakeDirectory2(s_PalettesDir);
  }
  return s_PalettesDir;
}

void GvMapLegend::SetLegendsDir(const std::string& path)
{
  if (ArdentaLib::DirectoryExists(path))
  {
    s_LegendsDir = path;
    return;
  }
  s_LegendsDir = AskForFolder(path, path + "\nis not a valid legend-files folder\n" +
                                      "Please locate (or create) some legends directory\n");
}

void GvMapLegend::SetPalettesDir(const std::string& path)
{
  if (ArdentaLib::DirectoryExists(path))
  {
    s_PalettesDir = path;
    return;
  }
  s_PalettesDir = AskForFolder(path, path + "\nis not a valid palette-files folder\n" +
                                       "Please locate (or create) some palettes directory\n");
}

void GvMapLegend::SetLegendsDirReadOnly(bool readOnly)
{
  s_LegendsDirReadOnly = readOnly;
}

bool GvMapLegend::IsLegendsDirReadOnly()
{
  return s_LegendsDirReadOnly;
}

bool GvMapLegend::InLegendsDir(const std::string& path)
{
  if (s_LegendsDir.empty())
    return false;
  const std::string folder =
    WithoutTrailingSeparator(std::filesystem::path(s_LegendsDir).lexically_normal().string()) + "/";
  return std::filesystem::path(path).lexically_normal().string().rfind(folder, 0) == 0;
}
