// The water-model document's two compute operations: one model run for one
// diffuse or point source and one substance, written into the source's
// output folder.

#include <exception>
#include <memory>

#include "algorithms/algorithminputs.h"
#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridoperations.h"
#include "modelcore/messagereporter.h"
#include "modelcore/modelrun.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/factorrasters.h"
#include "project/placedemissions.h"
#include "project/pointsource.h"
#include "project/modeloutput.h"
#include "project/quaskodoc.h"
#include "project/runreport.h"
#include "project/samplepoint.h"
#include "project/substance.h"

namespace
{

// The record points at a gross emission only while a run uses it: the grid
// is freed when the computation ends.
class GrossEmissionInRecord
{
public:
  GrossEmissionInRecord(quasko::ModelInput<int, float>& record, const quasko::Grid<float>& grid) : m_Record(record)
  {
    m_Record.grossEmission = &grid;
  }
  ~GrossEmissionInRecord() { m_Record.grossEmission = nullptr; }
  GrossEmissionInRecord(const GrossEmissionInRecord&) = delete;
  GrossEmissionInRecord& operator=(const GrossEmissionInRecord&) = delete;

private:
  quasko::ModelInput<int, float>& m_Record;
};

// The handler's grids of a run are written once, then let go: the next run
// needs as much memory again.
class KeptGridsReleased
{
public:
  explicit KeptGridsReleased(QuaskoModelOutputHandler& handler) : m_Handler(handler) {}
  ~KeptGridsReleased() { m_Handler.ReleaseKeptGrids(); }
  KeptGridsReleased(const KeptGridsReleased&) = delete;
  KeptGridsReleased& operator=(const KeptGridsReleased&) = delete;

private:
  QuaskoModelOutputHandler& m_Handler;
};

float Percentage(double percent)
{
  return static_cast<float>(percent / 100.0);
}

// The model's failures are reported with a fixed text per class; false when
// the run failed.
bool RunModelReportingFailures(QuaskoDoc& document, const QuaskoNode& source, const QuaskoSubstance& substance,
                               QuaskoModelOutputHandler& handler)
{
  try
  {
    quasko::RunModel(document.GetModelInput(), handler);
    return true;
  }
  catch (const std::exception&)
  {
    const std::string reason = ComputeFailureReason();
    document.ReportSourceFailure(source, substance, std::string(), reason, reason);
    return false;
  }
}

} // namespace

bool QuaskoDoc::ComputeDiffuseSource(QuaskoDiffuseSource* source, QuaskoSubstance* substance)
{
  QuaskoEmissionParameters parameters;
  if (!source || !substance || !source->GetEmissionParameters(substance, parameters))
    return false;
  const QuaskoEmissionFactor factor = parameters.GetFactors();
  if (factor.kind == QuaskoEmissionFactor::kNumber && factor.number == 0.0)
    return false;
  if (factor.kind != QuaskoEmissionFactor::kNumber && factor.path.empty())
    return false;
  // A variable link that points nowhere fails the source, as a factor that
  // cannot be read does: without the variable it would compute nothing, or
  // the factor alone.
  if (source->GetMissingVariableId() != 0)
    return FailMissingVariable(*source, *substance);

  // The gross emission: the factor raster itself, the raster times the
  // variable's grid, or the variable's grid times the number. The variable
  // keeps its grid; a shared factor raster stays with the document's
  // rasters.
  QuaskoEEVariable* variable = source->GetVariable();
  std::shared_ptr<const quasko::Grid<float>> emission;
  if (factor.kind == QuaskoEmissionFactor::kRaster)
  {
    // A factor that cannot be read is a failure of the source, not a source
    // with nothing to compute.
    QuaskoFactorRasters::Raster raster = GetFactorRasters().Get(factor);
    if (!raster)
      return FailSourceInput(*source, *substance, quasko::FormatFileMessage(factor.path));
    if (!variable)
      emission = std::move(raster);
    else
    {
      const quasko::Grid<float>* grid = variable->GetGrid();
      if (!grid)
        return FailSourceInput(*source, *substance, VariableWithoutGrid(*variable));
      emission = quasko::MultiplyGrids(*raster, *grid);
    }
  }
  else if (factor.kind == QuaskoEmissionFactor::kNumber && variable)
  {
    const quasko::Grid<float>* grid = variable->GetGrid();
    if (!grid)
      return FailSourceInput(*source, *substance, VariableWithoutGrid(*variable));
    emission = quasko::ScaleGrid(*grid, static_cast<float>(factor.number));
  }
  if (!emission)
    return false;

  QuaskoModelOutputHandler& handler = GetOutputHandler();
  const KeptGridsReleased released(handler);
  handler.SetGridType(emission->Kind());

  quasko::ModelInput<int, float>& record = GetModelInput();
  record.sourceName = source->GetName();
  record.substanceName = substance->GetLongName();
  record.waterShare = Percentage(source->GetShare(QuaskoDiffuseSource::kShareWater));
  record.surfaceShare = Percentage(source->GetShare(QuaskoDiffuseSource::kShareSurface));
  record.drainShare = Percentage(source->GetShare(QuaskoDiffuseSource::kShareDrain));
  record.rainProportion = Percentage(source->GetProportionRain());
  record.iwwtShare =
    static_cast<float>((1.0 - source->GetProportionRain() / 100.0) * (source->GetProportionIWWT() / 100.0));
  record.iwwtEfficiency = Percentage(parameters.GetEfficiencyIWWT());
  record.rainSensitivity = Percentage(parameters.GetRainSensitivity());
  {
    const GrossEmissionInRecord inRecord(record, *emission);
    if (!RunModelReportingFailures(*this, *source, *substance, handler))
      return false;
  }
  return WriteSourceOutputs(*source, *substance, *emission);
}

