#pragma once
// A network of links from a polyline shape file, with the fields of its
// dBASE table as link properties.
//
// @warning No wxWidgets here.

#include "viewer/gvdatareader.h"

#include <shapefil.h>

#include <string>

// Sets the element's values from record of the table, field k as value k:
// integer and double fields as numbers, text fields as texts; other fields
// leave their value. Each value set counts a change of the network. Field
// names equal but for case share one property, so a table can have more
// fields than the element values: those fields are left out.
void ReadDbfRecordProperties(GvNetwork2::GvNetworkElement& element, DBFInfo* table, int record, int fieldCount);

class GvDataReaderNetwork2FromShpPolyline : public GvDataReaderNetwork2
{
public:
  // The third text is kept and not read.
  GvDataReaderNetwork2FromShpPolyline(std::string shapePath, std::string tablePath, std::string extra = {})
      : m_ShapePath(std::move(shapePath)),
        m_TablePath(std::move(tablePath)),
        m_Extra(std::move(extra))
  {
  }

  // Empties the network, then every part of every polyline (UTF-8 path)
  // becomes a link between two new nodes at its first and last vertex,
  // with its inner vertices as waypoints and its record's values; parts of
  // one vertex are left out, and links that meet are not joined. Without a
  // table (an empty path, or one that does not open) links have no
  // properties. False, with the network unchanged, when the shape file does
  // not open.
  bool ReadData(GvNetwork2& network, int argument) override;

  const std::string& GetShapePath() const { return m_ShapePath; }
  const std::string& GetTablePath() const { return m_TablePath; }

private:
  std::string m_ShapePath;
  std::string m_TablePath;
  std::string m_Extra;
};
