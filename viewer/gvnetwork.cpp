/*
 * Keeps attributes by name; reading a missing one inserts it as 0 with empty text.
 */
#include "viewer/gvnetwork.h"

void GvNetwork::GvNetworkElement::SetAttribute(const std::string& name, double number, const std::string& text)
{
  m_Attributes[name] = {number, text};
}

double GvNetwork::GvNetworkElement::GetAttribute(const std::string& name)
{
  return m_Attributes[name].first;
}
