#pragma once
// Opening a file from outside (a project's inputs, tables, networks) for
// reading only when it is a regular file: a named pipe would block the open
// for good, and a device such as /dev/zero would never end.

#include <cstdio>
#include <string>

namespace ArdentaLib
{

// The file at path opened with the fopen mode (a reading mode), or null
// with errno set: EINVAL for something that is not a regular file. The
// open never blocks.
std::FILE* OpenRegularFile(const std::string& path, const char* mode = "rb");

// Lets transfers on fd wait again, after an open with O_NONBLOCK that must
// not wait for a pipe's other end. False, with errno set, when the
// descriptor's flags cannot be read or set (its flags then stay as they
// were: never set from a failed read).
bool ClearNonBlocking(int fd);

} // namespace ArdentaLib
