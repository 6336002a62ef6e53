#include "project/dorvikdoc.h"
#include "project/runreport.h"

#include <cmath>
#include <memory>

#include "algorithms/algorithminputs.h"
#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "modelcore/asciigrid.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/messagereporter.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/factorrasters.h"
#include "project/modeloutput.h"
#include "project/placedemissions.h"
#include "project/pointsource.h"
#include "project/projectopening.h"
#include "project/projectsettings.h"
#include "project/samplepoint.h"
#include "project/substance.h"

namespace
{

constexpr const char* kMajorVersion = "TulmorA";
constexpr int kMinorVersion = 2;

// The grid spread so that its data cells add up to total, each in proportion
// to its value; null, after a message naming the source, when the grid's
// cells add up to 0 while the total is not 0: there is nothing to spread it
// in proportion to.
std::unique_ptr<quasko::Grid<float>> SpreadTotal(const quasko::Grid<float>& grid, double total,
                                                 const QuaskoDiffuseSource& source, const QuaskoSubstance& substance)
{
  const double sum = quasko::SumGrid(grid);
  if (static_cast<float>(total) != 0.0f && (sum == 0.0 || !std::isfinite(sum)))
  {
    ArdentaLib::ShowMessage("'" + source.GetName() + "': the emission of '" + substance.GetSymbol() +
                              "' cannot be spread, the grid it is spread over sums to 0",
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return nullptr;
  }
  return quasko::ScaleGridToTotal(grid, static_cast<float>(total));
}

} // namespace

DorvikDoc::DorvikDoc() = default;

DorvikDoc::~DorvikDoc() = default;

// ---- opening and saving ------------------------------------------------------------

bool DorvikDoc::OnOpenDocument(const std::string& path)
{
  QuaskoProjectOpening opening;
  opening.majorVersion = kMajorVersion;
  opening.minorVersion = kMinorVersion;
  opening.readSettings = [this](const std::string& file, int minorVersion) {
    switch (minorVersion)
    {
    case 2:
      ReadSettingsFileV2(file);
      return true;
    case 1:
      ReadSettingsFileV1(file);
      ::ConvertRegionShapesToOverlayMaps(*this);
      return true;
    default:
      return false;
    }
  };
  // This document never takes rows of the global parameters.
  opening.withGlobalParameters = [](int) { return false; };
  return OpenProjectDocument(*this, path, opening);
}

bool DorvikDoc::OnSaveDocument(const std::string& path)
{
  return SaveProjectDocument(*this, path, [&] { return SettingsWriting(); });
}

// ---- settings files ------------------------------------------------------------------

void DorvikDoc::ReadSettingsFileV2(const std::string& path)
{
  ReadProjectSettings(*this, path, QuaskoSettingsLayout::WithOverlayMaps);
}

void DorvikDoc::ReadSettingsFileV1(const std::string& path)
{
  ReadProjectSettings(*this, path, QuaskoSettingsLayout::WithRegionShapes);
}

bool DorvikDoc::WriteSettingsFile(const std::string& path)
{
  return WriteProjectSettings(*this, path, SettingsWriting());
}

QuaskoSettingsWriting DorvikDoc::SettingsWriting() const
{
  QuaskoSettingsWriting writing;
  writing.majorVersion = kMajorVersion;
  writing.minorVersion = kMinorVersion;
  writing.blankLineAfterRegionMaps = false;
  return writing;
}

// ---- computing ------------------------------------------------------------------------

bool DorvikDoc::ComputeDiffuseSource(QuaskoDiffuseSource* source, QuaskoSubstance* substance)
{
  QuaskoEmissionParameters parameters;
  if (!source || !substance || !source->GetEmissionParameters(substance, parameters))
    return false;
  // A variable link that points nowhere fails the source, as a factor that
  // cannot be read does.
  if (source->GetMissingVariableId() != 0)
    return FailMissingVariable(*source, *substance);
  const QuaskoEmissionFactor factor = parameters.GetFactors();
  QuaskoEEVariable* variable = source->GetVariable();

  // The variable keeps its grid; a factor raster stays with the document's
  // rasters, which a run keeps for all sources that name it.
  std::shared_ptr<const quasko::Grid<float>> gross;
  if (factor.kind == QuaskoEmissionFactor::kRaster)
  {
    QuaskoFactorRasters::Raster raster = GetFactorRasters().Get(factor);
    if (!raster)
      return FailSourceInput(*source, *substance, quasko::FormatFileMessage(factor.path));
    if (!variable)
      gross = std::move(raster);
    else
    {
      const quasko::Grid<float>* grid = variable->GetGrid();
      if (!grid)
        return FailSourceInput(*source, *substance, VariableWithoutGrid(*variable));
      // The raster's total, distributed as raster times variable.
      gross = SpreadTotal(*quasko::MultiplyGrids(*raster, *grid), quasko::SumGrid(*raster), *source, *substance);
    }
  }
  else if (factor.kind == QuaskoEmissionFactor::kNumber && variable)
  {
    // The number is the source's total emission, spread in proportion to
    // the variable's grid.
    const quasko::Grid<float>* grid = variable->GetGrid();
    if (!grid)
      return FailSourceInput(*source, *substance, VariableWithoutGrid(*variable));
    gross = SpreadTotal(*grid, factor.number, *source, *substance);
  }
  if (!gross)
    return false;
  return WriteSourceGrossEmission(*source, *substance, *gross);
}

bool DorvikDoc::ComputePointSource(QuaskoPointSource* source, QuaskoSubstance* substance)
{
  if (!source || !substance)
    return true;
  const int rows = StudyArea.rows;
  const int columns = StudyArea.columns;
  quasko::SparseGrid<float> extent(rows, columns, 0.0f);
  const quasko::GeoGrid area = StudyAreaGeoGrid(extent);
  // Only what is discharged straight into surface water is a gross emission
  // here; the measurement counts as stored, in the substance's unit.
  QuaskoPlacedEmissions placed;
  for (const QuaskoSamplePoint* point : source->GetSamplePoints())
  {
    QuaskoPointEmission emission;
    if (point->GetDischargeType() == 0 && point->GetPointEmission(substance, emission))
      placed.Place(area, *point, emission.GetMeasurement());
  }
  return WriteSourceGrossEmission(*source, *substance, *placed.DenseGrid(rows, columns));
}

bool DorvikDoc::WriteSourceGrossEmission(const QuaskoNode& source, const QuaskoSubstance& substance,
                                         const quasko::Grid<float>& grid)
{
  const std::string folder = NodeOutputFolder(&source, &substance);
  if (!ArdentaLib::DirectoryExists(folder))
    ArdentaLib::MakeDirectory2(folder); // a folder that cannot be made fails the write
  QuaskoModelOutput::WriteFailure failure;
  if (!WriteGrossEmissionGrid(grid, folder, GetRunReport() ? &failure : nullptr))
  {
    if (GetRunReport())
      ReportSourceFailure(source, substance, failure.path, failure.reason, std::string());
    return false;
  }
  // A copy that cannot be written is skipped without a message; a run
  // counts it.
  std::string reason;
  if (writeAsciiCopies && !WriteGrossEmissionGridAscii(grid, folder, &reason) && GetRunReport())
    GetRunReport()->CountAsciiCopiesNotWritten(1);
  return true;
}

bool DorvikDoc::WriteGrossEmissionGrid(const quasko::Grid<float>& grid, const std::string& folder,
                                       QuaskoModelOutput::WriteFailure* failure)
{
  return QuaskoModelOutput::WriteOutputGrid(grid, folder ^ kGrossEmissionFileName, failure);
}

bool DorvikDoc::WriteGrossEmissionGridAscii(const quasko::Grid<float>& grid, const std::string& folder,
                                            std::string* failure)
{
  return quasko::WriteAsciiGrid(grid, folder ^ kGrossEmissionAsciiFileName, StudyArea.xll, StudyArea.yll,
                                StudyArea.cellSize, failure);
}
