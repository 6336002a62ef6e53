#pragma once
// A point source: a set of numbered sample points, each with a location, an
// outlet and a measured emission per substance. Owns its sample points.

#include <string>
#include <vector>

#include "project/node.h"

class QuaskoSamplePoint;

class QuaskoPointSource : public QuaskoNode {
 public:
  explicit QuaskoPointSource(const std::string& name = std::string()) : QuaskoNode(name) {}
  ~QuaskoPointSource() override;

  const std::vector<QuaskoSamplePoint*>& GetSamplePoints() const { return m_SamplePoints; }

  // A new sample point with the number, appended; the document gives its id.
  QuaskoSamplePoint* AddSamplePoint(int number);
  // Takes the first occurrence out of the list without deleting it (the
  // document parks stored points until the next store).
  void DetachSamplePoint(QuaskoSamplePoint* point);

  // The first sample point with that number / whose facility equals the text
  // exactly; null when none.
  QuaskoSamplePoint* FindSamplePoint(int number) const;
  QuaskoSamplePoint* FindSamplePointByName(const std::string& facility) const;

 private:
  std::vector<QuaskoSamplePoint*> m_SamplePoints;
};
