/*
 * Each CreateData stores a new empty object before filling it, so the caller's pointer is set even
 * when ReadData answers false, and a later call invalidates the pointer handed out before.
 */
#include "viewer/gvdatareader.h"

bool GvDataReaderGrid::CreateData(GvGridBase*& data, int argument)
{
  m_Data = NewGrid();
  data = m_Data.get();
  return ReadData(*m_Data, argument);
}

bool GvDataReaderPolygon::CreateData(GvPolygonData*& data, int argument)
{
  m_Data = std::make_unique<GvPolygonData>();
  data = m_Data.get();
  return ReadData(*m_Data, argument);
}

bool GvDataReaderNetwork2::CreateData(GvNetwork2*& data, int argument)
{
  // The network made before goes first.
  m_Data.reset();
  m_Data = std::make_unique<GvNetwork2>();
  data = m_Data.get();
  return ReadData(*m_Data, argument);
}
