#include "project/tablefields.h"

#include <cpl_conv.h>
#include <ogr_api.h>
#include <ogr_feature.h>

#include <langinfo.h>
#include <locale.h>

namespace
{
// Classified here rather than by the global locale, which the program may
// have set to anything.
bool IsWhiteSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

bool IsFeatureFieldEmpty(OGRFeature* feature, int field)
{
  if (!feature)
    return true;
  for (const char* text = OGR_F_GetFieldAsString(OGRFeature::ToHandle(feature), field); *text; ++text)
    if (!IsWhiteSpace(*text))
      return false;
  return true;
}

double GetFeatureFieldAsDouble(OGRFeature* feature, int field)
{
  if (!feature)
    return 0.0;
  const OGRFieldDefn* definition = feature->GetFieldDefnRef(field);
  if (definition && definition->GetType() == OFTString)
    return CPLAtofM(OGR_F_GetFieldAsString(OGRFeature::ToHandle(feature), field));
  return OGR_F_GetFieldAsDouble(OGRFeature::ToHandle(feature), field);
}

std::string QuoteIfContains(const std::string& text, const std::string& needle)
{
  if (text.find(needle) == std::string::npos && text.find_first_of("\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (char c : text)
  {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string LocaleDecimalSeparator()
{
  // The program keeps LC_NUMERIC at "C" for its files, so the user's locale
  // is loaded apart from the global one.
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!user)
    return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  std::string separator = radix && *radix ? std::string(radix).substr(0, 32) : std::string(".");
  freelocale(user);
  return separator;
}

std::string LocaleListSeparator()
{
  return LocaleDecimalSeparator() == "," ? ";" : ",";
}
