// The layer viewer's shape readers over a shape file, its index and its
// dBASE table made from the input (two big-endian 16-bit lengths of the
// shape file and the index, then the three files' bytes): the file read as
// polygons with their attributes and as a network of polylines with its
// link values.

#include "fuzzing.h"

#include <algorithm>
#include <string>

#include "viewer/gvdatareadernetwork2fromshppolyline.h"
#include "viewer/gvdatareaderpolygonfromshape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 4)
    return 0;
  const std::uint8_t* body = data + 4;
  const std::size_t rest = size - 4;
  const std::size_t shapeBytes = std::min<std::size_t>(rest, std::size_t(data[0]) << 8 | data[1]);
  const std::size_t indexBytes = std::min<std::size_t>(rest - shapeBytes, std::size_t(data[2]) << 8 | data[3]);
  const std::string shape = fuzzing::InputFile(body, shapeBytes, "layer.shp");
  fuzzing::InputFile(body + shapeBytes, indexBytes, "layer.shx");
  const std::string table =
    fuzzing::InputFile(body + shapeBytes + indexBytes, rest - shapeBytes - indexBytes, "layer.dbf");

  GvPolygonData polygons;
  if (ReadShapePolygons(shape, polygons))
    for (std::size_t k = 0; k < polygons.columns.size(); ++k)
      if (polygons.columns[k].size() != polygons.polygons.size())
        __builtin_trap();

  GvDataReaderNetwork2FromShpPolyline reader(shape, table);
  GvNetwork2* network = nullptr;
  reader.CreateData(network, 0);
  for (const GvNetwork2::GvNetworkLink* link : network->GetLinks())
    if (link->GetValues().size() != static_cast<std::size_t>(network->GetLinkPropertyCount()))
      __builtin_trap();
  return 0;
}
