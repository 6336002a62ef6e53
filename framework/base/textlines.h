#pragma once
// Reading and writing text files line by line and field by field. A line
// ends at LF, at CR LF (one line end) or at a lone CR; the end of the file
// also ends a line. Lines are written with LF. Long lines are cut to the
// caller's buffer (n characters: at most n - 1 and the ending zero), never
// overrun it.
//
// The strict readers (SkipRestOfLine with required, SkipOptionalTrailingLine,
// ReadStr) report garbage and early ends of file through Error
// (errorreporting.h), which names the file and line and closes the file: the
// caller gets false and must not read on.
//
// Numbers are read and written in the "C" locale, whatever the user's.

#include <cstdio>
#include <istream>
#include <string>

namespace ArdentaLib
{

class CStdioFile;

// ---- lines ---------------------------------------------------------------

// True when the line ended with a line end; false at the end of the file,
// even when characters were read (they are in the buffer).
bool GetLine(char* buffer, size_t n, CStdioFile& file);
bool GetLine(std::string& line, CStdioFile& file);
// Reads one line of at most limit characters into line, for files from
// outside whose lines have a limit: false at the end of the file. A longer
// line answers true with tooLong set and its first limit characters, and the
// file is left inside that line (the caller stops reading there), so that a
// line without end is never read whole.
bool GetLineWithin(std::string& line, size_t limit, CStdioFile& file, bool& tooLong);
// False only when the file ended before any character of the line; an
// unterminated last line answers true.
bool GetLine(char* buffer, size_t n, FILE* file);
bool GetLine(std::string& line, FILE* file);
// As GetLine with a C stream, without the white space that starts the line.
bool GetLTrimmedLine(std::string& line, FILE* file);
// False when nothing was read and the stream is at its end. A line of n or
// more characters leaves the stream failed, as std::istream::getline does.
bool GetLine(char* buffer, size_t n, std::istream& stream);

// Reads one line and drops it; answers as GetLine.
bool ReadLine(CStdioFile& file);

// Reads one line (at most 511 characters; lines starting with "//" are
// skipped): true when it is "<key>=<value>" with key matching without regard
// to case; value gets the text after the '='.
bool GetKeyValueLine(const std::string& key, char* value, size_t n, FILE* file);

// Reads one line; false with the warning box "'<expected>' expected instead
// of '<line>'" when it is not exactly expected.
bool CheckLabel(const std::string& expected, CStdioFile& file);

// Reads to the end of the line: true at a line end, false at the end of the
// file.
bool SkipRestOfLine(CStdioFile& file);
void SkipRestOfLine(FILE* file);
// Ignores up to 32767 characters up to and including the next LF.
void SkipRestOfLine(std::istream& stream);
// Reads to the end of the line skipping blanks and tabs: true at a line end.
// Other characters answer false; when required they are reported ("Garbage
// '...' at end of line.") and so is the end of the file ("Unexpected end of
// file").
bool SkipRestOfLine(CStdioFile& file, bool required);
// As SkipRestOfLine(file, true), but the end of the file is fine.
bool SkipOptionalTrailingLine(CStdioFile& file);

// ---- fields ----------------------------------------------------------------

// Reads up to the separator, which is consumed and not stored. The end of
// the file gives "Unexpected end of file." and false.
bool ReadStr(char* buffer, size_t n, CStdioFile& file, char separator);
// Stops at any character of separators (or a zero byte) and tells which.
bool ReadStr(char* buffer, size_t n, CStdioFile& file, const char* separators, char& found);
// Keeps every character, however long the field.
bool ReadStr(std::string& text, CStdioFile& file, char separator);
// One number ("%lf" and " %d" of the C library).
bool ReadDbl(double& value, CStdioFile& file);
bool ReadInt(int& value, CStdioFile& file);

// Writes the text without a line end; true.
bool PutLine(const std::string& text, CStdioFile& file);
// Writes "\n"; true.
bool WriteLine(CStdioFile& file);
// Writes the text, then the separator unless it is '\0'; true.
bool WriteStr(const std::string& text, CStdioFile& file, char separator);
// WriteStr of the number with "%d" and "%.7lg".
bool WriteInt(int value, CStdioFile& file, char separator);
bool WriteDbl(double value, CStdioFile& file, char separator);

// ---- whole files -----------------------------------------------------------

// True when the path ends in ".xml" (any case) or the file's first line
// starts with "<?xml" (any case, after a UTF-8 byte-order mark).
bool IsXMLFile(const std::string& path);

// Writes text as the whole file, turning "\n", "\r", "\t", "\b" back into a
// line feed, a carriage return, a tab and a blank, and "\x" into x. False
// with the "Error: Cannot create file" box when the file cannot be written.
bool LineToFile(const std::string& text, const std::string& path);

// Reads the whole file into one line, writing a tab as "\t", a line feed as
// "\n", a carriage return as "\r", a blank as "\b" and a backslash as "\\";
// stops when fewer than three places are left. False when it does not open.
bool FileToLine(const std::string& path, char* buffer, size_t n);

} // namespace ArdentaLib
