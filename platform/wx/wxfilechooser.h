#pragma once
// The file chooser of the program: the toolkit's modal file dialog.

#include "platform/filechooser.h"

namespace ArdentaLib
{

// Shows wxFileDialog on the calling (UI) thread, owned by the given
// wxWindow* or else by the application's top window. Saving takes a new
// name as well as an existing file, asks before it overwrites one (unless
// the choice adds to it) and adds the default extension to a name without
// one; opening accepts only a file that exists.
class WxFileChooser : public FileChooser
{
public:
  bool ChooseFile(const FileChoice& choice, std::string& chosen) override;

  // The dialog's style (wxFD_ flags) for the choice.
  static long DialogStyle(const FileChoice& choice);
};

} // namespace ArdentaLib
