/*
 * Checks opening files with retries and reading or writing text by lines and fields. The same line
 * rules are tried on CStdioFile, C streams and standard streams, which differ in what they answer
 * at the end of a file. Readers move one shared file position, so the calls within a test depend
 * on their order. Errors are seen through a recording message service, and a counting hook
 * replaces the real waits between tries.
 */
#include "framework/base/errorreporting.h"
#include "framework/base/fileopen.h"
#include "framework/base/stdiofile.h"
#include "framework/base/textlines.h"
#include "testsupport/tempfolder.h"

#include <cerrno>
#include <sstream>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// Counts the waits between tries instead of sleeping.
class CountedWaits
{
public:
  CountedWaits()
  {
    // The hook refers to this object, so the destructor has to take it out again.
    SetFileOpenRetryWait([this](std::chrono::milliseconds delay) {
      ++count;
      EXPECT_EQ(delay.count(), 100);
    });
  }
  ~CountedWaits() { SetFileOpenRetryWait({}); }
  int count = 0;
};
} // namespace

TEST(FileOpenWithRetry, MissingFileAnswersFalseAfterThreeTries)
{
  TempFolder folder;
  const std::string missing = folder / "missing.txt";
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  CountedWaits waits;

  std::ifstream in;
  // The first flag allows the retry box and the second an exception. With both false, a failure
  // shows in the return value alone.
  EXPECT_FALSE(FileOpenWithRetry(false, false, in, missing));
  // Three tries have two waits between them; the C stream form below adds two more, which makes 4,
  // and the CFile form three, which makes 7.
  EXPECT_EQ(waits.count, 2);
  EXPECT_EQ(FileOpenWithRetry(false, false, missing, "r"), nullptr);
  EXPECT_EQ(waits.count, 4);
  CFile file;
  EXPECT_FALSE(FileOpenWithRetry(false, false, file, missing, CFile::modeRead));
  EXPECT_EQ(waits.count, 7) << "the CFile form also waits after its third try";
  std::ofstream out;
  EXPECT_FALSE(FileOpenWithRetry(false, false, out, folder / "no/such/folder.txt"));
  EXPECT_EQ(recording.Count(), 0u);

  // A folder is no file to read, though the system would open it.
  EXPECT_FALSE(FileOpenWithRetry(false, false, in, folder.Path()));
  EXPECT_EQ(FileOpenWithRetry(false, false, folder.Path(), "r"), nullptr);
  EXPECT_FALSE(FileOpenWithRetry(false, false, file, folder.Path(), CFile::modeRead));
  // The reason is left in errno, so a caller can tell a folder from a missing file.
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(recording.Count(), 0u);

  // The mode names no direction, yet the file is created.
  EXPECT_TRUE(FileOpenWithRetry(false, false, out, folder / "new.txt", std::ios::binary));
  EXPECT_TRUE(out.is_open()) << "an output stream opens for output whatever the mode";
}

