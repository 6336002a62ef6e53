/*
 * Checks the legend list by the pixels it draws and by what it does to the legend it shows. A
 * fixture puts the list into a frame and gives it a legend with three strongly different colours,
 * so a single pixel identifies a class. Expected positions are computed from the list's own text
 * and item heights, which keeps the tests independent of the font. Drawing is read mostly from the
 * picture the list makes of itself, and in the last test from the screen. Clicks are sent to the
 * list's event handler.
 */
#include "viewer/ui/gvlegendlistbox.h"

#include "framework/ui/tests/pixels.h"
#include "platform/wx/testing/wxtesting.h"
#include "screenpixels.h"
#include "viewer/tests/fakelayer.h"
#include "viewer/ui/legendeditorrunner.h"

#include <wx/clipbrd.h>
#include <wx/frame.h>

#include <memory>

using namespace PixelTesting;

namespace
{
const wxColour kWhite(255, 255, 255);

// Counts the observer calls of a legend.
struct CountingObserver : GvMapLegend::GvLegendObserver
{
  void OnLegendChanged() override { ++calls; }
  int calls = 0;
};

// A frame holding a legend list of a legend with three colour classes.
struct LegendListFixture
{
  // The frame owns the list as its child window, so neither is deleted directly. The legend is set
  // before FillLabels, which makes the rows from it.
  LegendListFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "legend");
    list = new GvLegendListBox(frame, wxID_ANY);
    legend.CreateLegend({"low", "_wells_", "high"}, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
    list->SetLegend(&legend, nullptr, 0);
    list->FillLabels();
    frame->SetClientSize(300, 200);
    frame->Show();
  }
  // Destroy may put off deleting a top-level window, so the list can live a little longer than the
  // legend member. That works because the list lets go of a legend that is destroyed.
  ~LegendListFixture() { frame->Destroy(); }

  // A left click on item i, as the mouse gives it.
  void ClickItem(int i)
  {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    // Aims at the middle of the row: with items 24 pixels high, item 2 is clicked at y = 60. This
    // holds while the list is not scrolled.
    down.SetPosition(wxPoint(40, i * list->GetItemHeight() + list->GetItemHeight() / 2));
    down.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(down);
  }

  GvMapLegend legend;
  wxFrame* frame = nullptr;
  GvLegendListBox* list = nullptr;
};

// Whether a pixel is dark (text or outline), whatever the antialiasing.
bool IsDark(const wxColour& c)
{
  return c.Red() < 100 && c.Green() < 100 && c.Blue() < 100;
}

// Compares position by position over the size of inA. The rectangle inB is expected to have the
// same size, and both must lie inside their images.
bool SamePixels(const wxImage& a, const wxRect& inA, const wxImage& b, const wxRect& inB)
{
  for (int y = 0; y < inA.height; ++y)
    for (int x = 0; x < inA.width; ++x)
      if (PixelOf(a, inA.x + x, inA.y + y) != PixelOf(b, inB.x + x, inB.y + y))
        return false;
  return true;
}

int DarkPixels(const wxImage& image, const wxRect& rect)
{
  int count = 0;
  // GetBottom and GetRight name the last pixel inside the rectangle, hence the comparison with <=.
  for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
    for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
      count += IsDark(PixelOf(image, x, y));
  return count;
}
} // namespace

TEST(GvLegendListBox, PictureShowsEveryClassBoxInItsColourBesideItsLabel)
{
  LegendListFixture f;
  EXPECT_EQ(f.list->GetItemCount(), 3u);
  const int h = f.list->GetTextHeight();
  const int item = f.list->GetItemHeight();
  // Leaves 4 pixels above and below the box, which the positions below rely on. With a text height
  // of 16 an item is 24 high, and the box of row 1 covers y 28 to 43.
  ASSERT_EQ(item, h + 8);

  const wxBitmap picture = f.list->MakeLegendPicture();
  ASSERT_TRUE(picture.IsOk());
  EXPECT_EQ(picture.GetHeight(), 3 * item) << "as high as all rows together";
  EXPECT_GT(picture.GetWidth(), 2 * item) << "the widest name plus two item heights";

  const wxImage image = picture.ConvertToImage();
  const wxColour colours[] = {wxColour(200, 0, 0), wxColour(0, 200, 0), wxColour(0, 0, 200)};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    const int top = i * item + 4;
    // The box spans x 4 .. 4 + h - 1; its inside is the class colour, its
    // outline black, the margin around it white.
    EXPECT_EQ(PixelOf(image, 4 + h / 2, top + h / 2), colours[i]);
    EXPECT_TRUE(IsDark(PixelOf(image, 4, top + h / 2))) << "outline";
    EXPECT_EQ(PixelOf(image, 2, top + h / 2), kWhite);
    // The label starts 5 pixels right of the box.
    EXPECT_GT(DarkPixels(image, wxRect(4 + h + 5, i * item + 2, 60, item - 4)), 5);
  }
}

