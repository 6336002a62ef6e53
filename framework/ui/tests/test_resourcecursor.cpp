/*
 * Checks how character-drawn cursor resources become wx images and cursors. The first test
 * converts a tiny hand-made picture and reads back colour, alpha and hot spot; the second loads
 * the lvres resources in English and converts the layer viewer's cursors, looked up by id.
 */
#include "framework/ui/resourcecursor.h"

#include "framework/base/paths.h"
#include "framework/base/resourcemanager.h"
#include "resources/lvresource.h"

#include <gtest/gtest.h>

using namespace ArdentaLib;

TEST(ResourceCursor, PictureWithTransparencyAndHotSpot)
{
  const char* const rows[] = {"#. ", "#"};
  const ArdentaCursorResource resource{1, 3, 2, 2, 1, rows};
  const wxImage image = UI::CursorImage(&resource);
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(image.GetRed(0, 0), 0);
  EXPECT_EQ(image.GetAlpha(0, 0), 255);
  EXPECT_EQ(image.GetRed(1, 0), 255);
  EXPECT_EQ(image.GetAlpha(1, 0), 255);
  EXPECT_EQ(image.GetAlpha(2, 0), 0);
  EXPECT_EQ(image.GetAlpha(2, 1), 0) << "a short row ends transparent";
  EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 2);
  EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 1);

  EXPECT_FALSE(UI::MakeCursor(nullptr).IsOk());
}

TEST(ResourceCursor, EveryLayerViewerCursorBecomesACursor)
{
  GvResourceManager manager;
  manager.SetBaseName("lvres");
  ASSERT_TRUE(manager.SetLanguage("EN"));
  for (unsigned id : {IDC_LV_ZOOM_IN, IDC_LV_ZOOM_OUT, IDC_LV_PAN, IDC_LV_PANNING, IDC_LV_PEN, IDC_LV_FLOOD_FILL,
                      IDC_LV_ZOOM_RECT, IDC_LV_GRID_TOOL_3, IDC_LV_GRID_TOOL_4})
  {
    SCOPED_TRACE(id);
    const ArdentaCursorResource* resource = manager.GetCursor(static_cast<unsigned short>(id));
    ASSERT_NE(resource, nullptr);
    // The conversion fills a short row with transparency, so a row cut off by mistake could still
    // give a valid cursor; this comparison with the declared width is what notices it.
    for (int y = 0; y < resource->height; ++y)
      EXPECT_EQ(std::string(resource->rows[y]).size(), size_t(resource->width)) << "row " << y;
    EXPECT_TRUE(UI::MakeCursor(resource).IsOk());
  }
}
