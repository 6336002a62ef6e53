#pragma once
// The failures this system's own code throws. Every class carries the text a
// user may read (what()), the file the failure concerns (empty when none) and
// the short reason (the system's text for a file that does not open, the
// problem found in a file's contents); the text never names a source line.
//
// Thrown where the problem is found, caught where the user's action started,
// which shows what() once (see the README's "How an error reaches the user").
// The model core's family (modelcore/exceptions.h) and the database layer's
// exception derive from Exception too, so one handler can take them all.
//
// Copying never throws: the texts are shared between copies.

#include <memory>
#include <stdexcept>
#include <string>

namespace ArdentaLib
{

class Exception : public std::runtime_error
{
public:
  // message is the whole text for the user; reason defaults to it.
  explicit Exception(const std::string& message, const std::string& file = {}, const std::string& reason = {});

  // The file the failure concerns; empty when it concerns none.
  const std::string& File() const noexcept;
  // What went wrong, without the file: the message when no shorter reason
  // was given.
  const std::string& Reason() const noexcept;

private:
  struct Details;
  std::shared_ptr<const Details> m_Details;
};

// A file that cannot be opened, created, read or written; the reason is the
// system's text for the failure.
class FileException : public Exception
{
public:
  using Exception::Exception;
};

// A file or text whose contents are not what its reader takes (a settings
// value, a command file, an archive); the reason says what was found.
class FormatException : public Exception
{
public:
  using Exception::Exception;
};

// The user gave up (closed a chooser that the work needed): the action stops
// and there is nothing to report. Its text is "Action cancelled by the user".
class CancelledException : public Exception
{
public:
  CancelledException();
};

inline constexpr const char* kCancelledText = "Action cancelled by the user";

// A call that breaks a function's rules, or asks for what is not built: a
// fault of the program, not of its input.
class LogicException : public Exception
{
public:
  using Exception::Exception;
};

// Memory that an action needs cannot be had: the action is refused, and
// what it worked on is left as it was before it.
class OutOfMemoryException : public Exception
{
public:
  using Exception::Exception;
};

} // namespace ArdentaLib
