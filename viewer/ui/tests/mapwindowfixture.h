#pragma once
// A map window in an MDI frame on the test display, with grid layers made
// in the tests, and the view's picture read back.

#include "framework/ui/mdiframes.h"
#include "framework/ui/tests/pixels.h"
#include "platform/wx/testing/wxtesting.h"
#include "viewer/gvgrid.h"
#include "viewer/tests/fakelayer.h"
#include "viewer/tests/gridlayerfixture.h"
#include "viewer/ui/gvgridlayerdrawers.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

// A view that records its popup menus instead of showing them.
class RecordingView : public GvLayerView
{
public:
  using GvLayerView::GvLayerView;

  std::vector<std::vector<std::string>> m_Menus;
  // The rectangles asked to be repainted (not the whole view), in order.
  std::vector<wxRect> m_RefreshedRects;

  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
  {
    if (rect)
      m_RefreshedRects.push_back(*rect);
    GvLayerView::Refresh(eraseBackground, rect);
  }

protected:
  void PopupContextMenu(wxMenu& menu, const wxPoint&) override
  {
    std::vector<std::string> items;
    for (const wxMenuItem* item : menu.GetMenuItems())
      items.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
    m_Menus.push_back(items);
  }
};

class TestLayerWindow : public GvLayerWindow
{
protected:
  GvLayerViewBase* CreateLayerView(wxWindow* parent) override { return new RecordingView(parent); }
};

// A layer drawn at screen resolution: a filled square of world units with
// its mouse calls recorded.
class ScreenLayer : public FakeLayer
{
public:
  ScreenLayer(const WorldRect& square, const wxColour& colour)
      : FakeLayer(NetworkInfo(), kNetworkLayerDefaults),
        m_Square(square),
        m_Colour(colour)
  {
    SetProperty("visible", "true");
  }

  void Draw(wxDC& dc) override
  {
    const Pixel2WorldConv& conv = *GetViewConversion();
    const PixelRect pixels = WorldRectToPixelRect(m_Square, conv);
    dc.SetBrush(wxBrush(m_Colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(pixels.left, pixels.top, pixels.Width(), pixels.Height());
  }
  WorldRect GetWorldRect() const override { return m_Square; }
  void OnLButtonDown(unsigned, int x, int y) override { m_Calls.push_back("down " + Point(x, y)); }
  void OnLButtonUp(unsigned, int x, int y) override { m_Calls.push_back("up " + Point(x, y)); }
  void OnRButtonDown(unsigned, int x, int y) override { m_Calls.push_back("right " + Point(x, y)); }
  void OnMouseMove(unsigned, int x, int y) override { m_Calls.push_back("move " + Point(x, y)); }
  void OnKeyDown(unsigned key, unsigned, unsigned) override { m_Calls.push_back("key " + std::to_string(key)); }
  void GetContextMenuItems(int, int) override { m_Calls.push_back("menu"); }
  std::string GetToolTipText(double, double) override { return "tip"; }
  std::string GetTypeName() const override { return "GvNetworkLayer"; }

  std::vector<std::string> m_Calls;

private:
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

  WorldRect m_Square;
  wxColour m_Colour;
};

// An MDI frame that deletes its child frames before its own parts go, as
// the program's main frame does (a child frame going later asks the
// half-made frame for its active child).
class TestParentFrame : public wxAuiMDIParentFrame
{
public:
  TestParentFrame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "maps", wxDefaultPosition, wxSize(900, 700)) {}
  ~TestParentFrame() override { ArdentaLib::DeleteChildFrames(*this); }
};

inline wxColour Colour(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

class MapWindowTest : public testing::Test
{
protected:
  void SetUp() override
  {
    LoadViewerResources();
    m_Parent = new TestParentFrame;
    m_Parent->Show();
    m_Window = NewWindow();
    ASSERT_NE(m_Window, nullptr);
  }

  void TearDown() override
  {
    m_Parent->Destroy();
    wxTheApp->Yield(true);
  }

  // A window with the grid and network layer types registered.
  TestLayerWindow* NewWindow()
  {
    auto* window = new TestLayerWindow;
    if (!window->Create(m_Parent))
      return nullptr;
    window->AddLayerType(std::make_unique<GvGridLayer::GvGridLayerInfo>());
    window->AddLayerType(std::make_unique<FakeNetworkInfo>());
    TulmorTesting::PumpEventsUntil([window] { return window->GetLayerView()->GetClientSize().x > 100; });
    return window;
  }

  // A new grid layer of the test legend's classes (0..3), attached, holding
  // its creator's reference; lower-left corner and cell size as given.
  static GvGridLayer* NewGridLayer(std::vector<std::vector<double>> rows, double cellSize = 1, double xll = 0,
                                   double yll = 0, const std::string& name = "Grid")
  {
    auto* layer = new GvGridLayer;
    auto reader = std::make_unique<RowsReader<int>>(std::move(rows));
    reader->m_CellSize = cellSize;
    reader->m_Xll = xll;
    reader->m_Yll = yll;
    layer->SetReader(std::move(reader));
    layer->SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
    layer->SetProperty("mapname", name);
    EXPECT_TRUE(layer->Attach());
    MakeCategoric(layer->GetLegend());
    return layer;
  }

  // Adds the layer and drops the creator's reference: the window holds it.
  template <class Layer>
  Layer* Add(Layer* layer, GvLayerWindow* window = nullptr)
  {
    EXPECT_TRUE((window ? window : m_Window)->AddLayer(layer));
    layer->Release();
    return layer;
  }

  RecordingView& View(GvLayerWindow* window = nullptr)
  {
    return *static_cast<RecordingView*>((window ? window : m_Window)->GetLayerView());
  }

  // What the view shows, drawn into a bitmap of its client size.
  wxImage Picture()
  {
    const wxSize size = View().GetClientSize();
    wxBitmap bitmap = PixelTesting::FilledBitmap(size.x, size.y, wxColour(1, 2, 3));
    {
      wxMemoryDC dc(bitmap);
      View().OnDraw(dc);
    }
    return bitmap.ConvertToImage();
  }

  // The colour at the pixel of a world point.
  wxColour At(const wxImage& picture, double x, double y)
  {
    const Pixel2WorldConv& conv = View().GetConversion();
    return PixelTesting::PixelOf(picture, static_cast<int>(conv.WorldToPixelX(x)),
                                 static_cast<int>(conv.WorldToPixelY(y)));
  }

  // Sends a mouse event to the view.
  void Mouse(wxEventType type, int x, int y, int wheel = 0)
  {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(&View());
    event.m_wheelRotation = wheel;
    event.m_wheelDelta = 120;
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    View().GetEventHandler()->ProcessEvent(event);
  }

  void Key(int key, int modifiers = wxMOD_NONE)
  {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetEventObject(&View());
    View().GetEventHandler()->ProcessEvent(event);
  }

  wxAuiMDIParentFrame* m_Parent = nullptr;
  TestLayerWindow* m_Window = nullptr;
};
