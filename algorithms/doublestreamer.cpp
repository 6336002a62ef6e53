#include <charconv>
#include <locale>

#include "algorithms/quaskoparameter.h"

void StreamerImpl<double>::Write(std::ostream& out, const std::any& value) const
{
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, std::any_cast<double>(value));
  out.write(text, result.ptr - text);
}

void StreamerImpl<double>::Read(std::istream& in, std::any& value) const
{
  // The stream may carry the user's locale (a decimal comma, '.' grouping
  // thousands): read in the "C" locale, and give the stream its own back.
  const std::locale previous = in.imbue(std::locale::classic());
  double read{};
  in >> read;
  in.imbue(previous);
  value = read;
}

std::unique_ptr<Streamer> StreamerImpl<double>::Clone() const
{
  return std::make_unique<StreamerImpl<double>>();
}
