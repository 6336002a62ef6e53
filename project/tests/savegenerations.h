#pragma once
// Marks every per-substance record of a project's sources with one number
// (a diffuse source's rain sensitivity, a sample point's measurement), so
// that a test can tell after a failed or interrupted save whether the
// database holds one whole save or parts of two.

#include <map>
#include <string>

#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"

// Sets every record to generation and marks it changed, and adds
// newSamplePoints sample points to the first point source, each with a
// record of that generation per substance (rows the database must grow
// for). Answers how many records carry the generation.
inline int StampGeneration(QuaskoBaseDoc& doc, int generation, int newSamplePoints = 0)
{
  int changed = 0;
  for (QuaskoDiffuseSource* source : DiffuseSourcesBelow(doc.GetRootSector()))
    for (const auto& entry : source->GetAllEmissionParameters())
    {
      QuaskoEmissionParameters record = entry.second;
      record.SetRainSensitivity(generation);
      source->SetEmissionParameters(record, entry.first);
      ++changed;
    }
  const std::vector<QuaskoPointSource*> points = PointSourcesBelow(doc.GetRootSector());
  for (QuaskoPointSource* source : points)
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      for (const auto& entry : point->GetEmissions())
      {
        QuaskoPointEmission record = entry.second;
        record.SetMeasurement(generation);
        record.SetModified(true);
        point->SetPointEmission(record, entry.first);
        ++changed;
      }
  for (int i = 0; i < newSamplePoints && !points.empty(); ++i)
  {
    QuaskoSamplePoint* point = doc.AddSamplePoint(100000 + generation * 1000 + i, points.front());
    point->SetFacility("facility of save " + std::to_string(generation) + std::string(200, '.'));
    for (QuaskoSubstanceGroup* group : doc.GetSubstances().GetGroups())
      for (QuaskoSubstance* substance : group->GetSubstances())
      {
        QuaskoPointEmission record;
        record.SetMeasurement(generation);
        point->SetPointEmission(record, substance);
        ++changed;
      }
  }
  doc.SetModifiedFlag(true);
  return changed;
}

// How many records carry each number.
inline std::map<int, int> GenerationsOf(QuaskoBaseDoc& doc)
{
  std::map<int, int> counts;
  for (QuaskoDiffuseSource* source : DiffuseSourcesBelow(doc.GetRootSector()))
    for (const auto& entry : source->GetAllEmissionParameters())
      ++counts[static_cast<int>(entry.second.GetRainSensitivity())];
  for (QuaskoPointSource* source : PointSourcesBelow(doc.GetRootSector()))
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      for (const auto& entry : point->GetEmissions())
        ++counts[static_cast<int>(entry.second.GetMeasurement())];
  return counts;
}
