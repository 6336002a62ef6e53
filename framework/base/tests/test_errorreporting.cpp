/*
 * Checks the exact wording, caption, flags and answer of the error reports for files and for
 * parsed input. A recording message service stands in for real boxes, and its queue supplies the
 * user's answers. The file reports take their reason from errno, so the tests set it, or make a
 * call fail, right before the report. The parse reports also close the file they are given, so
 * each case that reads lines opens its own.
 */
#include "framework/base/errorreporting.h"

#include "framework/base/stdiofile.h"
#include "testsupport/tempfolder.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace ArdentaLib;

namespace
{
// The reports quote the working directory, which depends on where the tests are started, so it is
// asked for rather than written down.
std::string Cwd()
{
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer);
}

// Asks for the current caption, so the comparison holds whatever the test program is called.
std::string Caption()
{
  return ApplicationCaption();
}
} // namespace

TEST(FileErrors, NoSuchFileShowsPathFolderAndSystemText)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  const std::string path = "/nonexistent-folder/missing.txt";

  // The failed open sets errno to ENOENT, which the report then turns into text; a call in between
  // that changes errno would break the comparison.
  ASSERT_EQ(std::fopen(path.c_str(), "r"), nullptr);
  EXPECT_FALSE(NoSuchFile(path));
  ASSERT_EQ(recording.Count(), 1u);
  EXPECT_EQ(recording.Last().caption, "Error: Cannot open file");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONERROR));
  EXPECT_EQ(recording.Last().text, "File:\n\t" + path + "\n\nCurrent working directory:\n\t" + Cwd() +
                                     "\n\nError:\n\t" + std::strerror(ENOENT));

  errno = EACCES;
  EXPECT_FALSE(FileError("/x", "Cannot copy file", "more"));
  EXPECT_EQ(recording.Last().caption, "Cannot copy file");
  const std::string text = recording.Last().text;
  // The last six characters are two line ends and the four letters of "more", so the extra text
  // stands after an empty line at the very end.
  EXPECT_EQ(text.substr(text.size() - 6), "\n\nmore");
  EXPECT_NE(text.find(std::strerror(EACCES)), std::string::npos);

  errno = ENOSPC;
  EXPECT_FALSE(CannotCreateFile("/y"));
  EXPECT_EQ(recording.Last().caption, "Error: Cannot create file");
}

TEST(FileErrors, RetryAnswerAndThrownText)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  // Two answers serve three calls: Retry gives true, Cancel gives false, and the third call finds
  // the queue empty.
  recording.QueueAnswer(IDRETRY);
  recording.QueueAnswer(IDCANCEL);
  errno = ENOENT;
  EXPECT_TRUE(NoSuchFileWithRetry("/a"));
  EXPECT_FALSE(NoSuchFileWithRetry("/a"));
  EXPECT_FALSE(FileErrorWithRetry("/a", "cap")) << "a closed box declines";
  EXPECT_EQ(recording.Last().flags, unsigned(MB_RETRYCANCEL | MB_ICONWARNING));

  // Set again because the boxes shown above may have changed errno, and the exception's text and
  // reason are both compared with ENOENT.
  errno = ENOENT;
  try
  {
    ThrowNoSuchFileException("/a");
    // Reached only when nothing was thrown; without it the test would pass without checking the
    // exception.
    FAIL() << "no throw";
  }
  catch (const FileException& error)
  {
    EXPECT_EQ(std::string(error.what()), "Error: Cannot open file\n\nFile:\n\t/a\n\nCurrent working directory:\n\t" +
                                           Cwd() + "\n\nError:\n\t" + std::strerror(ENOENT));
    EXPECT_EQ(error.File(), "/a");
    EXPECT_EQ(error.Reason(), std::strerror(ENOENT));
  }
  EXPECT_EQ(recording.Count(), 3u) << "throwing shows nothing";
}

TEST(ParseErrors, ExpectedSentenceLayouts)
{
  // Seventeen characters are enough to push a value onto an indented line of its own, while "12"
  // and "abc" stay within the sentence.
  const std::string x17(17, 'x');
  const struct
  {
    std::string expected, found, extra, text;
  } cases[] = {
    {"12", "abc", "", "Expected '12' instead of 'abc'"},
    {x17, "abc", "", "Expected\n\t'" + x17 + "' instead of 'abc'"},
    {x17, "abcdefgh", "", "Expected\n\t'" + x17 + "'\ninstead of 'abcdefgh'"},
    {"a", std::string(17, 'y'), "", "Expected 'a' instead of\n\t'" + std::string(17, 'y') + "'"},
    {"12", "abc", "see the manual", "Expected '12' instead of 'abc'\nsee the manual"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.expected + "/" + c.found);
    EXPECT_EQ(ExpectedText(c.expected, c.found, c.extra), c.text);
  }

  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  EXPECT_FALSE(ExpectedError("12", "abc"));
  EXPECT_EQ(recording.Last().text, "Expected '12' instead of 'abc'");
  EXPECT_EQ(recording.Last().caption, Caption());
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONERROR));
  EXPECT_FALSE(ExpectedError("12", "abc", "leg.lgd", "", MB_OK | MB_ICONWARNING));
  // The sentence follows the file name after a single line end, unlike the general parse errors
  // below, which leave an empty line between.
  EXPECT_EQ(recording.Last().text, "File:\tleg.lgd\nExpected '12' instead of 'abc'");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONWARNING));
}

