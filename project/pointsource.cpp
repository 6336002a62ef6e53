#include "project/pointsource.h"

#include <algorithm>

#include "project/samplepoint.h"

QuaskoPointSource::~QuaskoPointSource() {
  for (QuaskoSamplePoint* point : m_SamplePoints) delete point;
}

QuaskoSamplePoint* QuaskoPointSource::AddSamplePoint(int number) {
  auto* point = new QuaskoSamplePoint(this, number);
  m_SamplePoints.push_back(point);
  return point;
}

void QuaskoPointSource::DetachSamplePoint(QuaskoSamplePoint* point) {
  auto it = std::find(m_SamplePoints.begin(), m_SamplePoints.end(), point);
  if (it != m_SamplePoints.end()) m_SamplePoints.erase(it);
}

QuaskoSamplePoint* QuaskoPointSource::FindSamplePoint(int number) const {
  for (QuaskoSamplePoint* point : m_SamplePoints)
    if (point->GetNumber() == number) return point;
  return nullptr;
}

QuaskoSamplePoint* QuaskoPointSource::FindSamplePointByName(const std::string& facility) const {
  for (QuaskoSamplePoint* point : m_SamplePoints)
    if (point->GetFacility() == facility) return point;
  return nullptr;
}
