/*
 * Carries out the version dialogs' edits on the document. CommitText, Lock and AddVersion ask
 * IsEditable first and finish by marking the document modified; the first two also set the
 * version's own changed flag. AddVersion relies on CheckNewName, which judges the trimmed name
 * against those the document holds. Nothing is cached here, so each call works on the document's
 * present versions.
 */
#include "app/docview/versionmanagement.h"

#include <algorithm>
#include <cctype>

#include "project/basedoc.h"
#include "project/outputfolders.h"
#include "project/version.h"
#include "resources/tulmorresource.h"

namespace
{
// The longest name of one folder that the file systems we write to take,
// in bytes.
constexpr std::size_t kMaxFolderNameBytes = 255;

std::string LowerAscii(std::string text)
{
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 0x7f would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsOneFolderName(const std::string& name)
{
  if (name == "." || name == "..")
    return false;
  // Bytes from 0x80 up pass, so UTF-8 letters are allowed: "v1.2" passes, "a/b" does not.
  return std::none_of(name.begin(), name.end(),
                      [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; });
}
} // namespace

bool IsCurrentVersionEditable(const QuaskoBaseDoc& document)
{
  // A document without a current version counts as not editable, so callers need no null test of
  // their own.
  const QuaskoVersion* version = document.GetCurrentVersion();
  return !document.IsReadOnly() && version && !version->IsLocked();
}

std::string VersionListText(const QuaskoVersion& version)
{
  return version.GetName() + (version.IsLocked() ? "*" : "");
}

unsigned VersionNameMessageId(VersionNameProblem problem)
{
  switch (problem)
  {
  case VersionNameProblem::Empty:
    return IDS_VERSION_NAME_EMPTY;
  case VersionNameProblem::NotOneFolder:
    return IDS_VERSION_NAME_NOT_ONE_FOLDER;
  case VersionNameProblem::TooLong:
    return IDS_VERSION_NAME_TOO_LONG;
  case VersionNameProblem::Taken:
    return IDS_VERSION_NAME_TAKEN;
  case VersionNameProblem::None:
    break;
  }
  // Reached for None. The switch has no default, so a compiler can warn when a new problem gets no
  // message.
  return 0;
}

QuaskoVersionManagement::QuaskoVersionManagement(QuaskoBaseDoc& document) : m_Document(document) {}

std::vector<QuaskoVersion*> QuaskoVersionManagement::Versions() const
{
  const auto versions = m_Document.GetVersions();
  // The list is a copy, unaffected by versions added later; the pointers still refer to the
  // document's own versions.
  return std::vector<QuaskoVersion*>(versions.begin(), versions.end());
}

bool QuaskoVersionManagement::IsEditable() const
{
  return !m_Document.IsReadOnly();
}

std::vector<QuaskoVersion*> QuaskoVersionManagement::ParentCandidates() const
{
  std::vector<QuaskoVersion*> locked;
  for (QuaskoVersion* version : m_Document.GetVersions())
    if (version->IsLocked())
      locked.push_back(version);
  return locked;
}

const std::string& QuaskoVersionManagement::Text(const QuaskoVersion& version, int tab)
{
  // A tab number other than kDocumentationTab means the purpose, here and in CommitText; both must
  // keep the same rule.
  return tab == kDocumentationTab ? version.GetDocumentation() : version.GetPurpose();
}

bool QuaskoVersionManagement::CommitText(QuaskoVersion* version, int tab, const std::string& text)
{
  if (!version || !IsEditable() || text == Text(*version, tab))
    return false;
  const std::string trimmed = TrimName(text);
  if (tab == kDocumentationTab)
    version->SetDocumentation(trimmed);
  else
    version->SetPurpose(trimmed);
  version->SetModified(true);
  m_Document.SetModifiedFlag(true);
  return true;
}

bool QuaskoVersionManagement::Lock(QuaskoVersion* version)
{
  if (!version || !IsEditable() || version->IsLocked())
    return false;
  version->SetLocked(true);
  version->SetModified(true);
  m_Document.SetModifiedFlag(true);
  return true;
}

VersionNameProblem QuaskoVersionManagement::CheckNewName(const std::string& name) const
{
  const std::string trimmed = TrimName(name);
  if (trimmed.empty())
    return VersionNameProblem::Empty;
  if (!IsOneFolderName(trimmed))
    return VersionNameProblem::NotOneFolder;
  // The folder is named as the output tree writes names.
  if (SafePathComponent(trimmed).size() > kMaxFolderNameBytes)
    return VersionNameProblem::TooLong;
  // Both sides are folded before comparing: with "Base" stored, " base " is trimmed and folded to
  // "base" and reported as Taken.
  const std::string folded = LowerAscii(trimmed);
  for (QuaskoVersion* version : m_Document.GetVersions())
    if (LowerAscii(version->GetName()) == folded)
      return VersionNameProblem::Taken;
  return VersionNameProblem::None;
}

QuaskoVersion* QuaskoVersionManagement::AddVersion(const std::string& name, QuaskoVersion* parent)
{
  if (!IsEditable() || CheckNewName(name) != VersionNameProblem::None)
    return nullptr;
  QuaskoVersion* version = m_Document.AddVersion(parent, name);
  m_Document.SetModifiedFlag(true);
  return version;
}
