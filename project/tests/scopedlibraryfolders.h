#pragma once
// The library's legends and palettes folders set for a test, so that nothing
// searches the machine or asks for a folder; the process's come back when
// the scope ends.

#include <string>

#include "framework/maps/gvmaplegend.h"

class ScopedLibraryFolders : GvMapLegend
{
public:
  ScopedLibraryFolders(const std::string& legends, const std::string& palettes)
      : m_Legends(s_LegendsDir),
        m_Palettes(s_PalettesDir)
  {
    s_LegendsDir = legends;
    s_PalettesDir = palettes;
  }
  ~ScopedLibraryFolders()
  {
    s_LegendsDir = m_Legends;
    s_PalettesDir = m_Palettes;
  }

private:
  std::string m_Legends;
  std::string m_Palettes;
};