TEST(FileOpenWithRetry, RetryBoxAndThrownText)
{
  TempFolder folder;
  const std::string path = folder / "late.txt";

  // The user makes the file available, then chooses Retry.
  class MakesFileThenRetries : public MessageService
  {
  public:
    std::string path;
    std::vector<std::string> captions;
    int Show(const std::string&, const std::string& caption, unsigned flags) override
    {
      captions.push_back(caption);
      EXPECT_EQ(flags, unsigned(MB_RETRYCANCEL | MB_ICONWARNING));
      // The temporary stream closes at the end of this statement, so the file exists before the
      // answer leads to another try.
      std::ofstream(path) << "x";
      return IDRETRY;
    }
  } user;
  user.path = path;
  CountedWaits waits;
  {
    ScopedMessageService scope(user);
    std::ifstream in;
    EXPECT_TRUE(FileOpenWithRetry(true, false, in, path));
    EXPECT_TRUE(in.is_open());
  }
  // One box is enough: the round of tries after Retry finds the file.
  EXPECT_EQ(user.captions, std::vector<std::string>{"Error: Cannot open file"});

  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  // The answers are used in this order: Retry leads to another round and a second box, and Cancel
  // then leads to the exception.
  recording.QueueAnswer(IDRETRY);
  recording.QueueAnswer(IDCANCEL);
  const std::string missing = folder / "missing.txt";
  try
  {
    FileOpenWithRetry(true, true, missing, "r");
    FAIL() << "no throw";
  }
  catch (const FileException& error)
  {
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("Error: Cannot open file\n\nFile:\n\t" + missing + "\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_EQ(error.File(), missing);
  }
  EXPECT_EQ(recording.Count(), 2u) << "Retry tried again; Cancel ended";
}

TEST(TextLines, EveryLineEndCountsOnce)
{
  TempFolder folder;
  // Holds the three line ends \n, \r\n and \r, and a last line without one. Taking \r\n for two
  // ends would add an empty line between b and c.
  const std::string path = folder.Write("ends.txt", "a\nb\r\nc\rd");
  const struct
  {
    const char* text;
    bool lineEnd;
  } expected[] = {{"a", true}, {"b", true}, {"c", true}, {"d", false}};

  CStdioFile file(path, CFile::modeRead);
  for (const auto& line : expected)
  {
    SCOPED_TRACE(line.text);
    char buffer[16];
    // For "d" the buffer is filled although the answer is false, so a caller has to look at the
    // text before it stops.
    EXPECT_EQ(GetLine(buffer, sizeof buffer, file), line.lineEnd) << "text file: false at the end";
    EXPECT_STREQ(buffer, line.text);
  }

  FILE* stream = std::fopen(path.c_str(), "r");
  std::string text;
  for (const auto& line : expected)
  {
    SCOPED_TRACE(line.text);
    EXPECT_TRUE(GetLine(text, stream)) << "C stream: an unterminated last line answers true";
    EXPECT_EQ(text, line.text);
  }
  // After the unterminated line nothing is left, and now the C stream form answers false too.
  EXPECT_FALSE(GetLine(text, stream));
  std::fclose(stream);

  std::istringstream in("ab\r\ncd\ref\n");
  char buffer[8];
  for (const char* line : {"ab", "cd", "ef"})
  {
    EXPECT_TRUE(GetLine(buffer, sizeof buffer, in));
    EXPECT_STREQ(buffer, line);
  }
  EXPECT_FALSE(GetLine(buffer, sizeof buffer, in));
}

TEST(TextLines, LongLinesAreCutNeverOverrun)
{
  TempFolder folder;
  const std::string path = folder.Write("long.txt", "abcdef\nxy\n");
  char buffer[4];
  CStdioFile file(path, CFile::modeRead);
  // Four places hold three characters and the zero. The call still reads to the line end, so "def"
  // is not taken for the next line.
  EXPECT_TRUE(GetLine(buffer, sizeof buffer, file));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_TRUE(GetLine(buffer, sizeof buffer, file)) << "the rest of the long line was dropped";
  EXPECT_STREQ(buffer, "xy");

  FILE* stream = std::fopen(path.c_str(), "r");
  EXPECT_TRUE(GetLine(buffer, sizeof buffer, stream));
  EXPECT_STREQ(buffer, "abc");
  std::fclose(stream);

  std::istringstream in("abcdef\n");
  EXPECT_TRUE(GetLine(buffer, sizeof buffer, in));
  EXPECT_STREQ(buffer, "abc");
  // The line counts as read, but the stream keeps its fail state, and a caller has to clear it
  // before reading on.
  EXPECT_TRUE(in.fail()) << "as the standard line read";
}

TEST(TextLines, TrimmedKeyValueAndLabelLines)
{
  TempFolder folder;
  FILE* stream = std::fopen(folder.Write("t.txt", " \t x y\n\n   \n").c_str(), "r");
  std::string line;
  // A line of blanks alone becomes empty but still answers true, so an empty text does not mean
  // the end of the file.
  for (const char* expected : {"x y", "", ""})
  {
    EXPECT_TRUE(GetLTrimmedLine(line, stream));
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(GetLTrimmedLine(line, stream));
  std::fclose(stream);

  // Each call below uses up a line, also when it fails, so the calls follow the order of the file.
  // The comment line is passed over by the first call, and keys match whatever their case.
  stream = std::fopen(folder.Write("kv.txt", "// note\nname=abc\nName=\nother=1\nnoequals\n\n").c_str(), "r");
  char value[8] = "?";
  EXPECT_TRUE(GetKeyValueLine("Name", value, sizeof value, stream));
  EXPECT_STREQ(value, "abc");
  EXPECT_TRUE(GetKeyValueLine("NAME", value, sizeof value, stream));
  // A key with nothing behind the equals sign is found, with an empty value that replaces the old
  // "abc".
  EXPECT_STREQ(value, "");
  EXPECT_FALSE(GetKeyValueLine("name", value, sizeof value, stream)) << "other key";
  EXPECT_FALSE(GetKeyValueLine("noequals", value, sizeof value, stream));
  EXPECT_FALSE(GetKeyValueLine("", value, sizeof value, stream)) << "empty line";
  EXPECT_FALSE(GetKeyValueLine("x", value, sizeof value, stream)) << "end of file";
  std::fclose(stream);

  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  CStdioFile file(folder.Write("label.txt", "LEGEND\r\nColours\n"), CFile::modeRead);
  EXPECT_TRUE(CheckLabel("LEGEND", file));
  // The label before it matched despite its \r\n, so the line end takes no part in the comparison.
  EXPECT_FALSE(CheckLabel("Classes", file));
  EXPECT_EQ(recording.Last().text, "'Classes' expected instead of 'Colours'");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONWARNING));
}

