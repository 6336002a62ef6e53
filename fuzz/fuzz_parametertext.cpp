// Parameter texts as the database stores them: numbers, texts and paths
// (resolved against the project folder, looked up without regard to case).

#include "fuzzing.h"

#include "algorithms/quaskoparameter.h"
#include "algorithms/studyarea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool project = (ProjectPath = fuzzing::Folder() / "project.ini", true);
  (void)project;
  const std::string text(reinterpret_cast<const char*>(data), size);
  QuaskoParameter number(0.0);
  number.ReadText(text);
  number.WriteText();
  QuaskoParameter words;
  QuaskoParameter::SetString(words, "").ReadText(text);
  words.WriteText();
  QuaskoParameter path;
  QuaskoParameter::SetPath(path, QuaskoPath()).ReadText(text);
  path.WriteText();
  return 0;
}
