// The polygon layer on a display: its drawers by the pixels they leave
// (fills in legend colours with holes left open, outlines only, the first
// polygon on top, selected polygons filled again under a black pen), and
// the property dialog of a polygon double-clicked.

#include "viewer/ui/gvpolygonlayerdrawers.h"

#include "framework/base/resourcemanager.h"
#include "framework/ui/tests/pixels.h"
#include "testsupport/tempfolder.h"
#include "viewer/tests/polygonsetreader.h"

#include "platform/wx/testing/wxtesting.h"
#include "viewer/ui/gvpropertiesdlg.h"

#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

using namespace PixelTesting;

namespace
{
const wxColour kGrey(128, 128, 128);
const wxColour kBlack(0, 0, 0);
const COLORREF kFills[] = {RGB(200, 0, 0), RGB(0, 200, 0)};
const COLORREF kLines[] = {RGB(0, 0, 200), RGB(200, 200, 0)};

wxColour Colour(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Two polygons on a 100 x 100 world drawn 1:1: polygon 0 (class 0) the
// square 10..60 with a hole 20..40, polygon 1 (class 1) the square 50..90
// under it. Class k fills with kFills[k] and outlines with kLines[k].
class PolygonDrawing : public ::testing::Test
{
protected:
  PolygonDrawing()
  {
    GvMapLegend::SetLegendsDir(m_Folder.Path().string());
    std::vector<GvPolygon> polygons = {{Square(10, 10, 60, 60), Square(20, 20, 40, 40)}, {Square(50, 50, 90, 90)}};
    m_Layer.SetReader(std::make_unique<PolygonSetReader>(
      polygons, std::vector<GvPropertyDefinition>{{"CLASS", 1}},
      std::vector<std::vector<GvAttributeValue>>{{GvAttributeValue::Number(0), GvAttributeValue::Number(1)}}));
    m_Layer.SetMasterFieldMode(false);
    m_Layer.Attach();
    m_Layer.GetFillLegend()->CreateLegend({"a", "b"}, {kFills[0], kFills[1]});
    m_Layer.GetLineLegend()->CreateLegend({"a", "b"}, {kLines[0], kLines[1]});
    SetPixel2WorldConv(WorldRect{0, 100, 100, 0}, PixelRect{0, 0, 100, 100}, m_Conversion);
    m_Layer.SetViewConversion(&m_Conversion);
  }

  // The layer drawn on grey, as pixels (y down: world y 90 is pixel 10).
  wxImage Drawn()
  {
    wxBitmap bitmap = FilledBitmap(100, 100, kGrey);
    {
      wxMemoryDC dc(bitmap);
      m_Layer.Draw(dc);
    }
    return bitmap.ConvertToImage();
  }

  TempFolder m_Folder;
  GvPolygonLayer m_Layer;
  Pixel2WorldConv m_Conversion;
};
} // namespace

TEST_F(PolygonDrawing, PolygonsAreFilledInTheirLegendColoursWithHolesOpenAndTheFirstOnTop)
{
  const wxImage image = Drawn();
  EXPECT_EQ(PixelOf(image, 15, 85), Colour(kFills[0])); // world (15, 15)
  EXPECT_EQ(PixelOf(image, 30, 70), kGrey) << "the hole";
  EXPECT_EQ(PixelOf(image, 55, 45), Colour(kFills[0])) << "the overlap: the first polygon on top";
  EXPECT_EQ(PixelOf(image, 80, 20), Colour(kFills[1]));
  EXPECT_EQ(PixelOf(image, 95, 5), kGrey);
  EXPECT_EQ(PixelOf(image, 10, 70), Colour(kLines[0])) << "the outline";
  EXPECT_EQ(PixelOf(image, 20, 70), Colour(kLines[0])) << "the hole's outline";
}

TEST_F(PolygonDrawing, WithoutFillingOnlyOutlinesShowButASelectedPolygonIsFilled)
{
  m_Layer.SetProperty("fillpolygons", "false");
  wxImage image = Drawn();
  EXPECT_EQ(PixelOf(image, 15, 85), kGrey);
  EXPECT_EQ(PixelOf(image, 80, 20), kGrey);
  EXPECT_EQ(PixelOf(image, 10, 70), Colour(kLines[0]));
  EXPECT_EQ(PixelOf(image, 90, 30), Colour(kLines[1]));

  m_Layer.OnLButtonDown(0, 80, 20);
  ASSERT_EQ(m_Layer.GetSelection(), std::vector<int>{1});
  image = Drawn();
  EXPECT_EQ(PixelOf(image, 80, 20), Colour(kFills[1])) << "selected: filled";
  EXPECT_EQ(PixelOf(image, 90, 30), kBlack) << "under the selection's black pen";
  EXPECT_EQ(PixelOf(image, 15, 85), kGrey);
}

TEST_F(PolygonDrawing, ADoubleClickShowsThePolygonsAttributesAndOkStoresTheEdit)
{
  TulmorTesting::EndNextModal(wxID_OK, [](wxDialog& shown) {
    auto* window = dynamic_cast<GvPropertiesDlgWindow*>(&shown);
    ASSERT_NE(window, nullptr);
    wxGrid& grid = *window->GetGrid();
    ASSERT_EQ(grid.GetNumberRows(), 1);
    EXPECT_EQ(grid.GetCellValue(0, 0), "CLASS");
    EXPECT_EQ(grid.GetCellValue(0, 1), "1");
    grid.SetGridCursor(0, 1);
    grid.EnableCellEditControl();
    const wxGridCellEditorPtr editor(grid.GetCellEditor(0, 1));
    dynamic_cast<wxTextCtrl*>(editor->GetControl())->SetValue("0");
    grid.DisableCellEditControl();
  });
  m_Layer.OnLButtonDblClk(0, 80, 20);
  EXPECT_EQ(m_Layer.GetData()->columns[0][1].number, 0);
  EXPECT_EQ(PixelOf(Drawn(), 70, 20), Colour(kFills[0])) << "redrawn in its new class";
}
