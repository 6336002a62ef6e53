#include "project/outputfolders.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/base/paths.h"

namespace fs = std::filesystem;

namespace
{

std::string Escape(unsigned char c)
{
  char text[4];
  std::snprintf(text, sizeof text, "%%%02X", c);
  return text;
}

// True when the name holds a '%' followed by two hex digits, the form of an
// escaped character.
bool HoldsEscape(const std::string& name)
{
  for (std::string::size_type at = name.find('%'); at != std::string::npos; at = name.find('%', at + 1))
    if (at + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[at + 1])) &&
        std::isxdigit(static_cast<unsigned char>(name[at + 2])))
      return true;
  return false;
}

// The path without trailing separators: a trailing '/' would make the
// status calls follow a link that the path names.
std::string WithoutTrailingSeparators(std::string path)
{
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
    path.pop_back();
  return path;
}

// True when inner lies strictly below outer (both canonical).
bool LiesBelow(const fs::path& outer, const fs::path& inner)
{
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
  {
    if (o->empty())
      continue; // the empty last element of a path ending in '/'
    if (i == inner.end() || *o != *i)
      return false;
  }
  for (; i != inner.end(); ++i)
    if (!i->empty())
      return true;
  return false;
}

} // namespace

std::string SafePathComponent(const std::string& name)
{
  if (ArdentaLib::IsSafePathComponent(name) && !HoldsEscape(name))
    return name;
  // Escaped components hold a '%' only before two hex digits, unchanged
  // names never hold such a '%': the trailing one keeps the empty name
  // apart from both.
  if (name.empty())
    return "%00%";
  if (name == "." || name == "..")
    return name == "." ? Escape('.') : Escape('.') + Escape('.');
  std::string safe;
  for (char c : name)
  {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
      safe += Escape(u);
    else
      safe += c;
  }
  return safe;
}

namespace
{

enum class FolderState
{
  Missing,
  Inside,
  Refused,
};

// Whether path names a folder that may be changed as part of root: missing,
// or a real folder (not a symbolic link) strictly inside root, whose
// canonical path is then set. Refused with a text for the user otherwise.
FolderState CheckFolderInside(const std::string& root, const fs::path& path, fs::path& canonical, std::string& error)
{
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found)
    return FolderState::Missing;
  if (ec)
  {
    error = path.string() + ":\n" + ec.message();
    return FolderState::Refused;
  }
  if (fs::is_symlink(status))
  {
    error = "The folder\n\t" + path.string() + "\nis a symbolic link and was not deleted.";
    return FolderState::Refused;
  }
  const fs::path canonicalRoot = root.empty() ? fs::path() : fs::canonical(ArdentaLib::ToNativePath(root), ec);
  canonical = ec ? fs::path() : fs::canonical(path, ec);
  if (root.empty() || ec || !LiesBelow(canonicalRoot, canonical))
  {
    error =
      "The folder\n\t" + path.string() + "\nlies outside the emissions folder\n\t" + root + "\nand was not deleted.";
    return FolderState::Refused;
  }
  return FolderState::Inside;
}

fs::path NativeFolder(const std::string& folder)
{
  return fs::path(WithoutTrailingSeparators(ArdentaLib::ToNativePath(folder)));
}

// What names the folder that a node's old results move to.
constexpr char kOldSuffix[] = "%7Eold";
constexpr std::size_t kOldSuffixLength = sizeof kOldSuffix - 1;

// The name of the output folder whose old folder is called name; empty
// when name is no old folder's.
std::string PlaceOfOld(const std::string& name)
{
  if (name.size() <= kOldSuffixLength || name.compare(name.size() - kOldSuffixLength, kOldSuffixLength, kOldSuffix))
    return std::string();
  return name.substr(0, name.size() - kOldSuffixLength);
}

// Whether old is a real folder while place, the output folder it was moved
// from, is missing.
bool IsLoneOld(const fs::path& old, const fs::path& place)
{
  std::error_code placeError, oldError;
  return fs::symlink_status(place, placeError).type() == fs::file_type::not_found &&
         fs::is_directory(fs::symlink_status(old, oldError));
}

} // namespace

bool RemoveFolderInside(const std::string& root, const std::string& target, std::string& error)
{
  fs::path canonical;
  // A missing folder leaves nothing to do; one outside the root is refused.
  if (const FolderState state = CheckFolderInside(root, NativeFolder(target), canonical, error);
      state != FolderState::Inside)
    return state == FolderState::Missing;
  std::error_code ec;
  fs::remove_all(canonical, ec);
  if (ec)
  {
    error = canonical.string() + ":\n" + ec.message();
    return false;
  }
  return true;
}

