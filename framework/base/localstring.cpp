#include "framework/base/localstring.h"

#include <xercesc/util/TransService.hpp>

namespace ArdentaLib
{

GvLocalString::GvLocalString(const XMLCh* wide)
{
  if (!wide)
    return;
  m_Null = false;
  const xercesc::TranscodeToStr utf8(wide, "UTF-8");
  m_Text.assign(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

} // namespace ArdentaLib
