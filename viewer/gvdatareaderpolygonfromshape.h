#pragma once
// Polygons and their attributes from a polygon shape file and its dBASE
// table (the shape path with ".dbf" in place of its extension).
//
// @warning No wxWidgets here.

#include "viewer/gvdatareader.h"

#include <string>

// Fills the set from the shape file at path (UTF-8): one attribute
// definition per table field (integer and double fields are numbers, width
// 6 and decimals 2 where the table gives less than 1 and 0; every other
// field a text, width 32 and decimals 0 likewise), one polygon per entity of
// one ring per part, each ring as stored, with record i's values; then the
// bounds. False, with the set as far as it was filled, when the extension
// is not exactly ".shp" (case counts), the file does not open, its shapes
// are not polygons or the table does not open. Nothing is reported.
bool ReadShapePolygons(const std::string& path, GvPolygonData& data);

class GvDataReaderPolygonFromShape : public GvDataReaderPolygon
{
public:
  // The table path is kept; the table read is the one named after the
  // shape file.
  GvDataReaderPolygonFromShape(std::string shapePath, std::string tablePath)
      : m_ShapePath(std::move(shapePath)),
        m_TablePath(std::move(tablePath))
  {
  }

  bool ReadData(GvPolygonData& data, int argument) override;

  const std::string& GetShapePath() const { return m_ShapePath; }
  const std::string& GetTablePath() const { return m_TablePath; }

private:
  std::string m_ShapePath;
  std::string m_TablePath;
};
