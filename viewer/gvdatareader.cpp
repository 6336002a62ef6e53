#include "viewer/gvdatareader.h"

bool GvDataReaderGrid::CreateData(GvGridBase*& data, int argument)
{
  m_Data = NewGrid();
  data = m_Data.get();
  return ReadData(*m_Data, argument);
}
