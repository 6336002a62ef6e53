#pragma once
// Keeps the current folder across a scope.

#include <string>

namespace ArdentaLib
{

class CPreserveDir
{
public:
  // Saves the current folder (empty when it cannot be read).
  CPreserveDir();
  // Changes back to the saved folder.
  ~CPreserveDir();
  CPreserveDir(const CPreserveDir&) = default;
  CPreserveDir& operator=(const CPreserveDir&) = default;

  const std::string& SavedFolder() const { return m_Folder; }

private:
  std::string m_Folder;
};

} // namespace ArdentaLib
