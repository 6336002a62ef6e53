#pragma once
// What the shape-file readers share: shapelib handles that close
// themselves, opened quietly from UTF-8 paths, and the vertex ranges of a
// shape's parts checked against its vertex count.
//
// @warning No wxWidgets here.

#include <shapefil.h>

#include <memory>
#include <string>
#include <vector>

struct GvShapeFileCloser
{
  void operator()(SHPInfo* handle) const { SHPClose(handle); }
};
struct GvTableFileCloser
{
  void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
struct GvShapeObjectDestroyer
{
  void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};
using GvShapeFile = std::unique_ptr<SHPInfo, GvShapeFileCloser>;
using GvTableFile = std::unique_ptr<DBFInfo, GvTableFileCloser>;
using GvShapeObject = std::unique_ptr<SHPObject, GvShapeObjectDestroyer>;

// Read only; null when the file does not open (nothing is reported).
GvShapeFile OpenShapeFile(const std::string& path);

// The shape file opened read only, for a reader that must say why it does
// not open: an ArdentaLib::FileException with the system's reason for a
// file that cannot be opened (missing, not a regular file), a
// FileException naming the index file when no index (".shx") lies beside
// it, a FormatException with shapelib's reason (a damaged header or index)
// for one that is no shape file.
GvShapeFile RequireShapeFile(const std::string& path);
GvTableFile OpenTableFile(const std::string& path);

// The path with its extension (of its last component) replaced, or the
// extension appended when it has none.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// One part of a shape: vertices first .. end - 1.
struct GvShapePart
{
  int first = 0;
  int end = 0;
};

// The parts of a shape as its part starts give them (a shape without parts
// is one part over all its vertices). The starts come from the file: a part
// that does not start inside the vertices, or does not end after its start
// and within them, is left out.
std::vector<GvShapePart> ShapeParts(const SHPObject& shape);

// A text field of record, copied (shapelib reuses its buffer) and decoded
// as Windows-1252 when it is not UTF-8.
std::string ReadTableText(DBFInfo* table, int record, int field);
