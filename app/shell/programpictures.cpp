/*
 * Draws each picture at the moment it is asked for and returns it as a bitmap with transparency.
 * The public functions choose a size and pass a drawing function to Picture, which prepares the
 * image, lends it a graphics context and converts the result. The drawing functions pick their
 * shapes by number and share small helpers for lines, polygons, tiles and arrows. Pen and brush
 * are state of the context: a setting lasts until the next one, and later shapes cover earlier
 * ones, so the order of the calls matters.
 */
#include "app/shell/programpictures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

#include "app/core/commandids.h"
#include "app/core/viewkinds.h"

namespace
{
// Draws on a transparent image of that size and makes the bitmap.
template <class Draw>
wxBitmap Picture(int width, int height, Draw draw)
{
  wxImage image(width, height);
  image.InitAlpha();
  unsigned char* alpha = image.GetAlpha();
  // InitAlpha leaves the image opaque, so the alpha is cleared to make every pixel transparent
  // until something is drawn on it. Without a context the picture stays that way.
  std::fill(alpha, alpha + width * height, 0);
  {
    // The inner block ends the context's life before the bitmap is made; converting the image
    // while the context still exists could miss the drawing.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc)
    {
      gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
      draw(*gc);
    }
  } // the context writes the image back when it goes
  return wxBitmap(image);
}

void Line(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
  gc.StrokeLine(x1, y1, x2, y2);
}

// A closed polygon, drawn with the current pen and brush.
void Polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
  wxGraphicsPath path = gc.CreatePath();
  bool first = true;
  // The first point starts the path and the others extend it; CloseSubpath then joins the last
  // point to the first, so callers do not repeat the starting point.
  for (const wxPoint2DDouble& point : points)
  {
    if (first)
      path.MoveToPoint(point);
    else
      path.AddLineToPoint(point);
    first = false;
  }
  path.CloseSubpath();
  gc.DrawPath(path);
}

void Pen(wxGraphicsContext& gc, const wxColour& colour, double width)
{
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, width)));
}

const wxColour kWhite(255, 255, 255);
const wxColour kInk(40, 48, 60);

// ---- task icons: a coloured tile with a white sign ---------------------------------

