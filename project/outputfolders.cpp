#include "project/outputfolders.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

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

bool RemoveFolderInside(const std::string& root, const std::string& target, std::string& error)
{
  const fs::path path(WithoutTrailingSeparators(ArdentaLib::ToNativePath(target)));
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found)
    return true;
  if (ec)
  {
    error = path.string() + ":\n" + ec.message();
    return false;
  }
  if (fs::is_symlink(status))
  {
    error = "The folder\n\t" + path.string() + "\nis a symbolic link and was not deleted.";
    return false;
  }
  const fs::path canonicalRoot = root.empty() ? fs::path() : fs::canonical(ArdentaLib::ToNativePath(root), ec);
  const fs::path canonicalTarget = ec ? fs::path() : fs::canonical(path, ec);
  if (root.empty() || ec || !LiesBelow(canonicalRoot, canonicalTarget))
  {
    error =
      "The folder\n\t" + path.string() + "\nlies outside the emissions folder\n\t" + root + "\nand was not deleted.";
    return false;
  }
  fs::remove_all(canonicalTarget, ec);
  if (ec)
  {
    error = canonicalTarget.string() + ":\n" + ec.message();
    return false;
  }
  return true;
}
