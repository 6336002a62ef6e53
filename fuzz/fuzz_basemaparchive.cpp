// The archive of the raster map base: the extent and the legend classes of a
// map loaded from the input. A damaged archive throws the archive's failure
// or an invalid argument and leaves the map as it was.

#include "fuzzing.h"
#include "quietmessages.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "framework/base/archive.h"
#include "framework/maps/basemap.h"

namespace
{
// A map that keeps only its extent: the archive holds no cells.
class ExtentMap : public CBaseMap
{
public:
  int GetCellLegendIndex(int, int) const override { return -1; }
  int GetRows() const override { return m_Rows; }
  int GetColumns() const override { return m_Columns; }
  bool GetCellValue(int, int, float& value) const override
  {
    value = 0;
    return false;
  }
  void SetCellValue(int, int, float) override {}
  void Redim(int rows, int columns) override
  {
    m_Rows = rows;
    m_Columns = columns;
  }

private:
  int m_Rows = 0;
  int m_Columns = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  ExtentMap map;
  try
  {
    ArdentaLib::CArchive archive(in);
    map.Serialize(archive);
  }
  catch (const ArdentaLib::CArchiveException&)
  {
  }
  catch (const std::invalid_argument&)
  {
  }
  for (int i = 0; i < map.GetLegendItemCount(); ++i)
    map.GetLegendItemName(i);
  std::ostringstream out;
  ArdentaLib::CArchive written(out);
  map.Serialize(written);
  return 0;
}