void Tile(wxGraphicsContext& gc, const wxColour& colour)
{
  // The border is a darker shade of the tile's own colour. The tile covers 1 to 31 in both
  // directions, which leaves a margin of one pixel in the 32 by 32 picture.
  gc.SetPen(wxPen(colour.ChangeLightness(70)));
  gc.SetBrush(wxBrush(colour));
  gc.DrawRoundedRectangle(1, 1, 30, 30, 6);
  // Every sign starts from this state: a white pen two wide and no filling. A case that needs a
  // solid shape sets the white brush itself, and shapes drawn without one show the tile through
  // them.
  Pen(gc, kWhite, 2);
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void DrawTaskSign(wxGraphicsContext& gc, unsigned iconId)
{
  switch (iconId)
  {
  case kViewKindSubstances: // a molecule
    Tile(gc, wxColour(46, 139, 87));
    // The bonds come first so that the atoms drawn afterwards cover their ends. The upper atom, 8
    // wide from (12, 7), has its centre at (16, 11), exactly where the two bonds meet.
    Line(gc, 10, 21, 16, 11);
    Line(gc, 16, 11, 23, 20);
    gc.SetBrush(wxBrush(kWhite));
    gc.DrawEllipse(6, 18, 7, 7);
    gc.DrawEllipse(12, 7, 8, 8);
    gc.DrawEllipse(20, 17, 7, 7);
    break;
  case kViewKindSources: // a factory with its chimney
    Tile(gc, wxColour(178, 96, 40));
    gc.SetBrush(wxBrush(kWhite));
    gc.DrawRectangle(6, 17, 20, 9);
    gc.DrawRectangle(19, 8, 5, 10);
    // The filling is taken away again so that the smoke above the chimney is only a ring.
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(22, 3, 4, 4);
    break;
  case kViewKindEEVariables: // a raster of graded cells
    Tile(gc, wxColour(92, 84, 168));
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
      {
        // The shade falls by 40 for each step away from the upper left: sums of 0, 1, 2 and 3 give
        // 255, 215, 175 and 135. The lower right cell has the sum 4, which wraps to 0 and is 255
        // again.
        const unsigned char shade = static_cast<unsigned char>(255 - 40 * ((row + column) % 4));
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(wxColour(shade, shade, 255)));
        gc.DrawRectangle(7 + column * 6.5, 7 + row * 6.5, 5.5, 5.5);
      }
    break;
  case kViewKindRunoff: // a drop over a slope
    Tile(gc, wxColour(38, 120, 190));
    {
      wxGraphicsPath drop = gc.CreatePath();
      // The two curves mirror each other about x = 15, with control points at 20 and 22 on one
      // side and 10 and 8 on the other. The second ends at the starting point, which closes the
      // outline.
      drop.MoveToPoint(15, 5);
      drop.AddCurveToPoint(20, 12, 22, 16, 15, 21);
      drop.AddCurveToPoint(8, 16, 10, 12, 15, 5);
      gc.SetBrush(wxBrush(kWhite));
      gc.DrawPath(drop);
    }
    Line(gc, 5, 22, 27, 27);
    break;
  case kViewKindSewageSystem: // a pipe with a bend
    Tile(gc, wxColour(110, 110, 120));
    Pen(gc, kWhite, 4);
    Line(gc, 5, 10, 19, 10);
    Line(gc, 19, 10, 19, 26);
    // The thinner pen sets the short line under the pipe apart from the pipe itself.
    Pen(gc, kWhite, 1.5);
    Line(gc, 5, 16, 13, 16);
    break;
  case kViewKindComputeModel: // run
    Tile(gc, wxColour(36, 150, 60));
    gc.SetBrush(wxBrush(kWhite));
    Polygon(gc, {{11, 8}, {24, 16}, {11, 24}});
    break;
  case kViewKindFlowDiagram: // boxes joined by flows
    Tile(gc, wxColour(200, 140, 30));
    gc.DrawRectangle(5, 6, 9, 7);
    gc.DrawRectangle(18, 6, 9, 7);
    gc.DrawRectangle(11, 20, 10, 7);
    // The flows run from the lower edge of the upper boxes (6 + 7 = 13) to the upper edge of the
    // lower box at 20. Moving a box means moving these ends too.
    Line(gc, 9, 13, 14, 20);
    Line(gc, 22, 13, 18, 20);
    break;
  case kViewKindTop10Table: // bars from long to short
    Tile(gc, wxColour(170, 50, 60));
    gc.SetBrush(wxBrush(kWhite));
    gc.SetPen(*wxTRANSPARENT_PEN);
    // The widths are 20, 16, 12 and 8, and the tops lie 5.5 apart, so bars 3.5 high leave gaps of
    // 2. The last one ends at 22.5 + 3.5 = 26.
    for (int i = 0; i < 4; ++i)
      gc.DrawRectangle(6, 6 + i * 5.5, 20 - i * 4, 3.5);
    break;
  case kViewKindSummaryTable: // two columns of totals
    Tile(gc, wxColour(150, 60, 130));
    gc.SetBrush(wxBrush(kWhite));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(8, 12, 6, 14);
    gc.DrawRectangle(18, 18, 6, 8);
    Pen(gc, kWhite, 1.5);
    Line(gc, 5, 27, 27, 27);
    break;
  case kViewKindDetailedTable: // a table
    Tile(gc, wxColour(60, 110, 150));
    gc.DrawRectangle(6, 7, 20, 18);
    Pen(gc, kWhite, 1.2);
    // The row lines run from 6 to 26 and the column line from 7 to 25, the edges of the frame
    // drawn above.
    for (double y : {12.5, 18.5})
      Line(gc, 6, y, 26, y);
    Line(gc, 13, 7, 13, 25);
    break;
  case kViewKindTreatmentPlantTable: // a settling tank from above
    Tile(gc, wxColour(20, 140, 140));
    gc.DrawEllipse(6, 6, 20, 20);
    gc.SetBrush(wxBrush(kWhite));
    gc.DrawEllipse(13, 13, 6, 6);
    // The bar joins the top of the outer ring at y = 6 to the top of the inner disc at y = 13.
    Line(gc, 16, 6, 16, 13);
    break;
  default:
    Tile(gc, wxColour(128, 128, 128));
    break;
  }
}

