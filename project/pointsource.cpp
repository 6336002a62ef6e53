/*
 * Keeps a source's sample points in a vector of owning pointers and hands out raw pointers, which
 * stay valid while the vector grows because only the owners move.
 */
#include "project/pointsource.h"

#include "project/samplepoint.h"

QuaskoPointSource::QuaskoPointSource(const std::string& name) : QuaskoNode(name) {}

// Defined here, where the sample point type is complete, because destroying the owning pointers
// needs it.
QuaskoPointSource::~QuaskoPointSource() = default;

QuaskoSamplePoint* QuaskoPointSource::AddSamplePoint(int number)
{
  m_SamplePoints.push_back(std::make_unique<QuaskoSamplePoint>(this, number));
  return m_SamplePoints.back().get();
}

std::unique_ptr<QuaskoSamplePoint> QuaskoPointSource::DetachSamplePoint(QuaskoSamplePoint* point)
{
  return DetachOwned(m_SamplePoints, point);
}

QuaskoSamplePoint* QuaskoPointSource::FindSamplePoint(int number) const
{
  for (QuaskoSamplePoint* point : GetSamplePoints())
    if (point->GetNumber() == number)
      return point;
  return nullptr;
}

QuaskoSamplePoint* QuaskoPointSource::FindSamplePointByName(const std::string& facility) const
{
  for (QuaskoSamplePoint* point : GetSamplePoints())
    if (point->GetFacility() == facility)
      return point;
  return nullptr;
}
