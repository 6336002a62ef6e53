#pragma once
// The layer viewer's language resources: GvResourceManager finds and loads
// its language library (base name + language + ".so", e.g. "lvresEN.so"),
// hands out its texts and cursors by number, and makes it the current
// resource module for the length of a bracket. Brackets nest; only the
// outermost end puts the previous module back.
//
// The library is looked for in the program's own folder only: loading runs
// code of the file, so the current folder (which a user or a project can
// choose) is never searched.

#include "framework/base/resourcemodule.h"

#include <string>

class GvResourceManager
{
public:
  // Base name: the program's name; no language module; the default module
  // is the current resource module at this moment.
  GvResourceManager();

  void SetBaseName(const std::string& name) { m_BaseName = name; }
  const std::string& GetBaseName() const { return m_BaseName; }

  // Loads base name + language + ".so" from the search folder. True when a
  // library was loaded; it then replaces the language module. When no such
  // file exists the user sees "Resource dll not found! Please reinstall.";
  // when the file cannot be loaded, the loader's error. In both cases the
  // answer is false and the previous language module stays.
  bool SetLanguage(const std::string& language);

  // Makes the language module (when one is loaded) the current resource
  // module; counts the bracket in any case.
  void SetHandle();
  // Ends a bracket; the outermost end makes the default module current
  // again. Calls must pair with SetHandle.
  void RestoreHandle();
  // The module that the outermost RestoreHandle puts back.
  void SetDefaultModule(ArdentaLib::ResourceHandle module) { m_DefaultModule = module; }

  // The text with that number from the language module, cut to at most 511
  // bytes (on a character boundary); empty when missing or no library is
  // loaded.
  std::string GetString(unsigned id) const;
  // The cursor with that number from the language module; null when missing
  // or no library is loaded.
  const ArdentaCursorResource* GetCursor(unsigned short id) const;

  // The language module; null until SetLanguage succeeds.
  operator ArdentaLib::ResourceHandle() const { return m_LanguageModule; }

  // The folder SetLanguage looks in, ending in '/': the program's folder.
  const std::string& GetSearchFolder() const { return m_SearchFolder; }
  // For installations that keep the libraries elsewhere, and for tests.
  void SetSearchFolder(const std::string& folder);

private:
  std::string m_BaseName;
  ArdentaLib::ResourceHandle m_LanguageModule = nullptr;
  ArdentaLib::ResourceHandle m_DefaultModule = nullptr;
  int m_Nesting = 0;
  std::string m_SearchFolder;
};

// The one manager of the process, created on first use. After it has been
// destroyed at exit, Instance() throws std::logic_error("Dead Reference
// Detected").
class GvResourceManagerSingleton
{
public:
  static GvResourceManager& Instance();
};

// The text with that number from the layer viewer's language library, as
// the one manager's GetString. It is read from the library itself, so no
// bracket (GvResourceHandleGuard) is needed and the current resource module,
// which other threads read too, is left alone.
std::string LayerViewerText(unsigned id);

// Brackets a use of the layer viewer's resources: SetHandle now,
// RestoreHandle at the end of the scope, also when an exception leaves it.
class GvResourceHandleGuard
{
public:
  explicit GvResourceHandleGuard(GvResourceManager& manager = GvResourceManagerSingleton::Instance())
      : m_Manager(manager)
  {
    m_Manager.SetHandle();
  }
  ~GvResourceHandleGuard() { m_Manager.RestoreHandle(); }

  GvResourceHandleGuard(const GvResourceHandleGuard&) = delete;
  GvResourceHandleGuard& operator=(const GvResourceHandleGuard&) = delete;

  GvResourceManager& GetManager() const { return m_Manager; }

private:
  GvResourceManager& m_Manager;
};