// ---- tool-bar images -----------------------------------------------------------------

void Magnifier(wxGraphicsContext& gc)
{
  // The lens spans 1.5 to 10.5, so its centre is (6, 6), where the plus and minus signs of the
  // zoom commands are drawn. The last pen set here is the one those signs use, not the thicker one
  // of the handle.
  Pen(gc, kInk, 1.5);
  gc.SetBrush(wxBrush(wxColour(220, 235, 250)));
  gc.DrawEllipse(1.5, 1.5, 9, 9);
  Pen(gc, kInk, 2.5);
  Line(gc, 9.5, 9.5, 14.5, 13.5);
  Pen(gc, kInk, 1.5);
}

void Arrow(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
  Line(gc, x1, y1, x2, y2);
  // two strokes back from the tip, 45 degrees either side of the shaft
  const double length = std::hypot(x2 - x1, y2 - y1);
  // Arrow would divide by zero below if both ends were the same point; it then has no direction
  // and gets no head.
  if (length == 0)
    return;
  const double ux = (x2 - x1) / length;
  const double uy = (y2 - y1) / length;
  // Each stroke of the head is 3 long, with c = 2.12 as its share along and across the shaft. For
  // the arrow from (8, 7.5) to (8, 1) the direction is (0, -1), so the strokes end at (5.88, 3.12)
  // and (10.12, 3.12).
  const double c = std::sqrt(0.5) * 3;
  Line(gc, x2, y2, x2 - c * (ux - uy), y2 - c * (uy + ux));
  Line(gc, x2, y2, x2 - c * (ux + uy), y2 - c * (uy - ux));
}

