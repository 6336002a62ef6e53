#pragma once
// Grid layers over small grids made in the tests: a reader that fills a
// grid from rows of numbers, and a layer attached to it with a categoric
// legend of known colours.

#include "framework/base/resourcemanager.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"
#include "viewer/gvlayercollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Fills a grid of cell type T from rows of values, with the place and
// no-data value given; fails when told to.
template <class T>
class RowsReader : public GvDataReaderGridOf<T>
{
public:
  explicit RowsReader(std::vector<std::vector<double>> rows) : m_Rows(std::move(rows)) {}

  bool ReadData(GvGridBase& data, int) override
  {
    const int columns = m_Rows.empty() ? 0 : static_cast<int>(m_Rows[0].size());
    data.Resize(static_cast<int>(m_Rows.size()), columns);
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row)
      for (int column = 0; column < columns; ++column)
        data.SetValue({row, column}, m_Rows[row][column]);
    data.SetNoData(m_HasNoData, m_NoData);
    data.m_Xll = m_Xll;
    data.m_Yll = m_Yll;
    data.m_CellSize = m_CellSize;
    data.m_WorldRows = static_cast<int>(m_Rows.size());
    return !m_Fail;
  }

  std::vector<std::vector<double>> m_Rows;
  bool m_HasNoData = false;
  double m_NoData = -9999;
  double m_Xll = 0;
  double m_Yll = 0;
  double m_CellSize = 1;
  bool m_Fail = false;
};

// The colours of the test legends: class k has colour kClassColours[k].
inline const std::vector<COLORREF> kClassColours = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};

// Makes the legend categoric with classes "c0".."c3" in kClassColours:
// value k (0..3) is class k, painted with value k.
inline void MakeCategoric(GvMapLegend& legend)
{
  legend.CreateLegend({"c0", "c1", "c2", "c3"}, kClassColours);
}

// The layer viewer's English texts and cursors, as the program loads them.
inline void LoadViewerResources()
{
  GvResourceManager& manager = GvResourceManagerSingleton::Instance();
  manager.SetBaseName("lvres");
  ASSERT_TRUE(manager.SetLanguage("EN"));
}

// A layer in a collection (whose history takes its edits), attached to a
// grid of the given rows (cell size 1, lower-left corner at 0, 0), with the
// categoric test legend and a view conversion of 10 pixels per cell.
template <class T = int>
class GridLayerFixture
{
public:
  explicit GridLayerFixture(std::vector<std::vector<double>> rows, const std::string& editable = "true")
  {
    auto reader = std::make_unique<RowsReader<T>>(std::move(rows));
    m_Reader = reader.get();
    m_Layer.SetReader(std::move(reader));
    if (!editable.empty())
      m_Layer.SetProperty("editable", editable);
    m_Collection.AddLayer(&m_Layer);
  }

  // Attaches, gives the legend its test classes and selects class.
  void Attach(int selectedClass = 1)
  {
    ASSERT_TRUE(m_Layer.Attach());
    MakeCategoric(m_Layer.GetLegend());
    m_Layer.GetLegend().SetSelectedIndex(selectedClass);
    m_Layer.GetLegend().HasChanged();
    const WorldRect world = m_Layer.GetWorldRect();
    const PixelRect pixels{0, 0, static_cast<int>((world.xMax - world.xMin) * 10),
                           static_cast<int>((world.yMax - world.yMin) * 10)};
    SetPixel2WorldConv(world, pixels, m_Conversion);
    m_Layer.SetViewConversion(&m_Conversion);
  }

  // Attach with the pen as the layer's tool; answers the layer.
  GvGridLayer& AttachWithPen(int selectedClass)
  {
    Attach(selectedClass);
    m_Layer.SetEditTool(GvGridLayer::TOOL_PEN);
    return m_Layer;
  }

  // The client pixel in the middle of a cell.
  static int X(int column) { return column * 10 + 5; }
  static int Y(int row) { return row * 10 + 5; }

  double Cell(int row, int column) const { return m_Layer.GetGrid()->GetValue(row, column); }
  GvCommandHistory& History() { return m_Collection.GetCommandHistory(); }

  GvGridLayer m_Layer;
  RowsReader<T>* m_Reader = nullptr;
  GvLayerCollection m_Collection;
  Pixel2WorldConv m_Conversion;
};
