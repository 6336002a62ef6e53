#pragma once
// The data-version dialogs' work on the document, apart from their windows:
// the list texts, editing a version's purpose and documentation, locking,
// the parents a new version may have, the check of a new version's name and
// making the version.
//
// A version's name is also the name of its output folder below the project's
// emissions folder, so a new name must be one folder name of its own: not
// empty, not "." or "..", without a path separator or control character, no
// longer than a folder name may be, and unlike every other version's name,
// letter case aside (projects move to systems whose file names ignore case).
//
// A project opened read-only (another program has it open) keeps nothing
// that is edited, so nothing in it is editable: its versions are neither
// locked, made nor described here.
//
// @warning No wx header here.

#include <string>
#include <vector>

class QuaskoBaseDoc;
class QuaskoVersion;

// The project is not read-only and has a current data version that is not
// locked: the views may change what the version holds.
bool IsCurrentVersionEditable(const QuaskoBaseDoc& document);

// The list text of a version: its name, followed by "*" when it is locked.
std::string VersionListText(const QuaskoVersion& version);

// The two texts the management dialog edits, by its tab.
enum QuaskoVersionTextTab : int
{
  kPurposeTab = 0,
  kDocumentationTab = 1,
};

// What is wrong with a new version's name.
enum class VersionNameProblem
{
  None,
  Empty,        // nothing but white space
  NotOneFolder, // ".", "..", a separator or a control character
  TooLong,      // its output folder's name would pass the file system's limit
  Taken,        // another version has it, letter case aside
};

// The message that refuses a name with that problem; 0 for none.
unsigned VersionNameMessageId(VersionNameProblem problem);

class QuaskoVersionManagement
{
public:
  // Texts of the dialogs by number.
  static constexpr unsigned kPurposeTabTextId = 20535;
  static constexpr unsigned kDocumentationTabTextId = 20536;
  static constexpr unsigned kLockWarningId = 20537;

  // The document keeps its versions; it must outlive this.
  explicit QuaskoVersionManagement(QuaskoBaseDoc& document);

  // The document's versions in its order.
  std::vector<QuaskoVersion*> Versions() const;
  // Whether the versions may be changed here: not in a read-only project.
  bool IsEditable() const;

  // The versions a new version may derive from: the locked ones, in order.
  std::vector<QuaskoVersion*> ParentCandidates() const;

  // The purpose (tab 0) or the documentation (tab 1) of the version.
  static const std::string& Text(const QuaskoVersion& version, int tab);
  // Stores the edited text of that tab, trimmed of white space at both ends,
  // when it differs from the stored text: sets the version's changed flag and
  // marks the document modified, also for a locked version. False when
  // nothing changed (or for no version, or a read-only project).
  bool CommitText(QuaskoVersion* version, int tab, const std::string& text);

  // Locks a version that is not locked: its locked and changed flags, and
  // the document modified. False for no version, a locked one or a
  // read-only project. A locked version is never unlocked.
  bool Lock(QuaskoVersion* version);

  // The name's problem, checked trimmed of white space as the version would
  // keep it.
  VersionNameProblem CheckNewName(const std::string& name) const;
  // Makes a version of that name under the parent (null: none), with the
  // current local date and time, appended to the document's versions; the
  // document is marked modified. Null, making nothing, when the name has a
  // problem or the project is read-only.
  QuaskoVersion* AddVersion(const std::string& name, QuaskoVersion* parent);

private:
  QuaskoBaseDoc& m_Document;
};