TEST(ParseErrors, TextFileFormNamesTheLineAndClosesTheFile)
{
  TempFolder folder;
  // Every kind of line end counts once.
  const std::string path = folder.Write("lines.txt", "one\ntwo\r\nthree\rfour");
  const struct
  {
    int linesRead;
    int lineNumber;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  // The table pairs lines read with the line reported: the number names the line last read, and is
  // 1 both before any reading and after the first line.
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.linesRead);
    // A fresh file for each case, because Error closes the one it gets.
    CStdioFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    std::string line;
    for (int i = 0; i < c.linesRead; ++i)
      file.ReadString(line);
    EXPECT_FALSE(Error("Bad value", file, "extra"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(recording.Last().text,
              "File:\t" + path + "\nLine:\t" + std::to_string(c.lineNumber) + "\n\nBad value\nextra");
  }

  CStdioFile closed;
  closed.Open(path, CFile::modeRead);
  closed.Close();
  // The path outlives Close, so the report can still name the file, but without a position the
  // line is left out.
  Error("Bad value", closed);
  EXPECT_EQ(recording.Last().text, "File:\t" + path + "\n\nBad value") << "a closed file has no line";

  CStdioFile file(path, CFile::modeRead);
  std::string line;
  file.ReadString(line);
  Error("12", "abc", file);
  EXPECT_EQ(recording.Last().text, "File:\t" + path + "\nLine:\t1\n\nExpected '12' instead of 'abc'");
  EXPECT_FALSE(file.IsOpen());
}

TEST(ParseErrors, StreamAndHandleForms)
{
  TempFolder folder;
  const std::string path = folder.Write("a.txt", "first\nsecond\n");
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  std::ifstream stream(path);
  std::string line;
  std::getline(stream, line);
  Error("Bad", stream, "a.txt");
  EXPECT_EQ(recording.Last().text, "File:\ta.txt\nLine:\t1\n\nBad");
  EXPECT_FALSE(stream.is_open());
  Error("Bad", stream, "a.txt");
  EXPECT_EQ(recording.Last().text, "File:\ta.txt\n\n\nBad") << "closed stream: two empty lines";

  std::ifstream atEnd(path);
  // Reads until getline fails, which leaves the stream in a failed end-of-file state. The file has
  // two lines, so 2 is expected; the empty name drops the "File:" line.
  while (std::getline(atEnd, line))
  {
  }
  Error("Bad", atEnd, "");
  EXPECT_EQ(recording.Last().text, "Line:\t2\n\nBad") << "a stream at its end still gives its line";

  std::ifstream good(path);
  Error("12", "abc", good);
  EXPECT_FALSE(good.is_open());
  // This form takes no name, and its text here has neither a file nor a line.
  EXPECT_EQ(recording.Last().text, "Expected '12' instead of 'abc'");

  FILE* handle = std::fopen(path.c_str(), "r");
  ASSERT_NE(handle, nullptr);
  // The handle is taken by reference: the call closes it and sets it to null, so the test must not
  // close it again.
  Error("Bad", handle, "x", MB_OK);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(recording.Last().text, "Bad\nx");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK));
  // The handle is already null here, and the call has to accept that.
  Error("12", "abc", handle);
  EXPECT_EQ(handle, nullptr);

  Error("Bad", "legend.lgd");
  EXPECT_EQ(recording.Last().text, "File:\tlegend.lgd\n\nBad");
  // An empty name leaves only the message, with no "File:" line and no empty lines before it.
  Error("Bad", std::string());
  EXPECT_EQ(recording.Last().text, "Bad");
}

TEST(ParseErrors, XmlNodeFormNamesDocumentAndNode)
{
  using namespace XERCES_CPP_NAMESPACE;
  XMLPlatformUtils::Initialize();
  {
    XMLCh* core = XMLString::transcode("Core");
    XMLCh* name = XMLString::transcode("command");
    XMLCh* uri = XMLString::transcode("file:///data/commands.xml");
    DOMDocument* document =
      DOMImplementationRegistry::getDOMImplementation(core)->createDocument(nullptr, name, nullptr);
    document->setDocumentURI(uri);

    RecordingMessageService recording;
    ScopedMessageService scope(recording);
    EXPECT_FALSE(Error("Unknown class", document->getDocumentElement()));
    EXPECT_EQ(recording.Last().text, "File:\tfile:///data/commands.xml\nNear:\tcommand\n\nError:\tUnknown class");

    // The document and the transcoded strings are released before Terminate, since they use memory
    // that Xerces manages.
    document->release();
    XMLString::release(&core);
    XMLString::release(&name);
    XMLString::release(&uri);
  }
  XMLPlatformUtils::Terminate();
}

TEST(ParseErrors, ValidationMessageIsAWarning)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  // The caption is shared by the whole program, so the empty one set further down brings back the
  // default for later tests.
  SetApplicationCaption("Tulmor");
  recording.QueueAnswer(IDOK);
  EXPECT_EQ(ValidationErrorMessage("Name is empty"), IDOK);
  EXPECT_EQ(recording.Last().caption, "Tulmor");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONWARNING));
  SetApplicationCaption("");
  // Ties the test to the name of its executable; building it into a program of another name makes
  // this fail.
  EXPECT_EQ(ApplicationCaption(), "framework_tests") << "defaults to the program's name";
}
