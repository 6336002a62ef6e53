/*
 * Registers the line-based spread of zone values and gathers its inputs. Zones and their values
 * are read first, each value is then stored in its zone, and quasko::DasLine works from those
 * zones on the study area's grid.
 */
#include "algorithms/daslinealgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/linedistribution.h"
#include "modelcore/grid.h"
#include "modelcore/gridarithmetic.h"

using namespace DasymetricParameter;
using namespace VectorParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoDasLineAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoDasLineAlgorithm>(); });
}

QuaskoDasLineAlgorithm::QuaskoDasLineAlgorithm()
{
  AddParameters({kLinePath, kZonePath, kVariablePath}, {kLayerName, kZoneIdField, kZoneValueField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoDasLineAlgorithm::Compute()
{
  quasko::ZoneMap zoneMap;
  quasko::ZoneList zones;
  std::vector<float> zoneValues;
  // The two lists run in parallel: the loop below takes zoneValues[i] as the value of zones[i].
  if (!ReadZonesWithValues(*this, zoneMap, zones, zoneValues))
    return nullptr;
  // The kernel reads each zone's value from the zone itself.
  for (std::size_t i = 0; i < zones.size(); ++i)
    zones[i]->value = zoneValues[i];

  // Held in a local so that the grid outlives the DasLine call, which works on the geo grid made
  // from it.
  const std::unique_ptr<quasko::Grid<float>> studyArea = NewStudyAreaGrid();
  return quasko::DasLine(StudyAreaGeoGrid(*studyArea), GetPathParameter(kLinePath), GetStringParameter(kLayerName),
                         zones);
}
