/*
 * Decides what the tools pages' buttons and lists do, from plain values and without a window. The
 * toggles return the new mode or change the caller's tool and mode through references, and the
 * list functions build their result from names and texts handed in. Nothing is kept between calls,
 * so the caller must store each result and pass it back at the next press. Only
 * FilesWithExtensions reads anything outside its arguments, the folder's listing.
 */
#include "viewer/toolspagerules.h"

#include "framework/base/folderlisting.h"
#include "platform/texttrim.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

namespace GvToolsPages
{
int ZoomButtonMode(int mode, int button)
{
  return mode == button ? kToolModeNone : button;
}

void GridToolButton(int button, int& editTool, int& toolMode)
{
  if (editTool == button)
  {
    editTool = kGridToolNone;
    return;
  }
  editTool = button;
  // Taking up a tool also ends info, zoom or pan, since the layer gets the mouse only in this
  // mode.
  toolMode = kToolModeNone;
}

void GridInfoButton(int& editTool, int& toolMode)
{
  if (toolMode == kToolModeInfo)
  {
    toolMode = kToolModeNone;
    return;
  }
  toolMode = kToolModeInfo;
  // Info and an edit tool exclude each other: GridToolButton leaves info mode, and here the tool
  // is dropped.
  editTool = kGridToolNone;
}

std::string GridSaveName(const std::string& path, int filterIndex)
{
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // The dot must lie behind the first character of the last path part. In "/maps/.dem" the slash
  // is at 5 and the dot at 6, which is not above 6, so the name has no extension.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  if (hasExtension)
    return path;
  return path + (filterIndex == 1 ? ".asc" : ".rst");
}

int NetworkModeButton(int editMode, int button)
{
  return editMode == button ? 0 : button;
}

NetworkAddButtons NetworkAddButtonsFor(const std::string& editable, const std::string& addNodesAllowed,
                                       const std::string& addLinksAllowed)
{
  const bool canEdit = editable == "true";
  // Adding is allowed unless forbidden: an empty or unknown permission counts as yes, while
  // editable must be exactly "true".
  return NetworkAddButtons{canEdit && addNodesAllowed != "false", canEdit && addLinksAllowed != "false"};
}

namespace
{
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
  if (prefix.size() > text.size())
    return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // The cast is needed because std::tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::vector<std::string> NonLegendNames(const std::vector<std::string>& names, const std::set<std::string>& fields)
{
  std::vector<std::string> entries;
  for (const std::string& name : names)
    if (fields.count(name) == 0)
      entries.push_back(name);
  return entries;
}
} // namespace

MasterFieldList NetworkMasterFields(const std::vector<std::string>& names, const std::set<std::string>& legendFields,
                                    const std::string& current)
{
  MasterFieldList list;
  list.entries = NonLegendNames(names, legendFields);
  // The loop stops at the first match, as selected is then no longer negative. An empty current
  // field is a prefix of every name and so selects entry 0.
  for (std::size_t i = 0; i < list.entries.size() && list.selected < 0; ++i)
    if (StartsWithIgnoringCase(list.entries[i], current))
      list.selected = static_cast<int>(i);
  if (list.selected < 0 && !list.entries.empty())
    list.selected = 0;
  return list;
}

MasterFieldList PolygonMasterFields(const std::vector<std::string>& names, const std::set<std::string>& legendFields,
                                    const std::string& current)
{
  MasterFieldList list;
  // An empty set leaves the list empty; without this check every name would pass the filter below
  // and be offered.
  if (legendFields.empty())
    return list;
  list.entries = NonLegendNames(names, legendFields);
  const auto found = std::find(list.entries.begin(), list.entries.end(), current);
  if (found != list.entries.end())
    list.selected = static_cast<int>(found - list.entries.begin());
  return list;
}

CommandsButtons CommandsButtonsFor(int recordingState)
{
  switch (recordingState)
  {
  case 0:
    return CommandsButtons{true, true, false, true, true};
  case 1:
    return CommandsButtons{true, false, true, false, false};
  case 2:
    // Stopped: nothing is recorded into, so any group may be chosen to run
    // or to record into next.
    return CommandsButtons{true, true, false, true, true};
  default:
    // All members are false here, valid included, so the caller can tell an unknown state from one
    // that locks everything.
    return CommandsButtons{};
  }
}

std::vector<std::string> FilesWithExtensions(const std::string& folder, const std::vector<std::string>& extensions)
{
  // The folder is listed once, so every extension is matched against the same names.
  const std::vector<std::string> files = ArdentaLib::ListFolder(folder).files;
  std::vector<std::string> names;
  for (const std::string& extension : extensions)
  {
    // The extension becomes part of an fnmatch pattern, so wildcards in it work: "sh?" also finds
    // "a.shp".
    const std::string pattern = "*." + extension;
    for (const std::string& file : files)
      if (fnmatch(pattern.c_str(), file.c_str(), FNM_CASEFOLD) == 0)
        names.push_back(file);
  }
  return names;
}

std::string FileExplorerPath(const std::string& folder, const std::string& file)
{
  return folder + "/" + file;
}

bool IsBlankExtension(const std::string& extension)
{
  return ArdentaLib::Trim(extension).empty();
}

int LayerPageOfType(const std::string& typeName)
{
  if (typeName == "GvGridLayer")
    return 1;
  if (typeName == "GvNetworkLayer")
    return 2;
  if (typeName == "GvTINLayer")
    return 3;
  if (typeName == "GvPolygonLayer")
    return 4;
  return -1;
}
} // namespace GvToolsPages
