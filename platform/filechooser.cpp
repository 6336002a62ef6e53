/*
 * Looks up the process's file chooser in a shared hook, falling back to one that declines when the
 * hook holds null.
 */
#include "platform/filechooser.h"

#include "platform/processhooks.h"

namespace ArdentaLib
{

namespace
{
class DecliningFileChooser : public FileChooser
{
public:
  bool ChooseFile(const FileChoice&, std::string&) override { return false; }
};
} // namespace

FileChooser& GetFileChooser()
{
  // Static, so the returned reference outlives the call.
  static DecliningFileChooser declining;
  FileChooser* chooser = FileChooserHook().Get();
  return chooser ? *chooser : declining;
}

FileChooser* SetFileChooser(FileChooser* chooser)
{
  return FileChooserHook().Exchange(chooser);
}

} // namespace ArdentaLib
