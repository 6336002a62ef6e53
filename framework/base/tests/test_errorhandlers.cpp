/*
 * Checks how error text is collected in a message stream and how the handlers pass it on: to a
 * message box, to a stored text, or nowhere when a file cannot be opened under the trace handler.
 * The box tests put a recording service in place of the real one, so nothing waits for a user and
 * the caption, text and flags can be compared. Tests that touch XML strings or nodes run in a
 * fixture that keeps Xerces initialized around them.
 */
#include "framework/base/errorhandlers.h"
#include "framework/base/localstring.h"
#include "platform/messageservice.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace ArdentaLib;
using namespace ArdentaLib::ErrorUtil;

// StartPrefix sets the text so far aside, and EndPrefix puts it back behind what was written
// since: "B" set aside, then "A:" and " " written, gives "A: B".
TEST(ErrorMessageStream, PrefixGoesInFrontOfEarlierText)
{
  GvErrorMessageStream stream;
  stream.out() << "B";
  ASSERT_TRUE(stream.StartPrefix());
  stream.out() << "A:";
  EXPECT_FALSE(stream.StartPrefix()) << "text set aside is still pending";
  EXPECT_EQ(stream.str(), "A:") << "the refused call changes nothing";
  stream.out() << " ";
  stream.EndPrefix();
  EXPECT_EQ(stream.str(), "A: B");
  EXPECT_TRUE(stream.StartPrefix()) << "the prefix was closed";
}

