#pragma once
// Xerces-C text (UTF-16) converted to the 8-bit text of our messages (UTF-8).

#include <xercesc/util/XercesDefs.hpp>

#include <string>

namespace ArdentaLib
{

class GvLocalString
{
public:
  // A null input gives a null local form. Xerces-C must be initialised.
  explicit GvLocalString(const XMLCh* wide);
  virtual ~GvLocalString() = default;

  // The converted characters; null when the input was null. Valid as long as
  // the object lives.
  const char* GetLocalForm() const { return m_Null ? nullptr : m_Text.c_str(); }
  // The converted characters; empty for a null input.
  std::string GetLocalFormAsStlString() const { return m_Text; }

private:
  std::string m_Text;
  bool m_Null = true;
};

} // namespace ArdentaLib
