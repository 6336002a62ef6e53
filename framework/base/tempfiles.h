#pragma once
// A list of temporary files that are deleted when the list goes away.

#include <string>
#include <vector>

namespace ArdentaLib
{

class CTempFiles
{
public:
  CTempFiles() = default;
  // Deletes every listed file, in list order, ignoring failures.
  ~CTempFiles();
  // One list per set of files: a copy would delete them twice.
  CTempFiles(const CTempFiles&) = delete;
  CTempFiles& operator=(const CTempFiles&) = delete;

  // Lists path for deletion; the file itself is not touched.
  void Add(const std::string& path);

  // Creates a new empty file with a name nobody can predict, "geo" and six
  // random characters, in the temporary folder ($TMPDIR, else /tmp), lists it
  // and answers its path; empty when no file could be made.
  std::string GetTempFileNameA();

  const std::vector<std::string>& Files() const { return m_Files; }

private:
  std::vector<std::string> m_Files;
};

} // namespace ArdentaLib
