#pragma once
// A file chooser for tests (install it with ArdentaLib::ScopedFileChooser):
// it answers the file choices from a queue and keeps what was asked.

#include <string>
#include <vector>

#include "platform/filechooser.h"

// Answers file choices from a queue (none left: declined) and counts them.
class RecordingFileChooser : public ArdentaLib::FileChooser
{
public:
  bool ChooseFile(const ArdentaLib::FileChoice& choice, std::string& chosen) override
  {
    choices.push_back(choice);
    if (answers.empty())
      return false;
    chosen = answers.front();
    answers.erase(answers.begin());
    return true;
  }
  std::vector<ArdentaLib::FileChoice> choices;
  std::vector<std::string> answers;
};
