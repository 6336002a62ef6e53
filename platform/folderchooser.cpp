#include "platform/folderchooser.h"

#include <atomic>

namespace ArdentaLib
{

namespace
{
class DecliningFolderChooser : public FolderChooser
{
public:
  bool ChooseFolder(const std::string&, const std::string&, unsigned, void*, std::string&) override
  {
    return false;
  }
};

std::atomic<FolderChooser*> g_Chooser{nullptr};
} // namespace

FolderChooser& GetFolderChooser()
{
  static DecliningFolderChooser declining;
  FolderChooser* chooser = g_Chooser;
  return chooser ? *chooser : declining;
}

FolderChooser* SetFolderChooser(FolderChooser* chooser)
{
  return g_Chooser.exchange(chooser);
}

} // namespace ArdentaLib