TEST(TextLines, StrictEndsOfLine)
{
  TempFolder folder;
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  // Each number has blanks or tabs behind it, then another kind of line end; the last has no line
  // end at all.
  const std::string good = folder.Write("good.txt", "1 \t\n2\t\r3  \r\n4   ");
  CStdioFile file(good, CFile::modeRead);
  for (int i = 1; i <= 3; ++i)
  {
    SCOPED_TRACE(i);
    int value = 0;
    EXPECT_TRUE(ReadInt(value, file));
    EXPECT_EQ(value, i);
    EXPECT_TRUE(SkipRestOfLine(file, true));
  }
  int value = 0;
  EXPECT_TRUE(ReadInt(value, file));
  EXPECT_TRUE(SkipOptionalTrailingLine(file)) << "the end of the file is fine here";
  EXPECT_EQ(recording.Count(), 0u);

  CStdioFile atEnd(good, CFile::modeRead);
  atEnd.Seek(0, CFile::end);
  // Here a line end is required, so the end of the file is an error, unlike for the optional
  // trailing line above.
  EXPECT_FALSE(SkipRestOfLine(atEnd, true));
  // The 24 characters are the two line feeds and the 22 of the message, which leaves out the path
  // and line number before them.
  EXPECT_EQ(recording.Last().text.substr(recording.Last().text.size() - 24), "\n\nUnexpected end of file");

  const std::string bad = folder.Write("bad.txt", "first\n12 junk here\nnext\n");
  CStdioFile garbage(bad, CFile::modeRead);
  // Passing the first line makes the reported line number 2.
  ReadLine(garbage);
  ReadInt(value, garbage);
  EXPECT_FALSE(SkipRestOfLine(garbage, false));
  // The one box is still that of the file read at its end.
  EXPECT_EQ(recording.Count(), 1u) << "not required: no box";
  EXPECT_EQ(garbage.GetChar(), 'j') << "and the character is left";
  // The character goes back so that the strict call meets the same rest of line and can quote it
  // whole.
  garbage.UngetChar('j');
  EXPECT_FALSE(SkipRestOfLine(garbage, true));
  EXPECT_EQ(recording.Last().text, "File:\t" + bad + "\nLine:\t2\n\nGarbage 'junk here' at end of line.");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONERROR));
  // A reported error also closes the file, so reading cannot go on from the middle of a line.
  EXPECT_FALSE(garbage.IsOpen());

  CStdioFile trailing(folder.Write("trail.txt", "5 x\n"), CFile::modeRead);
  ReadInt(value, trailing);
  EXPECT_FALSE(SkipOptionalTrailingLine(trailing));
  EXPECT_NE(recording.Last().text.find("Garbage 'x' at end of line."), std::string::npos);
}

