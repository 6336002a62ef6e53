#include "project/emissionfactor.h"

std::string TaggedValueText(const QuaskoEmissionFactor& factor) {
  return factor.kind == QuaskoEmissionFactor::kRaster ? factor.path : std::string();
}
