#pragma once
// The one file chooser of the process: where the user picks a file to open
// or a file name to save under (the common file dialogs).
//
// The program installs a wx implementation (platform/wx/wxfilechooser.h);
// tests install their own. Without an installed chooser nobody can answer
// and every choice is declined.
//
// @warning Do not add any dependency on wxWidgets to this header.

#include <string>

namespace ArdentaLib
{

struct FileChoice
{
  // true: a file name to save under; false: an existing file to open.
  bool save = false;
  std::string title;
  // Where the dialog starts and the name it proposes (both may be empty).
  std::string initialFolder;
  std::string initialName;
  // Filters as "Description|*.ext|Description|*.a;*.b" (may be empty: every
  // file).
  std::string wildcard;
  // Added to a typed name without extension when saving, without the dot
  // ("csv"); empty: none.
  std::string defaultExtension;
  // Saving only: false when an existing file is added to rather than
  // replaced (and a missing one made), so the dialog takes it without
  // asking.
  bool confirmOverwrite = true;
  // The window to stay above (a wxWindow* for the wx chooser), or null for
  // the main window.
  void* owner = nullptr;
};

class FileChooser
{
public:
  virtual ~FileChooser() = default;

  // True and the full path in chosen when the user chose a file; false (and
  // chosen unchanged) when the user cancelled.
  virtual bool ChooseFile(const FileChoice& choice, std::string& chosen) = 0;
};

// The installed chooser (never null: one that declines when none is set).
FileChooser& GetFileChooser();

// Installs a chooser and answers the previous one (null when it was the
// built-in one). The caller keeps ownership and must outlive its use.
FileChooser* SetFileChooser(FileChooser* chooser);

// Installs a chooser for a scope and puts the previous one back.
class ScopedFileChooser
{
public:
  explicit ScopedFileChooser(FileChooser& chooser) : m_Previous(SetFileChooser(&chooser)) {}
  ~ScopedFileChooser() { SetFileChooser(m_Previous); }
  ScopedFileChooser(const ScopedFileChooser&) = delete;
  ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

private:
  FileChooser* m_Previous;
};

} // namespace ArdentaLib
