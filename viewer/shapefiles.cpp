/*
 * Opens shape files and their dBASE tables through shapelib and turns what the files hold into
 * checked values. The two open functions hand shapelib the converted path and the program's own
 * hooks, and answer an owning handle that may be null. RequireShapeFile builds on them: it first
 * tries the file with the system, then with shapelib, and throws with the reason of the step that
 * failed.
 */
#include "viewer/shapefiles.h"

#include "framework/base/paths.h"
#include "framework/services/shapelibhooks.h"
#include "platform/exception.h"
#include "platform/regularfile.h"
#include "platform/textencoding.h"
#include "platform/texttrim.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace
{
bool IsRegularFile(const std::string& path)
{
  // The overload with an error code answers false for a path that cannot be examined, where the
  // other one would throw.
  std::error_code error;
  return std::filesystem::is_regular_file(ArdentaLib::ToNativePath(path), error);
}
} // namespace

GvShapeFile OpenShapeFile(const std::string& path)
{
  return GvShapeFile(SHPOpenLL(ArdentaLib::ToNativePath(path).c_str(), "rb", ArdentaLib::ShapelibHooks()));
}

GvShapeFile RequireShapeFile(const std::string& path)
{
  const auto refusal = [&path](const std::string& reason) {
    return "The file '" + path + "' cannot be read: " + reason;
  };
  // The system is asked first because a null handle from shapelib does not tell why the file did
  // not open.
  std::FILE* file = ArdentaLib::OpenRegularFile(ArdentaLib::ToNativePath(path));
  if (!file)
  {
    // errno is copied at once, since building the strings below may change it.
    const int code = errno;
    const std::string reason = code == EINVAL ? "it is not a regular file" : std::strerror(code);
    throw ArdentaLib::FileException(refusal(reason), path, reason);
  }
  std::fclose(file);
  // Drops any text left by an earlier call, so that the text taken after a failed open belongs to
  // this open.
  ArdentaLib::TakeShapelibError();
  GvShapeFile shapes = OpenShapeFile(path);
  if (!shapes)
  {
    std::string reason = ArdentaLib::Trim(ArdentaLib::TakeShapelibError());
    // shapelib's text for a missing index asks for a setting of its own that
    // the user cannot reach: the program names the missing file instead.
    // shapelib looks for it beside the file with either case of its
    // extension.
    const std::string index = ReplaceExtension(path, ".shx");
    if (!IsRegularFile(index) && !IsRegularFile(ReplaceExtension(path, ".SHX")))
    {
      const std::string name = std::filesystem::path(ArdentaLib::ToNativePath(index)).filename().string();
      const std::string missing = "its index file '" + name + "' is missing from its folder";
      throw ArdentaLib::FileException(refusal(missing), path, missing);
    }
    if (reason.empty())
      reason = "it is not a shape file";
    throw ArdentaLib::FormatException(refusal(reason), path, reason);
  }
  return shapes;
}

GvTableFile OpenTableFile(const std::string& path)
{
  return GvTableFile(DBFOpenLL(ArdentaLib::ToNativePath(path).c_str(), "rb", ArdentaLib::ShapelibHooks()));
}

std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
  const std::size_t separator = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "data.v1/roads" becomes
  // "data.v1/roads.shx", while "data/roads.shp" becomes "data/roads.shx".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return path + extension;
  return path.substr(0, dot) + extension;
}

std::vector<GvShapePart> ShapeParts(const SHPObject& shape)
{
  const int vertices = shape.nVertices;
  std::vector<GvShapePart> parts;
  if (shape.nParts <= 0 || !shape.panPartStart)
  {
    if (vertices > 0)
      parts.push_back({0, vertices});
    return parts;
  }
  // Parts follow each other: none starts before the end of the one taken
  // last.
  int floor = 0;
  for (int k = 0; k < shape.nParts; ++k)
  {
    const int first = shape.panPartStart[k];
    const int end = k + 1 < shape.nParts ? shape.panPartStart[k + 1] : vertices;
    // With 10 vertices, starts 0, 4, 4, 7 give 0-4, 4-7 and 7-10, the empty second part being
    // dropped. Starts 0, 8, 3 give only 0-8: the second part would end before it starts, and the
    // third starts below the floor of 8. A negative start fails against the first floor, 0.
    if (first >= floor && first < end && end <= vertices)
    {
      parts.push_back({first, end});
      floor = end;
    }
  }
  return parts;
}

std::string ReadTableText(DBFInfo* table, int record, int field)
{
  const char* text = DBFReadStringAttribute(table, record, field);
  return text ? ArdentaLib::DecodeWindowsText(text) : std::string();
}
