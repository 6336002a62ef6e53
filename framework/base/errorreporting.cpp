/*
 * Turns a failure into one text and passes it to the message box or into an exception. File
 * problems copy errno first and add the path and working directory. Parse problems take the line
 * number from the still open file, close it and then show the box, so the file is not held while
 * the user reads. The line number is found by rereading from the start up to the current position,
 * which is then restored. The caption is shared by all threads and guarded by a mutex.
 */
#include "framework/base/errorreporting.h"

#include "framework/base/stdiofile.h"
#include "framework/base/systemerror.h"
#include "platform/textencoding.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <unistd.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace ArdentaLib
{

namespace
{
// Guards g_Caption, in which an empty string means that no caption is set yet.
std::mutex g_CaptionMutex;
std::string g_Caption;

std::string ProgramName()
{
  char buffer[PATH_MAX];
  // readlink writes no terminating null, so the string below is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0)
    return "Tulmor";
  const std::string path(buffer, static_cast<size_t>(length));
  // For "/opt/a/prog" the last slash is at 6 and the name starts at 7. Without a slash, npos + 1
  // wraps to 0 and the whole text is kept.
  return path.substr(path.find_last_of('/') + 1);
}

std::string CurrentDirectory()
{
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ShowParseError(const std::string& text, unsigned boxType)
{
  ShowMessage(text, ApplicationCaption(), boxType);
  return false;
}

std::string WithExtra(std::string text, const std::string& extra)
{
  if (!extra.empty())
    text += "\n" + extra;
  return text;
}

std::string TextFileHeading(CStdioFile& file)
{
  // Call this before closing the file: a closed file gets no line entry.
  std::string heading = "File:\t" + file.GetFilePath();
  if (file.IsOpen())
    heading += "\nLine:\t" + std::to_string(GetLineNumber(file));
  return heading + "\n\n";
}

void CloseHandle(FILE*& file)
{
  if (file)
    std::fclose(file);
  file = nullptr;
}

std::string Utf8(const XMLCh* text)
{
  return Utf16ToUtf8(text);
}
} // namespace

std::string ApplicationCaption()
{
  std::lock_guard<std::mutex> lock(g_CaptionMutex);
  // The default is worked out on first use and kept. Setting an empty caption brings the program's
  // name back at the next call.
  if (g_Caption.empty())
    g_Caption = ProgramName();
  return g_Caption;
}

void SetApplicationCaption(const std::string& caption)
{
  std::lock_guard<std::mutex> lock(g_CaptionMutex);
  g_Caption = caption;
}

int ShowApplicationMessage(const std::string& text, unsigned flags)
{
  return ShowMessage(text, ApplicationCaption(), flags);
}

std::string FormatError(const std::string& /*path*/, int code)
{
  std::string text;
  FormatSystemError(text, code);
  return text;
}

std::string FileErrorText(const std::string& path, int code, const std::string& extra)
{
  std::string text = "File:\n\t" + path + "\n\nCurrent working directory:\n\t" + CurrentDirectory() + "\n\nError:\n\t" +
                     FormatError(path, code);
  if (!extra.empty())
    text += "\n\n" + extra;
  return text;
}

bool FileError(const std::string& path, const std::string& caption, const std::string& extra)
{
  // Copied before anything else, because building the text makes system calls that may change
  // errno.
  const int code = errno;
  ShowMessage(FileErrorText(path, code, extra), caption, MB_OK | MB_ICONERROR);
  return false;
}

bool FileErrorWithRetry(const std::string& path, const std::string& caption, const std::string& extra)
{
  const int code = errno;
  return ShowMessage(FileErrorText(path, code, extra), caption, MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

void ThrowFileErrorException(const std::string& path, const std::string& caption, const std::string& extra)
{
  const int code = errno;
  throw FileException(caption + "\n\n" + FileErrorText(path, code, extra), path, FormatError(path, code));
}

bool NoSuchFile(const std::string& path)
{
  return FileError(path, kCannotOpenFile);
}

bool NoSuchFileWithRetry(const std::string& path)
{
  return FileErrorWithRetry(path, kCannotOpenFile);
}

void ThrowNoSuchFileException(const std::string& path)
{
  ThrowFileErrorException(path, kCannotOpenFile);
}

bool CannotCreateFile(const std::string& path)
{
  return FileError(path, kCannotCreateFile);
}

std::string ExpectedText(const std::string& expected, const std::string& found, const std::string& extra)
{
  // The lengths, counted in bytes, choose the layout. Two texts of 6 give a single line, as 12 is
  // not above 24. With 17 expected and 8 found, the expected text moves to an indented line of its
  // own, and since 25 is above 24 "instead of" starts a new line, with the found text beside it.
  std::string text = "Expected";
  text += expected.size() > 16 ? "\n\t'" : " '";
  text += expected;
  text += expected.size() + found.size() > 24 ? "'\n" : "' ";
  text += "instead of";
  text += found.size() > 16 ? "\n\t'" : " '";
  text += found + "'";
  return WithExtra(text, extra);
}

bool Error(const std::string& message, const std::string& fileName, const std::string& extra, unsigned boxType)
{
  std::string text = fileName.empty() ? std::string() : "File:\t" + fileName + "\n\n";
  return ShowParseError(WithExtra(text + message, extra), boxType);
}

bool Error(const std::string& message, CStdioFile& file, const std::string& extra, unsigned boxType)
{
  // The heading needs the open file for its line number, so the text is complete before Close.
  const std::string text = WithExtra(TextFileHeading(file) + message, extra);
  file.Close();
  return ShowParseError(text, boxType);
}

bool Error(const std::string& message, std::ifstream& stream, const std::string& fileName, const std::string& extra,
           unsigned boxType)
{
  std::string text = fileName.empty() ? std::string() : "File:\t" + fileName + "\n";
  if (stream.is_open())
    text += "Line:\t" + std::to_string(GetLineNumber(stream));
  // The text is built before the stream is closed, as counting lines needs to seek in it.
  text = WithExtra(text + "\n\n" + message, extra);
  if (stream.is_open())
    stream.close();
  return ShowParseError(text, boxType);
}

bool Error(const std::string& message, FILE*& file, const std::string& extra, unsigned boxType)
{
  CloseHandle(file);
  return ShowParseError(WithExtra(message, extra), boxType);
}

bool Error(const std::string& message, const XERCES_CPP_NAMESPACE::DOMNode* node, const std::string& extra,
           unsigned boxType)
{
  std::string text;
  // Without a node the whole heading is left out, its "Error:" label included, and the message
  // stands alone.
  if (node)
  {
    const XERCES_CPP_NAMESPACE::DOMDocument* document = node->getOwnerDocument();
    text = "File:\t" + (document ? Utf8(document->getDocumentURI()) : std::string()) + "\nNear:\t" +
           Utf8(node->getNodeName()) + "\n\nError:\t";
  }
  return ShowParseError(WithExtra(text + message, extra), boxType);
}

bool Error(const std::string& expected, const std::string& found, CStdioFile& file, const std::string& extra,
           unsigned boxType)
{
  const std::string text = TextFileHeading(file) + ExpectedText(expected, found, extra);
  file.Close();
  return ShowParseError(text, boxType);
}

bool Error(const std::string& expected, const std::string& found, std::ifstream& stream, const std::string& extra,
           unsigned boxType)
{
  if (stream.is_open() && stream.good())
    stream.close();
  return ShowParseError(ExpectedText(expected, found, extra), boxType);
}

bool Error(const std::string& expected, const std::string& found, FILE*& file, const std::string& extra,
           unsigned boxType)
{
  CloseHandle(file);
  return ShowParseError(ExpectedText(expected, found, extra), boxType);
}

bool ExpectedError(const std::string& expected, const std::string& found, const std::string& fileName,
                   const std::string& extra, unsigned boxType)
{
  const std::string heading = fileName.empty() ? std::string() : "File:\t" + fileName + "\n";
  return ShowParseError(heading + ExpectedText(expected, found, extra), boxType);
}

int ValidationErrorMessage(const std::string& text)
{
  return ShowMessage(text, ApplicationCaption(), MB_OK | MB_ICONWARNING);
}

namespace
{
// Counts line ends (LF, CR LF, lone CR) among the characters before
// position; getChar answers the next character or EOF.
template <typename GetChar>
int CountLines(uint64_t position, GetChar getChar)
{
  // Counting starts at 1 and adds one for each line end read. For "a\nb\n" at position 4 the count
  // reaches 3, and the step after the loop takes it back to 2, the line just consumed. At position
  // 3 it is 2 already. Position 0 reads nothing and gives 1.
  int line = 1;
  uint64_t read = 0;
  int previous = EOF;
  while (read < position)
  {
    const int c = getChar();
    // Fewer characters than position may be delivered; the count so far is then the answer.
    if (c == EOF)
      break;
    ++read;
    // CR LF is counted at its CR, and the LF after it is skipped, so the pair makes one line end.
    if (c == '\r' || (c == '\n' && previous != '\r'))
      ++line;
    previous = c;
  }
  // A line end belongs to the line it closes, so one that was read last must not count as the
  // start of the next.
  if (previous == '\n' || previous == '\r')
    --line;
  return line;
}
} // namespace

int GetLineNumber(CStdioFile& file)
{
  if (!file.IsOpen())
    return 1;
  // Taken before rewinding, since counting moves the file; the Seek below returns there so the
  // caller can read on.
  const uint64_t position = file.GetPosition();
  file.SeekToBegin();
  const int line = CountLines(position, [&file]() { return file.GetChar(); });
  file.Seek(static_cast<int64_t>(position), CFile::begin);
  return line;
}

int GetLineNumber(std::istream& stream)
{
  // The flags are saved and cleared because tellg answers -1 on a failed stream, such as one that
  // has just hit its end. They are put back on both ways out, so the caller sees the same state as
  // before.
  const std::ios::iostate state = stream.rdstate();
  stream.clear();
  const std::streampos position = stream.tellg();
  if (position < 0)
  {
    stream.setstate(state);
    return 1;
  }
  stream.seekg(0);
  const int line = CountLines(static_cast<uint64_t>(position), [&stream]() {
    const int c = stream.get();
    return c == std::char_traits<char>::eof() ? EOF : c;
  });
  // Counting may have set the end or fail flag, and seekg does nothing on a failed stream, so the
  // flags are cleared before the position is restored.
  stream.clear();
  stream.seekg(position);
  stream.setstate(state);
  return line;
}

} // namespace ArdentaLib