void DrawToolImage(wxGraphicsContext& gc, int command)
{
  // A thin ink pen is the starting state of every image. No brush is set, so a case that wants a
  // filled shape chooses one first. Many coordinates end in .5, which centres a line one wide on a
  // row or column of pixels.
  Pen(gc, kInk, 1);
  switch (command)
  {
  case kCommandFileOpen: // an open folder
    gc.SetBrush(wxBrush(wxColour(240, 200, 90)));
    gc.DrawRectangle(1.5, 3.5, 12, 9);
    gc.SetBrush(wxBrush(wxColour(250, 225, 130)));
    Polygon(gc, {{3.5, 6.5}, {15, 6.5}, {13.5, 12.5}, {1.5, 12.5}});
    break;
  case kCommandFileSave: // a disk
    gc.SetBrush(wxBrush(wxColour(70, 100, 170)));
    gc.DrawRectangle(1.5, 1.5, 13, 12);
    gc.SetBrush(wxBrush(kWhite));
    gc.DrawRectangle(4.5, 1.5, 7, 5);
    gc.DrawRectangle(3.5, 9.5, 9, 4);
    break;
  case kCommandVersionManagement: // stacked sheets
  case kCommandVersionManagementLowColour:
    gc.SetBrush(wxBrush(wxColour(230, 230, 230)));
    gc.DrawRectangle(5.5, 1.5, 9, 9);
    gc.SetBrush(wxBrush(wxColour(245, 245, 245)));
    gc.DrawRectangle(3.5, 3.5, 9, 9);
    gc.SetBrush(wxBrush(kWhite));
    gc.DrawRectangle(1.5, 5.5, 9, 8);
    Line(gc, 3, 8.5, 9, 8.5);
    Line(gc, 3, 10.5, 9, 10.5);
    break;
  case kCommandMapCatalogue: // a folded map
    gc.SetBrush(wxBrush(wxColour(200, 230, 190)));
    Polygon(gc,
            {{1.5, 3.5}, {5.5, 1.5}, {10.5, 3.5}, {14.5, 1.5}, {14.5, 11.5}, {10.5, 13.5}, {5.5, 11.5}, {1.5, 13.5}});
    Line(gc, 5.5, 1.5, 5.5, 11.5);
    Line(gc, 10.5, 3.5, 10.5, 13.5);
    break;
  case kCommandOverlayMenu: // a river and a border over a sheet
    gc.SetBrush(wxBrush(wxColour(235, 235, 235)));
    gc.DrawRectangle(1.5, 1.5, 12, 12);
    Pen(gc, wxColour(40, 90, 200), 1.5);
    Line(gc, 2, 10, 6, 7);
    Line(gc, 6, 7, 13, 9);
    Pen(gc, wxColour(96, 96, 96), 1);
    Line(gc, 9.5, 2, 9.5, 13);
    break;
  case kCommandAppAbout: // an information sign
    gc.SetBrush(wxBrush(wxColour(60, 110, 190)));
    gc.DrawEllipse(0.5, 0.5, 14, 14);
    // Without a pen the white dot and stem keep their exact size and get no ink outline on the
    // blue disc.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kWhite));
    gc.DrawRectangle(6.5, 6, 2, 6);
    gc.DrawEllipse(6.5, 3, 2, 2);
    break;
  case kCommandLegendEditor: // classes of a legend
    for (int i = 0; i < 4; ++i)
    {
      // The colours are built once, on the first call, and the loop bound must match their number.
      // Rows lie 3.2 apart: boxes start at 1.5, 4.7, 7.9 and 11.1, each with its line beside it.
      static const wxColour colours[] = {{40, 90, 200}, {60, 170, 80}, {240, 200, 40}, {220, 60, 40}};
      gc.SetBrush(wxBrush(colours[i]));
      gc.DrawRectangle(1.5, 1.5 + i * 3.2, 4, 2.7);
      Line(gc, 7.5, 3 + i * 3.2, 14, 3 + i * 3.2);
    }
    break;
  case kCommandZoomIn:
    Magnifier(gc);
    Line(gc, 4, 6, 8, 6);
    Line(gc, 6, 4, 6, 8);
    break;
  case kCommandZoomOut:
    Magnifier(gc);
    Line(gc, 4, 6, 8, 6);
    break;
  case kCommandZoomArea: // a dashed frame under a magnifier
    // The dashed frame is drawn first so that the filled lens covers its lower right corner. The
    // lens is smaller and placed lower than the one in Magnifier, which is why that helper is not
    // used.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kInk).Style(wxPENSTYLE_SHORT_DASH)));
    gc.DrawRectangle(0.5, 0.5, 10, 8);
    Pen(gc, kInk, 1.5);
    gc.SetBrush(wxBrush(wxColour(220, 235, 250)));
    gc.DrawEllipse(6.5, 6.5, 6, 6);
    Line(gc, 11.5, 11.5, 15, 14.5);
    break;
  case kCommandPan: // four ways
    Pen(gc, kInk, 1.3);
    Arrow(gc, 8, 7.5, 8, 1);
    Arrow(gc, 8, 7.5, 8, 14);
    Arrow(gc, 8, 7.5, 1, 7.5);
    Arrow(gc, 8, 7.5, 15, 7.5);
    break;
  case kCommandLayerTool: // the arrow cursor
    gc.SetBrush(wxBrush(kWhite));
    Polygon(gc, {{4, 1}, {4, 13}, {7, 10}, {9.5, 14}, {11, 13}, {8.5, 9}, {12, 9}});
    break;
  case kCommandFit: // out to the four corners
    Pen(gc, kInk, 1.3);
    // The rectangle is the middle from which the four arrows start, each just outside one of its
    // corners.
    gc.DrawRectangle(5.5, 5, 5, 4);
    Arrow(gc, 5, 4.5, 1.5, 1.5);
    Arrow(gc, 11, 4.5, 14.5, 1.5);
    Arrow(gc, 5, 9.5, 1.5, 13);
    Arrow(gc, 11, 9.5, 14.5, 13);
    break;
  default:
    gc.SetBrush(wxBrush(wxColour(200, 200, 200)));
    gc.DrawRectangle(2.5, 2.5, 10, 10);
    break;
  }
}
} // namespace

