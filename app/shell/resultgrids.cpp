/*
 * Fits the top-ten grid's first four columns and fixes its bar column; sizes the summary's
 * headings automatically.
 */
#include "app/shell/resultgrids.h"

void QuaskoTop10Grid::OnSetup()
{
  BeginBatch();
  for (int column = 0; column < 4 && column < GetNumberCols(); ++column)
    AutoSizeColumn(column, false);
  if (GetNumberCols() > 4)
    SetColSize(4, kBarColumnWidth);
  EndBatch();
}

void QuaskoSummaryGrid::OnSetup()
{
  QuaskoUGCtrl::OnSetup();
  SetColLabelSize(wxGRID_AUTOSIZE);
}
