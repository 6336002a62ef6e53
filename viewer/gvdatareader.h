#pragma once
// Data readers: a layer does not read files itself; it is given a reader
// that creates its data object, fills it and, when the layer goes, deletes
// it. The reader owns what it created; the layer owns the reader.
//
// @warning No wxWidgets here: readers are used and tested without a display.

#include "viewer/gvgrid.h"
#include "viewer/gvnetwork2.h"
#include "viewer/gvpolygondata.h"

#include <memory>

class GvDataReader
{
public:
  virtual ~GvDataReader() = default;

  // Deletes the data object this reader created, when there is one.
  virtual void DeleteData() = 0;
};

// The readers of grid layers: the data is a viewer grid (GvGrid<float> or
// GvGrid<int>, as NewGrid makes it).
class GvDataReaderGrid : public GvDataReader
{
public:
  void DeleteData() override { m_Data.reset(); }

  // Makes a new grid, keeps it as the reader's data (replacing one made
  // before), hands it out and fills it with ReadData; answers that result.
  // The grid stays the reader's also when filling fails.
  bool CreateData(GvGridBase*& data, int argument);
  // Fills the grid. argument is 0 from every caller.
  virtual bool ReadData(GvGridBase& data, int argument) = 0;

  // The grid this reader made; null before CreateData and after DeleteData.
  GvGridBase* GetData() const { return m_Data.get(); }

protected:
  // A new empty grid of the reader's cell type.
  virtual std::unique_ptr<GvGridBase> NewGrid() const = 0;

private:
  std::unique_ptr<GvGridBase> m_Data;
};

// A grid reader whose grids hold cells of type T.
template <class T>
class GvDataReaderGridOf : public GvDataReaderGrid
{
protected:
  std::unique_ptr<GvGridBase> NewGrid() const override { return std::make_unique<GvGrid<T>>(); }
};

// The readers of polygon layers: the data is a polygon set.
class GvDataReaderPolygon : public GvDataReader
{
public:
  void DeleteData() override { m_Data.reset(); }

  // Makes a new empty set, keeps it as the reader's data (replacing one made
  // before), hands it out and fills it with ReadData; answers that result.
  bool CreateData(GvPolygonData*& data, int argument);
  virtual bool ReadData(GvPolygonData& data, int argument) = 0;
  // Null before CreateData and after DeleteData.
  GvPolygonData* GetData() const { return m_Data.get(); }

private:
  std::unique_ptr<GvPolygonData> m_Data;
};

// The readers of network layers: the data is a network.
class GvDataReaderNetwork2 : public GvDataReader
{
public:
  void DeleteData() override { m_Data.reset(); }

  // As GvDataReaderPolygon::CreateData, with a new network.
  bool CreateData(GvNetwork2*& data, int argument);
  virtual bool ReadData(GvNetwork2& data, int argument) = 0;
  GvNetwork2* GetData() const { return m_Data.get(); }

private:
  std::unique_ptr<GvNetwork2> m_Data;
};
