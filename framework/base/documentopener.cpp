/*
 * Keeps one opener for the process behind a mutex. Opening copies it under the lock and calls the
 * copy after release, so an opener may itself call SetDocumentOpener without a deadlock.
 */
#include "framework/base/documentopener.h"

#include <mutex>

namespace ArdentaLib
{

namespace
{
std::mutex& OpenerLock()
{
  static std::mutex lock;
  return lock;
}

DocumentOpener& Opener()
{
  static DocumentOpener opener;
  return opener;
}
} // namespace

DocumentOpener SetDocumentOpener(DocumentOpener opener)
{
  std::lock_guard<std::mutex> lock(OpenerLock());
  std::swap(Opener(), opener);
  return opener;
}

bool OpenDocumentOnDesktop(const std::string& path)
{
  DocumentOpener opener;
  {
    std::lock_guard<std::mutex> lock(OpenerLock());
    opener = Opener();
  }
  return opener && opener(path);
}

} // namespace ArdentaLib
