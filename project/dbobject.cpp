/*
 * Leaves trimming to the platform's Trim, giving names one rule.
 */
#include "project/dbobject.h"

#include "platform/texttrim.h"

std::string TrimName(const std::string& text)
{
  return ArdentaLib::Trim(text);
}
