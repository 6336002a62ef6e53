/*
 * Turns a/b\c into a_b_c, working on its own copy.
 */
#include "app/core/shellutilities.h"

#include <algorithm>

std::string ProposedFileName(std::string name)
{
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  return name;
}
