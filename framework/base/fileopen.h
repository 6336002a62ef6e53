#pragma once
// Opening files patiently: three tries 100 ms apart, then (when asked) the
// Retry/Cancel box "Error: Cannot open file", then (when asked) a thrown
// std::string with the file-problem text (errorreporting.h). Every file the
// library reads is opened this way.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace ArdentaLib
{

class CFile;

// The stream forms add the stream's own direction to mode; an output stream
// is opened for output even when mode lacks std::ios::out.
bool FileOpenWithRetry(bool askRetry, bool throwOnFailure, std::ofstream& stream, const std::string& path,
                       std::ios::openmode mode = std::ios::out);
bool FileOpenWithRetry(bool askRetry, bool throwOnFailure, std::ifstream& stream, const std::string& path,
                       std::ios::openmode mode = std::ios::in);
// flags: CFile::OpenFlags. This form also waits after its third failed try.
bool FileOpenWithRetry(bool askRetry, bool throwOnFailure, CFile& file, const std::string& path, unsigned flags);
// A C stream opened with fopen's mode text, or null.
FILE* FileOpenWithRetry(bool askRetry, bool throwOnFailure, const std::string& path, const char* mode);

// How the tries wait: by default the calling thread sleeps. Tests install a
// wait that does not sleep. Answers the previous wait (empty: the default).
using RetryWait = std::function<void(std::chrono::milliseconds)>;
RetryWait SetFileOpenRetryWait(RetryWait wait);

} // namespace ArdentaLib
