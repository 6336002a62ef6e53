#pragma once
// Reporting file and parse problems to the user through the message service
// (platform/messageservice.h). Each function builds one text, shows it and
// answers false, so a caller can answer with the function's result; the
// Throw... functions throw the text as a FileException (platform/exception.h)
// instead, and the ...WithRetry functions let the user choose Retry.
//
// File problems show the path, the current working directory and the
// system's text for errno as it was when the function was called: call them
// right after the failing system call. Parse problems show the file, the
// line number and the expected and found texts, in a box with the
// application's caption (ApplicationCaption()).
//
// The extra text is optional: when not empty it ends the message, after two
// line feeds in file-problem texts and after one in parse-problem texts.

#include "platform/exception.h"
#include "platform/messageservice.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace ArdentaLib
{

class CStdioFile;

inline constexpr const char* kCannotOpenFile = "Error: Cannot open file";
inline constexpr const char* kCannotCreateFile = "Error: Cannot create file";

// The caption of the application's own boxes (parse problems, validation
// messages). Defaults to the name of the running program's file; the program
// may set its title.
std::string ApplicationCaption();
void SetApplicationCaption(const std::string& caption);
// Shows a text in a box with the application's caption; answers the button.
int ShowApplicationMessage(const std::string& text, unsigned flags = MB_OK);

// ---- file problems --------------------------------------------------------

// The system's text for an errno code (empty when it has none). The path is
// accepted for callers that pass it; the texts here have no place for it.
std::string FormatError(const std::string& path, int code);

// "File:\n\t<path>\n\nCurrent working directory:\n\t<cwd>\n\nError:\n\t<text of
// code>" and, when extra is not empty, "\n\n<extra>".
std::string FileErrorText(const std::string& path, int code, const std::string& extra = {});

// Error box (icon error, OK) with the file-problem text; false.
bool FileError(const std::string& path, const std::string& caption, const std::string& extra = {});
// Warning box with Retry and Cancel; true when the user chose Retry.
bool FileErrorWithRetry(const std::string& path, const std::string& caption, const std::string& extra = {});
// Throws a FileException: the text caption + "\n\n" + the file-problem text,
// the path as its file and the system's text as its reason.
[[noreturn]] void ThrowFileErrorException(const std::string& path, const std::string& caption,
                                          const std::string& extra = {});

// The same with the caption "Error: Cannot open file".
bool NoSuchFile(const std::string& path);
bool NoSuchFileWithRetry(const std::string& path);
[[noreturn]] void ThrowNoSuchFileException(const std::string& path);
// FileError with the caption "Error: Cannot create file".
bool CannotCreateFile(const std::string& path);

// ---- parse problems --------------------------------------------------------
// Each shows its text with boxType and the application's caption, then
// answers false. The forms that take a file close it (after the line number
// has been taken), so the caller must not read on.

inline constexpr unsigned kParseErrorBox = MB_OK | MB_ICONERROR;

// "File:\t<fileName>\n\n" (when fileName is not empty), then the message.
bool Error(const std::string& message, const std::string& fileName, const std::string& extra = {},
           unsigned boxType = kParseErrorBox);
// "File:\t<path>", "\nLine:\t<n>" when the file is open, "\n\n", the message.
bool Error(const std::string& message, CStdioFile& file, const std::string& extra = {},
           unsigned boxType = kParseErrorBox);
// "File:\t<fileName>\n" (when not empty), "Line:\t<n>" when the stream is
// open, "\n\n", the message. The stream is closed when open.
bool Error(const std::string& message, std::ifstream& stream, const std::string& fileName,
           const std::string& extra = {}, unsigned boxType = kParseErrorBox);
// The message alone; the handle is closed when not null and set to null.
bool Error(const std::string& message, FILE*& file, const std::string& extra = {}, unsigned boxType = kParseErrorBox);
// "File:\t<document URI>\nNear:\t<node name>\n\nError:\t", the message.
bool Error(const std::string& message, const XERCES_CPP_NAMESPACE::DOMNode* node, const std::string& extra = {},
           unsigned boxType = kParseErrorBox);

// The expected-text forms: the heading of the text-file form (none for the
// stream and handle forms), then ExpectedText(expected, found, extra). The
// stream is closed when it is in a good state.
bool Error(const std::string& expected, const std::string& found, CStdioFile& file, const std::string& extra = {},
           unsigned boxType = kParseErrorBox);
bool Error(const std::string& expected, const std::string& found, std::ifstream& stream, const std::string& extra = {},
           unsigned boxType = kParseErrorBox);
bool Error(const std::string& expected, const std::string& found, FILE*& file, const std::string& extra = {},
           unsigned boxType = kParseErrorBox);

// "File:\t<fileName>\n" (when not empty), then the expected-text sentence.
bool ExpectedError(const std::string& expected, const std::string& found, const std::string& fileName = {},
                   const std::string& extra = {}, unsigned boxType = kParseErrorBox);

// "Expected 'x' instead of 'y'", with texts longer than 16 characters moved
// onto lines of their own (see the .cpp), then "\n<extra>" when not empty.
std::string ExpectedText(const std::string& expected, const std::string& found, const std::string& extra = {});

// Warning box with OK and the application's caption; answers the box.
int ValidationErrorMessage(const std::string& text);

// The 1-based number of the line that holds the last character before the
// current position; a reader that has just consumed a whole line, its line
// feed included, gets that line's number. The position is kept.
int GetLineNumber(CStdioFile& file);
int GetLineNumber(std::istream& stream);

} // namespace ArdentaLib
