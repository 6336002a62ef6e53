#pragma once
// Where the parts of the gradient editor lie and what a click, a drag or the
// cursor does at a point: the caption row, the colour button, the gradient
// rectangle G with its ticks above it and its markers below it (the start
// and end colour and one per stop). The control (viewer/ui) only paints
// these and passes the mouse on.
//
// Hit boxes hold their left and top edge, not their right and bottom one.
//
// @warning No wxWidgets here: the geometry is tested without a display.

#include "viewer/worldcoordinates.h"

#include <vector>

class GvColorGradient;

class GvGradientEditorGeometry
{
public:
  // The selection and what a point hits, besides a stop index (0 and more).
  enum Item : int
  {
    ITEM_START = -1,
    ITEM_END = -2,
    ITEM_NONE = -3,
  };

  // Lays the parts out in a client area, given the size of the text
  // "Edit colour:" in the control's font.
  void Layout(int clientWidth, int clientHeight, int textWidth, int textHeight);

  const PixelRect& GetInner() const { return m_Inner; }
  const PixelRect& GetColourButton() const { return m_ColourButton; }
  const PixelRect& GetCaptionRow() const { return m_CaptionRow; }
  const PixelRect& GetGradient() const { return m_Gradient; }
  // The column from which "Edit colour:" is centred to the right edge.
  int GetCaptionLeft() const { return m_ColourButton.left; }

  // The markers stand on the bottom edge of G.
  int StartMarkerX() const { return m_Gradient.left + 1; }
  int EndMarkerX() const { return m_Gradient.right - 2; }
  int StopMarkerX(double position) const;

  // The tick columns over G for this many classes; none for fewer than 2,
  // and each column once however many classes share it.
  std::vector<int> TickColumns(int ticks) const;

  // The marker whose box holds the point: the start, the end, or the first
  // stop; ITEM_NONE when none does.
  int MarkerAt(int x, int y, const GvColorGradient& gradient) const;
  bool InGradient(int x, int y) const;

  // The position of a new stop clicked at column x inside G: false when x
  // lies within 10 pixels of the start, the end or a stop marker, or the
  // position is not strictly between 0 and 1.
  bool NewStopPosition(int x, const GvColorGradient& gradient, double& position) const;

  // The columns between which stop index may be dragged: beside the markers
  // of its neighbours (or of the start and end).
  void DragLimits(int stop, const GvColorGradient& gradient, int& lower, int& upper) const;
  // The position of a stop dragged to column x: kept 5 pixels inside the
  // limits and snapped onto a tick within 3 pixels (ticks: the class count).
  double DragPosition(int x, int lower, int upper, int ticks) const;

  // Whether the cursor stands on a stop's box, with the stop at
  // G.left + trunc(width * position) as the cursor has always taken it.
  bool CursorOnStop(int x, int y, const GvColorGradient& gradient) const;

private:
  int Width() const { return m_Gradient.Width(); }

  PixelRect m_Inner;
  PixelRect m_ColourButton;
  PixelRect m_CaptionRow;
  PixelRect m_Gradient;
};
