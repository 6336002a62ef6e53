#pragma once
// A message being collected while a file is read, with texts for the common
// problems, reported once at the end by an error handler (errorhandlers.h).

#include <xercesc/util/XercesDefs.hpp>

#include <sstream>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace ArdentaLib
{
namespace ErrorUtil
{

class GvErrorMessageStream
{
public:
  enum FileErrorType
  {
    FILE_DOES_NOT_EXIST = 0,
    FILE_ALREADY_EXISTS = 1,
    FILE_CANNOT_BE_OPENED = 2,
    FILE_CANNOT_BE_READ = 3,
    FILE_CANNOT_BE_WRITTEN = 4,
  };

  virtual ~GvErrorMessageStream() = default;

  // For free text.
  std::ostream& out() { return m_Stream; }
  // The current message.
  std::string str() const { return m_Stream.str(); }
  // Empties the message.
  virtual void Flush();

  // Writes what follows in front of the text written so far: StartPrefix
  // sets the current message aside and EndPrefix appends it again. Answers
  // false, and changes nothing, while text set aside is still pending.
  bool StartPrefix();
  void EndPrefix();

  // Writes "Dimension mismatch:" and a line end.
  virtual void DimensionMismatch();
  // Writes the file and the problem, each on a line of its own.
  virtual void FileError(FileErrorType type, const std::string& path);
  // Writes the document of the node and the node's name, each on a line of
  // its own. Xerces-C must be initialised.
  virtual void DOMError(const xercesc::DOMNode* node);

private:
  std::string m_Prefix;
  std::ostringstream m_Stream;
};

} // namespace ErrorUtil
} // namespace ArdentaLib
