#pragma once
// A network of region borders traced from a region grid: one link along
// every cell edge between two cells of different values.
//
// @warning No wxWidgets here.

#include "viewer/gvdatareader.h"

#include <memory>

class GvDataReaderNetwork2RegionFromGrid : public GvDataReaderNetwork2
{
public:
  // The reader shares the grid: it lives as long as the reader, which may be
  // asked to read it again.
  explicit GvDataReaderNetwork2RegionFromGrid(std::shared_ptr<const GvGrid<int>> grid) : m_Grid(std::move(grid)) {}

  // For every cell whose right-hand or lower neighbour holds another value,
  // a link between two new nodes along the edge they share, in world
  // coordinates (the grid's corner, cell size and world rows); the network
  // is not emptied first. Always true; without a grid nothing is added.
  bool ReadData(GvNetwork2& network, int argument) override;

  const GvGrid<int>* GetGrid() const { return m_Grid.get(); }

private:
  std::shared_ptr<const GvGrid<int>> m_Grid;
};
