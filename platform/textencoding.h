#pragma once
// Text read from files written on Windows: it is UTF-8 when it is valid UTF-8,
// else Windows-1252, which every byte sequence is.

#include <cstddef>
#include <string>

namespace ArdentaLib
{

bool IsValidUtf8(const std::string& text);

// Each byte read as a Windows-1252 character, written as UTF-8. The five
// bytes that code page leaves undefined are kept as the same code points.
std::string Windows1252ToUtf8(const std::string& text);

// The text unchanged when it is valid UTF-8, else decoded as Windows-1252.
std::string DecodeWindowsText(const std::string& text);

// In a UTF-8 text, the byte offset after its first `count` characters
// (text.size() when it holds exactly that many); npos when it holds fewer.
std::size_t Utf8CharacterOffset(const std::string& text, std::size_t count);

// A UTF-8 text cut to at most `count` characters, never inside one. Decode
// first (DecodeWindowsText): a cut before would split the characters that
// decoding makes.
std::string CutToCharacters(const std::string& text, std::size_t count);

// UTF-16 text (as XML parsers hand it out), null-terminated, as UTF-8; an
// unpaired surrogate becomes U+FFFD. Null gives an empty text.
std::string Utf16ToUtf8(const char16_t* text);
// The same for count units, which may hold nulls.
std::string Utf16ToUtf8(const char16_t* units, std::size_t count);

// UTF-8 text as UTF-16 in wide; false (wide unchanged) when the text is not
// valid UTF-8 (IsValidUtf8).
bool Utf8ToUtf16(const std::string& text, std::u16string& wide);

} // namespace ArdentaLib
