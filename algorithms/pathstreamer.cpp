/*
 * Converts path parameters between their stored text and the path used at run time. Both
 * directions work against ProjectPath, so it must name the right project folder before either
 * runs.
 */
#include "algorithms/quaskoparameter.h"

#include "algorithms/studyarea.h"
#include "framework/base/paths.h"

void StreamerImpl<QuaskoPath>::Write(std::ostream& out, const std::any& value) const
{
  // Throws std::bad_any_cast when the value holds another type.
  const std::string path = std::any_cast<const QuaskoPath&>(value).string();
  if (path.empty())
    return;
  out << ArdentaLib::GetRelativePath(ProjectPath, path, '\\');
}

void StreamerImpl<QuaskoPath>::Read(std::istream& in, std::any& value) const
{
  const std::string text = StreamerImpl<std::string>::ReadLine(in);
  // An empty text stays an empty path: it must not become the project folder.
  if (text.empty())
    value = QuaskoPath();
  else
    value = QuaskoPath(ArdentaLib::GetFullPath(ProjectPath, text));
}

std::unique_ptr<Streamer> StreamerImpl<QuaskoPath>::Clone() const
{
  return std::make_unique<StreamerImpl<QuaskoPath>>();
}
