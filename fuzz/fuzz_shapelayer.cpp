// A shape-file layer of the framework over a shape file, its index and its
// dBASE table made from the input (two big-endian 16-bit lengths of the
// shape file and the index, then the three files' bytes): the files
// opened, the master field's index of every record read, and the settings
// lines taken from the input's text.

#include "fuzzing.h"
#include "quietmessages.h"

#include <algorithm>
#include <string>

#include "framework/services/gvshapelayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  if (size < 4)
    return 0;
  const std::uint8_t* body = data + 4;
  const std::size_t rest = size - 4;
  const std::size_t shapeBytes = std::min<std::size_t>(rest, std::size_t(data[0]) << 8 | data[1]);
  const std::size_t indexBytes = std::min<std::size_t>(rest - shapeBytes, std::size_t(data[2]) << 8 | data[3]);
  const std::string shape = fuzzing::InputFile(body, shapeBytes, "layer.shp");
  fuzzing::InputFile(body + shapeBytes, indexBytes, "layer.shx");
  fuzzing::InputFile(body + shapeBytes + indexBytes, rest - shapeBytes - indexBytes, "layer.dbf");

  GvShapeLayer layer;
  layer.SetShapeFileName(shape);
  layer.Open();
  if (layer.DBFOpen())
  {
    const int records = DBFGetRecordCount(layer.GetDBFHandle());
    const int fields = DBFGetFieldCount(layer.GetDBFHandle());
    for (int field = 0; field < fields && field < 4; ++field)
    {
      layer.SetMasterField(field);
      for (int record = 0; record < records && record < 256; ++record)
        layer.GetIndex(record);
    }
  }
  const std::string text(reinterpret_cast<const char*>(body), rest);
  const std::size_t third = text.size() / 3;
  layer.LoadSettings(text.substr(0, third), text.substr(third, third), text.substr(2 * third));
  return 0;
}
