#pragma once
// Text read from files written on Windows: it is UTF-8 when it is valid UTF-8,
// else Windows-1252, which every byte sequence is.

#include <string>

namespace ArdentaLib
{

bool IsValidUtf8(const std::string& text);

// Each byte read as a Windows-1252 character, written as UTF-8. The five
// bytes that code page leaves undefined are kept as the same code points.
std::string Windows1252ToUtf8(const std::string& text);

// The text unchanged when it is valid UTF-8, else decoded as Windows-1252.
std::string DecodeWindowsText(const std::string& text);

} // namespace ArdentaLib