wxBitmap TaskIconBitmap(unsigned iconId)
{
  return Picture(32, 32, [iconId](wxGraphicsContext& gc) { DrawTaskSign(gc, iconId); });
}

wxBitmap ToolBarBitmap(int command)
{
  return Picture(16, 15, [command](wxGraphicsContext& gc) { DrawToolImage(gc, command); });
}

wxBitmap SectorTreeBitmap(int picture)
{
  return Picture(16, 16, [picture](wxGraphicsContext& gc) {
    switch (picture)
    {
    case 1: // a folder
      Pen(gc, wxColour(150, 110, 20), 1);
      gc.SetBrush(wxBrush(wxColour(240, 200, 80)));
      Polygon(gc, {{1.5, 3.5}, {6.5, 3.5}, {8, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}});
      break;
    case 2: // an area of graded cells: a variable spreads the emission
    case 4: // the same area, empty: no variable yet
      Pen(gc, kInk, 1);
      gc.SetBrush(*wxTRANSPARENT_BRUSH);
      gc.DrawRectangle(1.5, 1.5, 13, 13);
      // Both pictures share the frame; only number 2 gets the cells. They lie at 3 and 8.5 in each
      // direction and are 4.5 wide, so they end at 13, inside the frame's edge at 14.5.
      if (picture == 2)
      {
        gc.SetPen(*wxTRANSPARENT_PEN);
        for (int row = 0; row < 2; ++row)
          for (int column = 0; column < 2; ++column)
          {
            // This gives a chequered pattern: 120 where row and column are equal, 170 on the other
            // two cells.
            const unsigned char shade = static_cast<unsigned char>(120 + 50 * ((row + column) % 2));
            gc.SetBrush(wxBrush(wxColour(40, shade, 60)));
            gc.DrawRectangle(3 + column * 5.5, 3 + row * 5.5, 4.5, 4.5);
          }
      }
      break;
    case 3: // a point with its outlet
      Pen(gc, wxColour(120, 20, 20), 1);
      gc.SetBrush(wxBrush(wxColour(210, 50, 40)));
      gc.DrawEllipse(3.5, 3.5, 9, 9);
      break;
    default:
      // Nothing is drawn here, so the cleared alpha leaves the picture fully transparent.
      break;
    }
  });
}

wxBitmap InputGridButtonBitmap()
{
  return Picture(16, 16, [](wxGraphicsContext& gc) {
    Pen(gc, kInk, 1);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(1.5, 1.5, 13, 13);
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
      {
        // Doubling the row shifts the pattern from row to row: the remainders are 0, 1, 2, then 2,
        // 0, 1, then 1, 2, 0. Each shade of 90, 140 and 190 thus appears once in every row and
        // column, and blue falls from 155 to 130 and 105 as green rises.
        const unsigned char shade = static_cast<unsigned char>(90 + 50 * ((row * 2 + column) % 3));
        gc.SetBrush(wxBrush(wxColour(30, shade, 200 - shade / 2)));
        gc.DrawRectangle(3 + column * 3.7, 3 + row * 3.7, 3, 3);
      }
  });
}