bool QuaskoDoc::ComputePointSource(QuaskoPointSource* source, QuaskoSubstance* substance)
{
  if (!source || !substance)
    return true;
  quasko::ModelInput<int, float>& record = GetModelInput();
  record.sourceName = source->GetName();
  record.substanceName = substance->GetLongName();
  record.rainProportion = 0.0f;
  record.iwwtShare = 0.0f;
  record.iwwtEfficiency = 0.0f;
  record.rainSensitivity = 1.0f;

  // Discharge type 0 bypasses the model (grid A); type 1 is the drain
  // emission the model routes (grid B). Other types count nowhere.
  const int rows = StudyArea.rows;
  const int columns = StudyArea.columns;
  quasko::SparseGrid<float> extent(rows, columns, 0.0f);
  const quasko::GeoGrid area = StudyAreaGeoGrid(extent);
  QuaskoPlacedEmissions placed[2];
  bool placedAny = false;
  for (const QuaskoSamplePoint* point : source->GetSamplePoints())
  {
    QuaskoPointEmission emission;
    const int type = point->GetDischargeType();
    if ((type == 0 || type == 1) && point->GetPointEmission(substance, emission) &&
        placed[type].Place(area, *point, emission.GetMeasurement()))
      placedAny = true;
  }
  if (!placedAny)
    return true;
  const std::unique_ptr<quasko::Grid<float>> bypass = placed[0].SparseGrid(rows, columns);
  const std::unique_ptr<quasko::Grid<float>> drain = placed[1].SparseGrid(rows, columns);

  QuaskoModelOutputHandler& handler = GetOutputHandler();
  const KeptGridsReleased released(handler);
  handler.SetGridType(drain->Kind());
  record.waterShare = 0.0f;
  record.surfaceShare = 0.0f;
  record.drainShare = 1.0f;
  {
    const GrossEmissionInRecord inRecord(record, *drain);
    if (!RunModelReportingFailures(*this, *source, *substance, handler))
      return false;
  }

  // The bypassing emissions join the gross emission, with what leaks from
  // the private drains on top, and the kept outputs they reach: the leakage
  // goes to the private-drain leakage, and the private drain and the gross
  // emission to water get the same as the gross emission, so the balance
  // holds.
  const float loss = record.privateDrainLoss;
  if (loss > 0.0f)
    quasko::AddGridTo(*quasko::ScaleGrid(*bypass, static_cast<float>(1.0 + loss)), *drain);
  else
    quasko::AddGridTo(*bypass, *drain);
  handler.AddToKeptGrids(*bypass, loss);
  return WriteSourceOutputs(*source, *substance, *drain);
}

bool QuaskoDoc::WriteSourceOutputs(const QuaskoNode& source, const QuaskoSubstance& substance,
                                   const quasko::Grid<float>& grossEmission)
{
  const std::string folder = NodeOutputFolder(&source, &substance);
  if (!ArdentaLib::DirectoryExists(folder))
    ArdentaLib::MakeDirectory2(folder); // a folder that cannot be made fails the first write
  QuaskoModelOutput::WriteFailure failure;
  if (!QuaskoModelOutput::WriteOutputGrids(GetOutputHandler(), grossEmission, folder,
                                           GetRunReport() ? &failure : nullptr))
  {
    if (GetRunReport())
      ReportSourceFailure(source, substance, failure.path, failure.reason, std::string());
    return false;
  }
  if (writeAsciiCopies)
  {
    const int notWritten = WriteOutputGridsAscii(folder, grossEmission);
    if (GetRunReport())
      GetRunReport()->CountAsciiCopiesNotWritten(notWritten);
  }
  return true;
}
