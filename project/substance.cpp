/*
 * Constructs a substance blank or from its texts, the long name trimmed through SetLongName.
 */
#include "project/substance.h"

QuaskoSubstance::QuaskoSubstance() = default;

QuaskoSubstance::QuaskoSubstance(const std::string& symbol, const std::string& longName, const std::string& casNumber)
    : QuaskoDBObject(symbol),
      m_CasNumber(casNumber)
{
  SetLongName(longName);
}