TEST(ErrorMessageStream, FileErrorTexts)
{
  struct Case
  {
    int type;
    const char* problem;
  };
  // Type 7 matches none of the known problems, so only the line with the file name is expected.
  const Case cases[] = {
    {0, "Error: File does not exist.\n"},     {1, "Error: File already exists.\n"},
    {2, "Error: File cannot be opened.\n"},   {3, "Error: Unable to read from file.\n"},
    {4, "Error: Unable to write to file.\n"}, {7, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    GvErrorMessageStream stream;
    stream.FileError(static_cast<GvErrorMessageStream::FileErrorType>(c.type), "/data/a b.xml");
    EXPECT_EQ(stream.str(), std::string("File: '/data/a b.xml'\n") + c.problem);
  }
  GvErrorMessageStream stream;
  stream.DimensionMismatch();
  EXPECT_EQ(stream.str(), "Dimension mismatch:\n");
  stream.Flush();
  EXPECT_EQ(stream.str(), "");
}

namespace
{
class XercesFixture : public testing::Test
{
protected:
  // Xerces must be running before any string is transcoded or document created, so it starts once
  // before the suite and ends after it.
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

  // Owns one transcoded string and releases it. A temporary Xml lives until the end of the full
  // expression, long enough for the call that is given its wide pointer.
  struct Xml
  {
    explicit Xml(const char* text) : wide(xercesc::XMLString::transcode(text)) {}
    ~Xml() { xercesc::XMLString::release(&wide); }
    XMLCh* wide;
  };
};
} // namespace

TEST_F(XercesFixture, DomErrorNamesDocumentAndNode)
{
  xercesc::DOMImplementation* impl = xercesc::DOMImplementation::getImplementation();
  xercesc::DOMDocument* doc = impl->createDocument(nullptr, Xml("commands").wide, nullptr);
  doc->setDocumentURI(Xml("file:///tmp/commands.xml").wide);
  xercesc::DOMElement* node = doc->createElement(Xml("command").wide);
  doc->getDocumentElement()->appendChild(node);

  GvErrorMessageStream stream;
  stream.DOMError(node);
  EXPECT_EQ(stream.str(), "File: 'file:///tmp/commands.xml'\nNear: 'command'\n");
  stream.Flush();
  // A null node must still give both lines, with empty names.
  stream.DOMError(nullptr);
  EXPECT_EQ(stream.str(), "File: ''\nNear: ''\n");
  // Releasing the document also frees the element appended to it.
  doc->release();
}

TEST_F(XercesFixture, LocalStringKeepsNonAsciiAndNull)
{
  // 0xE4 is one UTF-16 unit that becomes the two bytes C3 A4 in UTF-8. The expected literal is
  // split because the 'a' after \xA4 would otherwise be read as another hex digit.
  const XMLCh text[] = {'M', 0xE4, 'a', 's', 0};
  const GvLocalString local(text);
  EXPECT_EQ(local.GetLocalFormAsStlString(), "M\xC3\xA4"
                                             "as");
  const GvLocalString none(nullptr);
  // The null pointer stays null in the C form but becomes an empty standard string.
  EXPECT_EQ(none.GetLocalForm(), nullptr);
  EXPECT_EQ(none.GetLocalFormAsStlString(), "");
}

// The caption uses the singular for 1 only; 0 and 2 both take "errors". The count rises only
// through IncrementErrorCount, not through reporting.
TEST(ErrorHandlers, MessageBoxCaptionCountsErrors)
{
  RecordingMessageService boxes;
  ScopedMessageService scope(boxes);
  GvErrorHandlerMessageBox handler;
  handler.GetMessageStream().out() << "Line 3: bad value";
  handler.IncrementErrorCount();
  handler.ReportMessage();
  EXPECT_EQ(boxes.Last().caption, "1 error");
  EXPECT_EQ(boxes.Last().text, "Line 3: bad value");
  EXPECT_EQ(boxes.Last().flags, unsigned(MB_OK | MB_ICONWARNING));
  handler.IncrementErrorCount();
  handler.ReportMessage();
  EXPECT_EQ(boxes.Last().caption, "2 errors");
  EXPECT_EQ(handler.GetMessageStream().str(), "Line 3: bad value") << "reporting does not empty the message";
  handler.Clear();
  handler.ReportMessage();
  EXPECT_EQ(boxes.Last().caption, "0 errors");
  EXPECT_EQ(boxes.Last().text, "");
}

TEST(ErrorHandlers, CannotOpenFileAsksOnlyTheMessageBoxHandler)
{
  RecordingMessageService boxes;
  ScopedMessageService scope(boxes);
  std::string text = "kept";

  GvErrorHandlerTrace trace;
  EXPECT_FALSE(trace.CannotOpenFile("a.xml", text));
  EXPECT_EQ(boxes.Count(), 0u);

  GvErrorHandlerMessageBox handler;
  // The answer is queued before the call, since the box takes it the moment it is shown; Retry
  // becomes true and Cancel false.
  boxes.QueueAnswer(IDRETRY);
  EXPECT_TRUE(handler.CannotOpenFile("a.xml", text));
  EXPECT_EQ(boxes.Last().text, "Cannot open file 'a.xml'");
  EXPECT_EQ(boxes.Last().flags, unsigned(MB_RETRYCANCEL | MB_ICONINFORMATION));

  // Text already in the message stream takes the place of the default "Cannot open file" sentence.
  handler.GetMessageStream().out() << "The legend is locked.";
  boxes.QueueAnswer(IDCANCEL);
  EXPECT_FALSE(handler.CannotOpenFile("a.xml", text));
  EXPECT_EQ(boxes.Last().text, "The legend is locked.");
  // The string passed along comes back unchanged from all three calls.
  EXPECT_EQ(text, "kept");
}

TEST(ErrorHandlers, StoreKeepsEveryReportOnItsOwnLine)
{
  GvErrorHandlerStoreMessage handler;
  handler.GetMessageStream().out() << "first";
  handler.ReportMessage();
  // Emptying the stream keeps "first" out of the second report, while the text already stored
  // remains.
  handler.GetMessageStream().Flush();
  // This text brings its own line end and must not get a second one, whereas "first" gains the one
  // it lacks.
  handler.GetMessageStream().out() << "second\n";
  handler.ReportMessage();
  EXPECT_EQ(handler.GetErrorMessage(), "first\nsecond\n");
}

TEST(ErrorHandlers, ClearDropsAnOpenPrefix)
{
  GvErrorHandlerStoreMessage handler;
  handler.GetMessageStream().out() << "old";
  // "old" is now set aside rather than in the visible text, so Clear has to drop both; a leftover
  // would make the last StartPrefix answer false.
  ASSERT_TRUE(handler.GetMessageStream().StartPrefix());
  handler.IncrementErrorCount();
  handler.Clear();
  EXPECT_EQ(handler.GetErrorCount(), 0);
  EXPECT_EQ(handler.GetMessageStream().str(), "");
  EXPECT_TRUE(handler.GetMessageStream().StartPrefix());
}
