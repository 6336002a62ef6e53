#pragma once
// A point source: a set of numbered sample points, each with a location, an
// outlet and a measured emission per substance. Owns its sample points.

#include <memory>
#include <string>
#include <vector>

#include "project/node.h"
#include "project/pointerview.h"

class QuaskoSamplePoint;

class QuaskoPointSource : public QuaskoNode
{
public:
  explicit QuaskoPointSource(const std::string& name = std::string());
  ~QuaskoPointSource() override;

  using SamplePointList = QuaskoPointerView<QuaskoSamplePoint>;

  // The sample points in order; the source keeps them.
  SamplePointList GetSamplePoints() const { return SamplePointList(m_SamplePoints); }

  // A new sample point with the number, appended; the document gives its id.
  QuaskoSamplePoint* AddSamplePoint(int number);
  // Takes the point out of the list without deleting it and hands it to the
  // caller (the document parks stored points until the next store); null
  // when the point is not in the list.
  std::unique_ptr<QuaskoSamplePoint> DetachSamplePoint(QuaskoSamplePoint* point);

  // The first sample point with that number / whose facility equals the text
  // exactly; null when none.
  QuaskoSamplePoint* FindSamplePoint(int number) const;
  QuaskoSamplePoint* FindSamplePointByName(const std::string& facility) const;

private:
  std::vector<std::unique_ptr<QuaskoSamplePoint>> m_SamplePoints;
};