TEST(TextLines, Fields)
{
  TempFolder folder;
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  const std::string path = folder / "fields.txt";
  {
    // The scope closes the file, so that all fields are written out before it is read back.
    CStdioFile out(path, CFile::modeWrite | CFile::modeCreate);
    WriteStr("name", out, '\t');
    WriteInt(12, out, '\t');
    // Seven significant digits are written, so 0.1234567891 comes back as 0.1234568.
    WriteDbl(0.1234567891, out, ';');
    // A zero as separator writes none, so the line end follows the number directly.
    WriteDbl(1e20, out, '\0');
    WriteLine(out);
    // Despite its name this adds no line end: the file ends with "12", which the last reads below
    // need.
    PutLine("12", out);
  }
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "name\t12\t0.1234568;1e+20\n12");

  CStdioFile file(path, CFile::modeRead);
  std::string text;
  EXPECT_TRUE(ReadStr(text, file, '\t'));
  EXPECT_EQ(text, "name");
  int number = 0;
  // Reading a number stops before the separator, while reading a text takes the separator with it.
  // That is why the tab is fetched by hand further down.
  EXPECT_TRUE(ReadInt(number, file));
  EXPECT_EQ(number, 12);
  char buffer[16];
  char found = 0;
  file.GetChar(); // the tab
  // Any character of the list ends the field, and the last argument tells which one it was.
  EXPECT_TRUE(ReadStr(buffer, sizeof buffer, file, ",;", found));
  EXPECT_STREQ(buffer, "0.1234568");
  EXPECT_EQ(found, ';');
  double real = 0;
  EXPECT_TRUE(ReadDbl(real, file));
  EXPECT_DOUBLE_EQ(real, 1e20);
  EXPECT_TRUE(SkipRestOfLine(file));
  EXPECT_FALSE(ReadStr(buffer, sizeof buffer, file, '\t')) << "12 and then the end of the file";
  EXPECT_EQ(recording.Last().text, "File:\t" + path + "\nLine:\t2\n\nUnexpected end of file.");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(ReadDbl(real, file)) << "a closed file reads nothing";
}

TEST(TextLines, WholeFiles)
{
  TempFolder folder;
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  CountedWaits waits;

  const std::string path = folder.Write("line.txt", "a b\n");
  char buffer[64];
  EXPECT_TRUE(FileToLine(path, buffer, sizeof buffer));
  // In this form \b stands for a blank, not a backspace: a, \b, b, \n.
  EXPECT_STREQ(buffer, "a\\bb\\n");
  EXPECT_TRUE(LineToFile(buffer, folder / "back.txt"));
  std::ifstream back(folder / "back.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "a b\n");

  folder.Write("all.txt", "\t\r\n\\x");
  EXPECT_TRUE(FileToLine(folder / "all.txt", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "\\t\\r\\n\\\\x");
  // With 6 places, \t leaves 4 and \r leaves 2. An escape needs two places and the final zero a
  // third, so the line feed is not begun.
  EXPECT_TRUE(FileToLine(folder / "all.txt", buffer, 6));
  EXPECT_STREQ(buffer, "\\t\\r") << "stops when fewer than three places are left";
  // An unknown escape loses its backslash and keeps the letter; a backslash at the very end is
  // dropped.
  EXPECT_TRUE(LineToFile("q\\zend\\", folder / "odd.txt"));
  std::ifstream odd(folder / "odd.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(odd), {}), "qzend");

  EXPECT_EQ(recording.Count(), 0u);
  // A folder cannot be written as a file, so this gives the test's first box.
  EXPECT_FALSE(LineToFile("x", folder.Path()));
  EXPECT_EQ(recording.Last().caption, "Error: Cannot create file");

  // The ending decides, in either case, before any file is opened: this one does not exist.
  EXPECT_TRUE(IsXMLFile("/nowhere/commands.XML"));
  EXPECT_TRUE(IsXMLFile(folder.Write("c.cmd", "<?XML version=\"1.0\"?>\n<a/>")));
  // The three bytes are the UTF-8 byte order mark, which is passed over before the declaration is
  // looked for.
  EXPECT_TRUE(IsXMLFile(folder.Write("bom.cmd", "\xEF\xBB\xBF<?xml version=\"1.0\"?>")));
  EXPECT_FALSE(IsXMLFile(folder.Write("n.cmd", "<a/>")));
  EXPECT_FALSE(IsXMLFile(folder / "missing.cmd"));
  // Shorter than the ending ".xml", so the comparison must not reach back before the start of the
  // name.
  EXPECT_FALSE(IsXMLFile(".x"));
  EXPECT_EQ(recording.Count(), 1u) << "IsXMLFile asks nothing";
}
