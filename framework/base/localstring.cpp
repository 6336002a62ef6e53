/*
 * Converts once, on construction, and keeps a null input distinct from an empty one.
 */
#include "framework/base/localstring.h"

#include "platform/textencoding.h"

namespace ArdentaLib
{

GvLocalString::GvLocalString(const XMLCh* wide)
{
  if (!wide)
    return;
  m_Null = false;
  m_Text = Utf16ToUtf8(wide);
}

} // namespace ArdentaLib
