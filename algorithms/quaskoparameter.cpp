/*
 * Pairs a type-erased value with the streamer that knows its type and turns it into text and back.
 * The typed setters all end in Install, which replaces streamer and value together, while
 * WriteText and ReadText reach the value through the streamer alone. Code that changes the value
 * through the mutable GetValue must keep the streamer's type, or the next WriteText throws
 * std::bad_any_cast.
 */
#include "algorithms/quaskoparameter.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

// ---- text streamer ----

void StreamerImpl<std::string>::Write(std::ostream& out, const std::any& value) const
{
  out << std::any_cast<const std::string&>(value);
}

std::string StreamerImpl<std::string>::ReadLine(std::istream& in)
{
  std::string line;
  // The size is tested before the next character is looked at, so a line of 1500 characters yields
  // its first 1023 and leaves the other 477 in the stream.
  while (line.size() < kMaxTextLength)
  {
    const auto next = in.peek();
    // A lone CR ends a line as well as LF and CR LF do.
    if (next == std::char_traits<char>::eof() || next == '\n' || next == '\r')
      break;
    line.push_back(static_cast<char>(in.get()));
  }
  return line;
}

void StreamerImpl<std::string>::Read(std::istream& in, std::any& value) const
{
  value = ReadLine(in);
}

std::unique_ptr<Streamer> StreamerImpl<std::string>::Clone() const
{
  return std::make_unique<StreamerImpl<std::string>>();
}

// ---- parameter ----

QuaskoParameter::QuaskoParameter(double value)
{
  SetDouble(*this, value);
}

// A unique_ptr cannot be copied, hence the clone; a default-constructed or moved-from parameter
// has no streamer to clone.
QuaskoParameter::QuaskoParameter(const QuaskoParameter& other)
    : m_Streamer(other.m_Streamer ? other.m_Streamer->Clone() : nullptr),
      m_Value(other.m_Value),
      m_Changed(other.m_Changed),
      m_Stored(other.m_Stored),
      m_Version(other.m_Version)
{
}

QuaskoParameter& QuaskoParameter::operator=(const QuaskoParameter& other)
{
  if (this != &other)
  {
    // The copy is complete before this object changes, so an exception while copying leaves it as
    // it was. The std::move selects the defaulted move assignment; without it this operator would
    // call itself.
    QuaskoParameter copy(other);
    *this = std::move(copy);
  }
  return *this;
}

QuaskoParameter& QuaskoParameter::Install(QuaskoParameter& parameter, std::unique_ptr<Streamer> streamer,
                                          std::any value)
{
  parameter.m_Streamer = std::move(streamer);
  // `value` is local to this call, so the old value swapped into it is destroyed on return.
  SwapValue(parameter.m_Value, value);
  return parameter;
}

QuaskoParameter& QuaskoParameter::SetPath(QuaskoParameter& parameter, const QuaskoPath& path)
{
  return Install(parameter, std::make_unique<StreamerImpl<QuaskoPath>>(), std::any(path));
}

QuaskoParameter& QuaskoParameter::SetString(QuaskoParameter& parameter, const std::string& text)
{
  return Install(parameter, std::make_unique<StreamerImpl<std::string>>(), std::any(text));
}

QuaskoParameter& QuaskoParameter::SetDouble(QuaskoParameter& parameter, double value)
{
  return SetValue(parameter, value);
}

QuaskoPath QuaskoParameter::GetPath(const QuaskoParameter& parameter)
{
  return std::any_cast<const QuaskoPath&>(parameter.m_Value);
}

std::string QuaskoParameter::GetString(const QuaskoParameter& parameter)
{
  return std::any_cast<const std::string&>(parameter.m_Value);
}

double QuaskoParameter::GetDouble(const QuaskoParameter& parameter)
{
  // any_cast does not convert: a parameter set with an int or a float throws here too.
  return std::any_cast<double>(parameter.m_Value);
}

void QuaskoParameter::SwapValue(std::any& first, std::any& second)
{
  std::any firstCopy = first;
  first = second;
  second = std::move(firstCopy);
}

// Numbers in stored texts are always in the "C" locale, whatever the user's
// locale is.
std::string QuaskoParameter::WriteText() const
{
  if (!m_Streamer)
    return {};
  std::ostringstream out;
  out.imbue(std::locale::classic());
  m_Streamer->Write(out, m_Value);
  return out.str();
}

bool QuaskoParameter::ReadText(const std::string& text)
{
  if (!m_Streamer)
    return true;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  // Reading goes into a copy, so a refused text leaves m_Value untouched.
  std::any read = m_Value;
  m_Streamer->Read(in, read);
  // A number is read from the text's start (a unit may follow, as stored
  // texts have it), but a text without one is refused, not taken as 0.
  if (const double* number = std::any_cast<double>(&read))
  {
    // "12.5 m" passes as 12.5, "abc" fails in the stream, and "1e39" is a finite double but above
    // the float maximum of about 3.4e38, so it is refused.
    if (in.fail() || !std::isfinite(*number) || std::fabs(*number) > std::numeric_limits<float>::max())
      return false;
  }
  else if ((read.type() == typeid(int) || read.type() == typeid(float) || read.type() == typeid(long)) && in.fail())
    return false;
  // Texts and paths arrive here without a test of the stream, so an empty text is accepted as a
  // value.
  m_Value = std::move(read);
  return true;
}
