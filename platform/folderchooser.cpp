/*
 * Looks up the process's folder chooser in a shared hook, with a declining one behind it so that
 * callers need no null test.
 */
#include "platform/folderchooser.h"

#include "platform/processhooks.h"

namespace ArdentaLib
{

namespace
{
class DecliningFolderChooser : public FolderChooser
{
public:
  bool ChooseFolder(const std::string&, const std::string&, unsigned, void*, std::string&) override { return false; }
};

} // namespace

FolderChooser& GetFolderChooser()
{
  static DecliningFolderChooser declining;
  FolderChooser* chooser = FolderChooserHook().Get();
  return chooser ? *chooser : declining;
}

FolderChooser* SetFolderChooser(FolderChooser* chooser)
{
  // Null is a valid argument: it brings the declining chooser back.
  return FolderChooserHook().Exchange(chooser);
}

} // namespace ArdentaLib
