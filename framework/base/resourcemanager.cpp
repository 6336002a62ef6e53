// Loki's threading header needs -fpermissive with current compilers; this is
// the only file of the library that includes Loki (see CMakeLists.txt).
#define LOKI_CLASS_LEVEL_THREADING
#include <loki/Singleton.h>

#include "framework/base/resourcemanager.h"

#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"

namespace
{
// The limit counts bytes, so a text with characters beyond ASCII is cut to fewer than 511
// characters.
constexpr size_t kMaxStringBytes = 511;

// The first at most max bytes of text, not splitting a UTF-8 character.
std::string CutOnCharacter(const char* text, size_t max)
{
  std::string result(text);
  if (result.size() <= max)
    return result;
  // result[end] is the first byte to be cut off. While it is a continuation byte (top bits 10),
  // the cut lies inside a character, so it moves back to that character's lead byte, which is then
  // dropped too. With max 511 and a two-byte character at 510 and 511, end becomes 510.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(result[end]) & 0xC0) == 0x80)
    --end;
  result.resize(end);
  return result;
}

// An empty folder stays empty, since a lone '/' would turn it into the root folder.
std::string WithSlash(std::string folder)
{
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  return folder;
}

std::string ProgramFileName()
{
  const std::string caption = ArdentaLib::ApplicationCaption();
  const size_t slash = caption.rfind('/');
  return slash == std::string::npos ? caption : caption.substr(slash + 1);
}
} // namespace

GvResourceManager::GvResourceManager()
    : m_BaseName(ProgramFileName()),
      m_DefaultModule(ArdentaLib::GetResourceHandle()),
      m_SearchFolder(WithSlash(ArdentaLib::StdAppExecutableDir()))
{
}

void GvResourceManager::SetSearchFolder(const std::string& folder)
{
  m_SearchFolder = WithSlash(folder);
}

bool GvResourceManager::SetLanguage(const std::string& language)
{
  const std::string fileName = m_BaseName + language + ".so";
  // The name must stay one file of the search folder.
  const std::string path = m_SearchFolder + fileName;
  if (!ArdentaLib::IsSafePathComponent(fileName) || !ArdentaLib::FileExists(path))
    return ArdentaLib::Error("Resource dll not found! Please reinstall.", std::string(), std::string(),
                             ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);

  std::string error;
  const ArdentaLib::ResourceModule* module = ArdentaLib::ResourceModule::Load(path, error);
  if (!module)
    return ArdentaLib::Error(error, path, std::string(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);
  // The current resource module is not switched here: an open bracket goes on with the old one
  // until the next SetHandle. The replaced module is not freed, so texts taken from it stay valid.
  m_LanguageModule = module;
  return true;
}

void GvResourceManager::SetHandle()
{
  if (m_LanguageModule)
    ArdentaLib::SetResourceHandle(m_LanguageModule);
  ++m_Nesting;
}

void GvResourceManager::RestoreHandle()
{
  // Tests the count before lowering it: with two brackets open the inner end sees 2 and changes
  // nothing, the outer sees 1 and restores the default. An unpaired call would take the count
  // below zero, and the next outermost end would then miss 1.
  if (m_Nesting-- == 1)
    ArdentaLib::SetResourceHandle(m_DefaultModule);
}

std::string GvResourceManager::GetString(unsigned id) const
{
  const char* text = m_LanguageModule ? m_LanguageModule->FindString(id) : nullptr;
  return text ? CutOnCharacter(text, kMaxStringBytes) : std::string();
}

const ArdentaCursorResource* GvResourceManager::GetCursor(unsigned short id) const
{
  return m_LanguageModule ? m_LanguageModule->FindCursor(id) : nullptr;
}

GvResourceManager& GvResourceManagerSingleton::Instance()
{
  using Holder =
    Loki::SingletonHolder<GvResourceManager, Loki::CreateUsingNew, Loki::DefaultLifetime, Loki::ClassLevelLockable>;
  return Holder::Instance();
}

std::string LayerViewerText(unsigned id)
{
  return GvResourceManagerSingleton::Instance().GetString(id);
}
