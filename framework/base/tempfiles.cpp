/*
 * Keeps a list of paths, either handed in or freshly created here, and removes those files in the
 * destructor.
 */
#include "framework/base/tempfiles.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ArdentaLib
{

CTempFiles::~CTempFiles()
{
  for (const std::string& path : m_Files)
    std::remove(path.c_str());
}

void CTempFiles::Add(const std::string& path)
{
  m_Files.push_back(path);
}

std::string CTempFiles::GetTempFileNameA()
{
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp");
  if (path.back() != '/')
    path += '/';
  path += "geoXXXXXX";
  // mkstemp replaces the six X's in place and creates the file, so path holds the real name
  // afterwards.
  const int fd = ::mkstemp(&path[0]);
  if (fd < 0)
    return std::string();
  ::close(fd);
  m_Files.push_back(path);
  return path;
}

} // namespace ArdentaLib
