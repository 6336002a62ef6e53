#include "algorithms/quaskoparameter.h"

#include "algorithms/studyarea.h"

void StreamerImpl<QuaskoPath>::Write(std::ostream& out, const std::any& value) const
{
  out << std::any_cast<const QuaskoPath&>(value).string();
}

void StreamerImpl<QuaskoPath>::Read(std::istream& in, std::any& value) const
{
  value = QuaskoPath(StreamerImpl<std::string>::ReadLine(in));
}

std::unique_ptr<Streamer> StreamerImpl<QuaskoPath>::Clone() const
{
  return std::make_unique<StreamerImpl<QuaskoPath>>();
}
