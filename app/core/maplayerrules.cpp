#include "app/core/maplayerrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/core/modelgridreaders.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"
#include "viewer/legenddataanalyser.h"
#include "viewer/legenddataprovider.h"

namespace
{
constexpr int kDefaultClassCount = 7;

// The decimals of the class labels: two, or as many as show two digits of
// the step from one class to the next, so that classes of small values
// (an emission of a few grams per cell in kilograms) are not all labelled
// "0.00 ... 0.00".
int DecimalsOfClassStep(double step)
{
  constexpr int kLeast = 2;
  constexpr int kMost = 15;
  if (!(step > 0) || !std::isfinite(step))
    return kLeast;
  const int decimals = 1 - static_cast<int>(std::floor(std::log10(step)));
  return std::clamp(decimals, kLeast, kMost);
}

// Whether every limit reads otherwise than the next one with the decimals
// of the labels.
bool LimitsTellApart(const std::vector<double>& limits, int decimals)
{
  for (std::size_t i = 1; i < limits.size(); ++i)
    if (ArdentaLib::FormatFixed(limits[i - 1], decimals) == ArdentaLib::FormatFixed(limits[i], decimals))
      return false;
  return true;
}
} // namespace

std::string GridLayerLegendFileName(const std::string& legendBaseName, bool summedResult)
{
  return LegendNameComponent(legendBaseName) + (summedResult ? " - Total" : "") + ".txt";
}

std::string ReplaceLegendSuffix(const std::string& fileName, const std::string& previousSuffix,
                                const std::string& newSuffix)
{
  const std::string previous = LegendNameComponent(previousSuffix);
  const std::size_t at = previous.empty() ? std::string::npos : fileName.rfind(previous);
  const std::string head = at == std::string::npos ? fileName : fileName.substr(0, at);
  return LegendNameComponent(head + LegendNameComponent(newSuffix) + ".txt");
}

bool IsSummedResultReader(const GvDataReaderGrid* reader)
{
  return dynamic_cast<const DataReaderFromQuaskoGridFolderList<float>*>(reader) != nullptr;
}

bool CreateDefaultLegend(GvGridLayer& layer)
{
  const GvGridBase* grid = layer.GetGrid();
  if (!grid)
    return false;
  // Classes of equal steps need the ends of the data alone: one pass over
  // the cells finds them, where a sample of the data would read every cell
  // twice more for values that go unused.
  std::vector<double> ends;
  GvCellLocation lowest, highest;
  GvGridDataProvider(*grid).FindExtremes(lowest, highest, ends);
  if (!(ends[0] <= ends[1]))
    return false; // no data value
  const GvValuesDataProvider range(ends);
  GvLegendDataAnalyser analyser(range);
  const double lo = ends[0];
  const double hi = ends[1];
  // Seven classes, or fewer when their labels would not tell them apart: a
  // grid of one value gets one class, not seven that all read
  // "60.00 ... 60.00".
  int decimals = 0;
  for (int count = kDefaultClassCount;; --count)
  {
    analyser.SetClassCount(count);
    if (analyser.ComputeClasses(GvLegendDataAnalyser::LINEAR, lo, hi) != GvLegendDataAnalyser::COMPUTED)
      return false;
    decimals = DecimalsOfClassStep((hi - lo) / count);
    if (count == 1 || LimitsTellApart(analyser.GetLimits(), decimals))
      break;
  }
  std::vector<double> upper, lower;
  const int classes = analyser.GetClassBounds(upper, lower);
  GvMapLegend& legend = layer.GetLegend();
  legend.SetNClasses(classes);
  legend.SetStateMinValueUp(true);
  legend.SetStatePaletteColor1Up(true);
  for (int i = 0; i < classes; ++i)
    legend.SetInterval(i, lower[i], upper[i]);
  legend.SetDecimals(decimals);
  legend.Write();
  legend.HasChanged();
  return true;
}

bool ReadSummedResultAgain(GvGridLayer& layer)
{
  GvGridBase* grid = layer.GetGrid();
  GvDataReaderGrid* reader = layer.GetReader();
  if (!grid || !IsSummedResultReader(reader))
    return false;
  // The reader places the grid by the study area; the layer keeps the place
  // it was attached in.
  const double xll = grid->m_Xll;
  const double yll = grid->m_Yll;
  const double cellSize = grid->m_CellSize;
  const int worldRows = grid->m_WorldRows;
  const bool read = reader->ReadData(*grid, 0);
  grid->m_Xll = xll;
  grid->m_Yll = yll;
  grid->m_CellSize = cellSize;
  grid->m_WorldRows = worldRows;
  if (read && !ArdentaLib::FileExists(GvMapLegend::GetLegendsDir() ^ layer.GetProperty("legendfilename")))
    CreateDefaultLegend(layer);
  // The cell under the mouse is told again with its new value.
  layer.ResetCursorCell();
  grid->EmitChanged();
  return read;
}

void ShowLayerCreationError(const std::string& source, const std::string& mapName)
{
  ArdentaLib::ShowMessage("Layer creation error in  " + source + ":\n" + mapName, ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK);
}

GvGridLayer* NewGridLayer(const std::string& legendFileName, const std::string& mapName,
                          std::unique_ptr<GvDataReaderGrid> reader, std::unique_ptr<GvGridLayerDrawer> drawer)
{
  auto* layer = new GvGridLayer;
  try
  {
    const bool legendExisted = ArdentaLib::FileExists(GvMapLegend::GetLegendsDir() ^ legendFileName);
    layer->SetProperty("visible", "true");
    layer->SetProperty("editable", "false");
    layer->SetEditTool(GvGridLayer::TOOL_NONE);
    // A legend file that does not exist is not read, which would write the
    // default legend there only for the legend of the data to replace it:
    // the file is written once, when the data gave the legend.
    layer->SetProperty("legendfilename", legendExisted ? legendFileName : std::string());
    layer->SetProperty("mapname", mapName);
    if (drawer)
      layer->SetDrawer(std::move(drawer));
    layer->SetReader(std::move(reader));
    if (!layer->Attach())
    {
      layer->Release();
      ShowLayerCreationError("LayerWindowUtil", mapName);
      return nullptr;
    }
    if (!legendExisted)
    {
      layer->SetProperty("legendfilename", legendFileName);
      layer->GetLegend().SetFileName(legendFileName);
      // A grid without data keeps the default legend, without a file: the
      // next map of that name takes its first legend from the data it
      // shows, not the default range 0 to 1.
      CreateDefaultLegend(*layer);
    }
    return layer;
  }
  catch (const ArdentaLib::CancelledException&)
  {
    // The user gave up looking for the legends folder: no layer, and no
    // error to report.
    layer->Release();
    return nullptr;
  }
}
