#include "framework/base/preservedir.h"

#include <climits>
#include <unistd.h>

namespace ArdentaLib
{

CPreserveDir::CPreserveDir()
{
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer))
    m_Folder = buffer;
}

CPreserveDir::~CPreserveDir()
{
  if (!m_Folder.empty() && ::chdir(m_Folder.c_str()) != 0)
  {
    // Nothing sensible is left to do: the folder went away meanwhile.
  }
}

} // namespace ArdentaLib
