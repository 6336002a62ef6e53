#pragma once
// Loading a shared library of ours through a class that binds its entry
// points, and finding libraries without ever looking in the current folder.

#include <string>

namespace ArdentaLib
{

// The path a library name is loaded from: a path with a root as it is, any
// other name in the program's folder.
std::string LibraryPath(const std::string& name);

// A loaded library. A subclass binds the library's functions in AfterLoad
// (dlsym on the handle) and forgets them in BeforeUnload.
class GvDynamicLibrary
{
public:
  GvDynamicLibrary() = default;
  // Frees a loaded library without calling BeforeUnload.
  virtual ~GvDynamicLibrary();
  // One object per load: a copy would free the library twice.
  GvDynamicLibrary(const GvDynamicLibrary&) = delete;
  GvDynamicLibrary& operator=(const GvDynamicLibrary&) = delete;

  // Releases a library loaded before (BeforeUnload first), checks the name
  // (it must end in ".so", any case), loads it (LibraryPath) and answers
  // AfterLoad. A bad name or a failed load shows an error box and answers
  // false.
  bool LoadDll(const std::string& name, std::string& errorText);
  // True when nothing is loaded; else BeforeUnload, then whether the library
  // was freed.
  bool UnloadDll();

  bool IsLoaded() const { return m_Module != nullptr; }
  void* GetHandle() const { return m_Module; }
  const std::string& GetFileName() const { return m_FileName; }

protected:
  virtual bool AfterLoad(void* module, std::string& errorText) = 0;
  virtual void BeforeUnload() = 0;

private:
  void* m_Module = nullptr;
  std::string m_FileName;
};

} // namespace ArdentaLib
