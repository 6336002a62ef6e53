#include <charconv>

#include "algorithms/quaskoparameter.h"

void StreamerImpl<double>::Write(std::ostream& out, const std::any& value) const
{
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, std::any_cast<double>(value));
  out.write(text, result.ptr - text);
}

void StreamerImpl<double>::Read(std::istream& in, std::any& value) const
{
  double read{};
  in >> read;
  value = read;
}

std::unique_ptr<Streamer> StreamerImpl<double>::Clone() const
{
  return std::make_unique<StreamerImpl<double>>();
}
