#pragma once
// A model run's progress that nobody watches, for benchmarks that run the
// model over a whole project.

#include <string>

#include "project/modelruncontroller.h"

namespace bench
{

class NoProgress : public QuaskoModelRunProgress
{
public:
  void SetSubstanceText(const std::string&) override {}
  void SetNodeText(const std::string&) override {}
  void SetPosition(int) override {}
  void Finished() override {}
};

} // namespace bench
