#pragma once
// The file chooser of the program: the toolkit's modal file dialog.

#include "platform/filechooser.h"

namespace ArdentaLib
{

// Shows wxFileDialog on the calling (UI) thread, owned by the given
// wxWindow* or else by the application's top window. Saving asks before it
// overwrites and adds the default extension to a name without one; opening
// accepts only a file that exists.
class WxFileChooser : public FileChooser
{
public:
  bool ChooseFile(const FileChoice& choice, std::string& chosen) override;
};

} // namespace ArdentaLib