TEST(GvLegendListBox, ARadioLegendDrawsTheRadioColumnAndIsWiderByOneItemHeight)
{
  LegendListFixture f;
  // Measured while no class is selected. Selecting one is what turns the radio column on.
  const int plainWidth = f.list->MakeLegendPicture().GetWidth();
  f.legend.SetSelectedIndex(1);
  const wxBitmap picture = f.list->MakeLegendPicture();
  const int h = f.list->GetTextHeight();
  EXPECT_EQ(picture.GetWidth(), plainWidth + f.list->GetItemHeight());

  const wxImage image = picture.ConvertToImage();
  // The box moves right by the radio column (h + 5).
  const int boxLeft = 4 + h + 5;
  EXPECT_EQ(PixelOf(image, boxLeft + h / 2, 4 + h / 2), wxColour(200, 0, 0));
  EXPECT_GT(CountOther(image, wxRect(4, 4, h + 5, h), kWhite), 5) << "a radio button is drawn";
}

TEST(GvLegendListBox, UnderscoredNamesAreWrittenUnderlinedWithoutTheUnderscores)
{
  LegendListFixture f;
  // Class 1 is "_wells_"; draw the same label plain for comparison.
  GvMapLegend plain;
  plain.CreateLegend({"low", "wells", "high"}, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
  const wxImage underlined = f.list->MakeLegendPicture().ConvertToImage();
  // The same list draws both legends, so font and layout are equal and the underline is the
  // difference left to find.
  f.list->SetLegend(&plain, nullptr, 0);
  const wxImage normal = f.list->MakeLegendPicture().ConvertToImage();

  const int item = f.list->GetItemHeight();
  const int labelLeft = 4 + f.list->GetTextHeight() + 5;
  const wxRect label(labelLeft, item, 50, item);
  // Same letters in the same place, plus the underline (antialiased: grey
  // rather than black).
  EXPECT_GT(CountOther(underlined, label, kWhite), CountOther(normal, label, kWhite) + 15);
  // Row 0 has the same name in both legends. Equal counts here show that the surplus in row 1
  // comes from the underscores.
  EXPECT_EQ(CountOther(underlined, wxRect(labelLeft, 0, 50, item), kWhite),
            CountOther(normal, wxRect(labelLeft, 0, 50, item), kWhite))
    << "other labels are alike";
}

TEST(GvLegendListBox, LineWidthSamplesStayInsideTheBox)
{
  LegendListFixture f;
  GvMapLegend widths;
  // The numbers are line widths here, not colours. SetLegendValueType(1) makes the list draw them
  // as such.
  widths.CreateLegend({"thin", "thick"}, {2, 200});
  widths.SetLegendValueType(1);
  f.list->SetLegend(&widths, nullptr, 0);
  const wxImage image = f.list->MakeLegendPicture().ConvertToImage();
  const int h = f.list->GetTextHeight();
  const int item = f.list->GetItemHeight();
  const int x = 4 + h / 2;

  // Counts the dark pixels in one column through the middle of the box, over the height of one
  // row. The thin sample gives 2 for the outline and 2 for the line. The thick one gives 2 + (h -
  // 2) = h, since the line is cut to the inside.
  auto darkRows = [&](int top) {
    int rows = 0;
    for (int y = top; y < top + item; ++y)
      rows += IsDark(PixelOf(image, x, y));
    return rows;
  };
  // Outline top and bottom, plus the line.
  EXPECT_EQ(darkRows(0), 2 + 2);
  // A width of 200 fills the inside (h - 2 rows) and no more.
  EXPECT_EQ(darkRows(item), h);
  EXPECT_EQ(PixelOf(image, x, item + 2), kWhite) << "the margin above the box stays white";
}

TEST(GvLegendListBox, ClickingARadioLegendPicksTheClassWithoutNotifying)
{
  LegendListFixture f;
  CountingObserver observer;
  f.legend.AddObserver(&observer);

  // Without a radio selection the index is -1, and a click must not turn the selection on.
  f.ClickItem(2);
  EXPECT_EQ(f.legend.GetSelectedIndex(), -1) << "no radio selection: nothing picked";
  f.legend.SetSelectedIndex(0);
  f.ClickItem(2);
  EXPECT_EQ(f.legend.GetSelectedIndex(), 2);
  EXPECT_EQ(observer.calls, 0);
  // The observer is destroyed before the fixture's legend, so it has to be taken off the legend
  // first.
  f.legend.DelObserver(&observer);
}

TEST(GvLegendListBox, FollowsTheLegendUntilItGoes)
{
  LegendListFixture f;
  // Held by pointer so that the legend can be destroyed in the middle of the test while the list
  // still shows it.
  auto legend = std::make_unique<GvMapLegend>();
  legend->CreateLegend({"a", "b"}, {0, 0});
  f.list->SetLegend(legend.get(), nullptr, 0);
  f.list->FillLabels();
  EXPECT_EQ(f.list->GetItemCount(), 2u);

  legend->AddLegendItem("c", 0);
  // HasChanged sends the notification on which the list fills itself again.
  legend->HasChanged();
  EXPECT_EQ(f.list->GetItemCount(), 3u) << "refilled on the legend's notification";

  f.legend.AddLegendItem("old legend", 0);
  f.legend.HasChanged();
  EXPECT_EQ(f.list->GetItemCount(), 3u) << "the legend shown before is no longer followed";

  // No call to the list follows, so it must learn of the legend's end from the legend itself and
  // drop both pointer and rows.
  legend.reset();
  EXPECT_EQ(f.list->GetLegend(), nullptr);
  EXPECT_EQ(f.list->GetItemCount(), 0u);
  f.frame->Update(); // paints without the legend
  EXPECT_FALSE(f.list->MakeLegendPicture().IsOk());
}

TEST(GvLegendListBox, DoubleClickRunsTheLegendEditorOnTheShownLegend)
{
  LegendListFixture f;
  FakeLayer layer(GridInfo(), kGridLayerDefaults);
  f.list->SetLegend(&f.legend, &layer, 1);
  GvMapLegend* edited = nullptr;
  GvLayer* editedLayer = nullptr;
  int editedIndex = -1;
  const GvLegendEditorRunner previous = SetLegendEditorRunner([&](GvMapLegend& legend, GvLayer* l, int index) {
    edited = &legend;
    editedLayer = l;
    editedIndex = index;
  });
  wxMouseEvent click(wxEVT_LEFT_DCLICK);
  click.SetPosition(wxPoint(40, 5));
  f.list->GetEventHandler()->ProcessEvent(click);
  SetLegendEditorRunner(previous);
  EXPECT_EQ(edited, &f.legend);
  EXPECT_EQ(editedLayer, &layer);
  EXPECT_EQ(editedIndex, 1);
}

TEST(GvLegendListBox, EnsureSelectionTurnsRadioSelectionOnOnlyWithoutALayer)
{
  LegendListFixture f;
  FakeLayer layer(GridInfo(), kGridLayerDefaults);
  // With a layer the legend stays without a selection. The same call without one selects class 0.
  f.list->SetLegend(&f.legend, &layer, 0);
  f.list->EnsureSelection();
  EXPECT_EQ(f.legend.GetSelectedIndex(), -1);
  f.list->SetLegend(&f.legend, nullptr, 0);
  f.list->EnsureSelection();
  EXPECT_EQ(f.legend.GetSelectedIndex(), 0);
}

TEST(GvLegendListBox, CopyPutsThePictureOnTheClipboard)
{
  LegendListFixture f;
  const wxBitmap expected = f.list->MakeLegendPicture();
  f.list->CopyToClipboard();
  ASSERT_TRUE(wxTheClipboard->Open());
  wxBitmapDataObject data;
  const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
  // Closed before the result is asserted, because a failed assertion leaves the test and would
  // keep the clipboard open.
  wxTheClipboard->Close();
  ASSERT_TRUE(got);
  EXPECT_EQ(data.GetBitmap().GetSize(), expected.GetSize());
}

TEST(GvLegendListBox, TheListOnScreenShowsTheClassesAndFollowsTheRadioClick)
{
  LegendListFixture f;
  const auto turn = ScreenTesting::ShowAside(*f.frame);
  f.legend.SetSelectedIndex(0);
  const int h = f.list->GetTextHeight();
  const int item = f.list->GetItemHeight();
  const int boxLeft = 4 + h + 5;
  const wxColour colours[] = {wxColour(200, 0, 0), wxColour(0, 200, 0), wxColour(0, 0, 200)};
  // Serves both as the condition to wait for and as the check afterwards. The returned image is
  // tested again, so a wait that ended without success fails the test.
  auto showsTheClasses = [&](const wxImage& image) {
    for (int i = 0; i < 3; ++i)
      if (PixelOf(image, boxLeft + h / 2, i * item + 4 + h / 2) != colours[i])
        return false;
    return CountOther(image, wxRect(4, 4, h + 5, h), kWhite) > 0; // a radio button
  };
  const wxImage before = ScreenTesting::ClientPixelsWhen(*f.list, showsTheClasses);
  ASSERT_TRUE(showsTheClasses(before));
  const wxRect radio0(4, 4, h + 5, h);
  const wxRect radio2(4, 2 * item + 4, h + 5, h);

  // The checked look moves from the first radio button to the third.
  f.ClickItem(2);
  // Radio buttons 0 and 2 must have exchanged their looks. Comparing with the image from before
  // the click avoids any assumption about how the system draws them.
  const wxImage after = ScreenTesting::ClientPixelsWhen(*f.list, [&](const wxImage& image) {
    return SamePixels(before, radio0, image, radio2) && SamePixels(before, radio2, image, radio0);
  });
  EXPECT_TRUE(SamePixels(before, radio0, after, radio2));
  EXPECT_TRUE(SamePixels(before, radio2, after, radio0));
}
