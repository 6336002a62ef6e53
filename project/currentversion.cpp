/*
 * Turns a version's parent chain into a parameterised SQL condition.
 */
#include "project/currentversion.h"

#include "platform/odbc.h"
#include "project/version.h"

QuaskoCurrentVersion::QuaskoCurrentVersion(QuaskoVersion* version, const odbc::Connection& connection)
    : m_Version(version)
{
  if (!version)
    return;
  m_Id = version->GetId();
  const std::string comparison = connection.QuoteIdentifier("VERSION") + " = ?";
  // Version 7 under 3 gives two comparisons joined by OR, with 7 then 3 bound.
  for (QuaskoVersion* v = version; v; v = v->GetParent())
  {
    m_Filter.text += (v == version ? "" : " OR ") + comparison;
    m_Filter.params.emplace_back(int32_t(v->GetId()));
  }
}