bool CopyFolderInside(const std::string& root, const std::string& source, const std::string& target,
                      std::string& error)
{
  fs::path from;
  // A missing folder leaves nothing to do; one outside the root is refused.
  if (const FolderState state = CheckFolderInside(root, NativeFolder(source), from, error);
      state != FolderState::Inside)
    return state == FolderState::Missing;
  const fs::path to = NativeFolder(target);
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::path checked;
  if (!ec && CheckFolderInside(root, to.parent_path(), checked, error) != FolderState::Inside)
  {
    if (error.empty())
      error = to.string() + ":\nits folder cannot be made.";
    return false;
  }
  if (!ec)
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::skip_symlinks, ec);
  if (ec)
  {
    error = to.string() + ":\n" + ec.message();
    return false;
  }
  return true;
}

std::string NewOutputFolder(const std::string& folder)
{
  return WithoutTrailingSeparators(folder) + "%7Enew";
}

std::string OldOutputFolder(const std::string& folder)
{
  return WithoutTrailingSeparators(folder) + kOldSuffix;
}

bool ReplaceFolderInside(const std::string& root, const std::string& target, const std::string& replacement,
                         std::string& error)
{
  fs::path newFolder;
  switch (CheckFolderInside(root, NativeFolder(replacement), newFolder, error))
  {
  case FolderState::Missing:
    return RemoveFolderInside(root, target, error);
  case FolderState::Refused:
    return false;
  case FolderState::Inside:
    break;
  }
  const fs::path given = NativeFolder(target);
  fs::path place = given;
  fs::path old;
  switch (CheckFolderInside(root, given, place, error))
  {
  case FolderState::Refused:
    return false;
  case FolderState::Inside:
    old = OldOutputFolder(place.string());
    if (!RemoveFolderInside(root, old.string(), error))
      return false;
    break;
  case FolderState::Missing:
    break;
  }
  std::error_code ec;
  if (!old.empty())
  {
    fs::rename(place, old, ec);
    if (ec)
    {
      error = place.string() + ":\n" + ec.message();
      return false;
    }
  }
  fs::rename(newFolder, place, ec);
  if (ec)
  {
    error = place.string() + ":\n" + ec.message();
    std::error_code back;
    if (!old.empty())
      fs::rename(old, place, back);
    return false;
  }
  return old.empty() || RemoveFolderInside(root, old.string(), error);
}

namespace
{

// Renames the lone old folder old back to place; false with a text when
// the rename fails.
bool PutBack(const fs::path& old, const fs::path& place, std::string& error)
{
  std::error_code ec;
  fs::rename(old, place, ec);
  if (ec)
  {
    error = "The earlier results in\n\t" + old.string() + "\ncould not be put back in their place:\n" + ec.message();
    return false;
  }
  return true;
}

} // namespace

bool RestoreLoneOldOutputFolder(const std::string& root, const std::string& target, std::string& error)
{
  const fs::path place = NativeFolder(target);
  const fs::path old = NativeFolder(OldOutputFolder(target));
  if (!IsLoneOld(old, place))
    return true;
  fs::path canonical;
  if (CheckFolderInside(root, old, canonical, error) != FolderState::Inside)
    return false;
  return PutBack(old, place, error);
}

bool RestoreLoneOldOutputFolders(const std::string& root, std::string& error)
{
  std::error_code ec;
  const fs::path top = NativeFolder(root);
  if (!fs::is_directory(fs::symlink_status(top, ec)))
    return true;
  bool ok = true;
  std::vector<fs::path> folders{top};
  while (!folders.empty())
  {
    const fs::path folder = folders.back();
    folders.pop_back();
    // Each lone old folder with its place.
    std::vector<std::pair<fs::path, fs::path>> lone;
    std::error_code listing;
    for (fs::directory_iterator it(folder, listing), end; !listing && it != end; it.increment(listing))
    {
      std::error_code entry;
      if (!fs::is_directory(it->symlink_status(entry)))
        continue;
      const std::string place = PlaceOfOld(it->path().filename().string());
      if (place.empty())
        folders.push_back(it->path());
      else if (IsLoneOld(it->path(), folder / place))
        lone.emplace_back(it->path(), folder / place);
    }
    for (const auto& [old, place] : lone)
    {
      if (PutBack(old, place, error))
        folders.push_back(place);
      else
        ok = false;
    }
  }
  return ok;
}
