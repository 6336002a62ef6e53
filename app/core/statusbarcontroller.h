#pragma once
// The controllers that write the message pane of the main frame's status
// bar. The program-wide QuaskoStatusbarController2 is what the map windows
// connect their grid layers' cell signal to: while the mouse moves over a
// grid, the pane shows the world coordinates of the cell under it and the
// cell's value, as "(X, Y) = value".
//
// @warning No wx header here: the status bar itself (app/ui) is the window
// that the controllers write to, through StatusTextWindow.

#include <sigc++/trackable.h>

#include <string>

struct StudyAreaExtent;

// A window whose text a controller sets: for the main frame's status bar,
// the text of its message pane.
class StatusTextWindow
{
public:
  virtual ~StatusTextWindow() = default;
  virtual void SetWindowText(const std::string& text) = 0;
};

namespace GvLayerViewer
{
namespace GvMFCUtilities
{

// Writes texts into a window. Signals may be connected to it: a destroyed
// controller is disconnected.
class GvStatusBarController : public virtual sigc::trackable
{
public:
  GvStatusBarController() = default;
  virtual ~GvStatusBarController() = default;
  GvStatusBarController(const GvStatusBarController&) = delete;
  GvStatusBarController& operator=(const GvStatusBarController&) = delete;

  // Sets the window's text to the empty text.
  virtual void Clear();
  virtual void SetText(std::string text);

  // The window written to; not owned. Without one (until the main frame
  // gives its status bar) nothing is written.
  StatusTextWindow* GetWindow() const { return m_Window; }
  void SetWindow(StatusTextWindow* window) { m_Window = window; }

private:
  StatusTextWindow* m_Window = nullptr;
};

} // namespace GvMFCUtilities
} // namespace GvLayerViewer

class QuaskoStatusbarController : public GvLayerViewer::GvMFCUtilities::GvStatusBarController
{
};

class QuaskoStatusbarController2 : public GvLayerViewer::GvMFCUtilities::GvStatusBarController
{
public:
  // Slot for a grid layer's cell signal: shows CellValueText of the cell with
  // the open project's study area (StudyArea).
  void ShowCellValue(int row, int column, const std::string& valueText);
};

// "(" X ", " Y ") = " valueText, with X and Y the world coordinates of the
// centre of the cell at row (counted from the top) and column of the study
// area, each truncated toward zero.
std::string CellValueText(const StudyAreaExtent& extent, int row, int column, const std::string& valueText);
