#include "app/core/statusbarcontroller.h"

#include "algorithms/studyarea.h"
#include "framework/base/cnumbers.h"

#include <cmath>
#include <cstdint>

namespace GvLayerViewer
{
namespace GvMFCUtilities
{

void GvStatusBarController::Clear()
{
  if (m_Window)
    m_Window->SetWindowText(std::string());
}

void GvStatusBarController::SetText(std::string text)
{
  if (m_Window)
    m_Window->SetWindowText(text);
}

} // namespace GvMFCUtilities
} // namespace GvLayerViewer

void QuaskoStatusbarController2::ShowCellValue(int row, int column, const std::string& valueText)
{
  SetText(CellValueText(StudyArea, row, column, valueText));
}

namespace
{
// The coordinate truncated toward zero, in base 10. Beyond the range of a
// 64-bit integer (never a real map) the whole number is written without a
// conversion, in the "C" locale.
std::string TruncatedCoordinate(double value)
{
  const double whole = std::trunc(value);
  if (std::fabs(whole) < 9.2e18)
    return std::to_string(static_cast<int64_t>(whole));
  return ArdentaLib::FormatFixed(whole, 0);
}
} // namespace

std::string CellValueText(const StudyAreaExtent& extent, int row, int column, const std::string& valueText)
{
  const double x = (column + 0.5) * extent.cellSize + extent.xll;
  const double y = (extent.rows - row - 0.5) * extent.cellSize + extent.yll;
  return "(" + TruncatedCoordinate(x) + ", " + TruncatedCoordinate(y) + ") = " + valueText;
}
