// The data-version dialogs' work on the document: which names a new version
// may have (its name is also its output folder's), what editing, locking
// and deriving a version change, and which versions may be a parent.

#include "app/docview/versionmanagement.h"

#include <gtest/gtest.h>

#include <string>

#include "project/basedoc.h"
#include "project/version.h"
#include "resources/tulmorresource.h"

namespace
{
// Gives each test a document with a locked version, Base, and an unlocked one derived from it,
// Work. The modified flags are cleared last, so a flag found set later comes from the test's own
// steps.
class VersionManagementTest : public ::testing::Test
{
protected:
  VersionManagementTest()
  {
    m_Base = m_Doc.AddVersion(nullptr, "Base");
    m_Base->SetLocked(true);
    m_Work = m_Doc.AddVersion(m_Base, "Work");
    m_Base->SetModified(false);
    m_Work->SetModified(false);
    m_Doc.SetModifiedFlag(false);
  }

  // Declared before m_Versions, which is constructed from it: members are initialised in
  // declaration order. The two version pointers below are only borrowed from the document.
  QuaskoBaseDoc m_Doc;
  QuaskoVersionManagement m_Versions{m_Doc};
  QuaskoVersion* m_Base = nullptr;
  QuaskoVersion* m_Work = nullptr;
};
} // namespace

TEST_F(VersionManagementTest, ANewNameMustNameAFolderOfItsOwn)
{
  // The rows share one document and the accepted names stay in it, so each accepted row needs a
  // name that no earlier row has used. " work " is refused because names are compared after
  // trimming and without regard to case.
  const struct
  {
    const char* name;
    VersionNameProblem problem;
  } cases[] = {
    {"Scenario 2030", VersionNameProblem::None}, {"  Scenario  ", VersionNameProblem::None},
    {"v1.2", VersionNameProblem::None},          {"", VersionNameProblem::Empty},
    {" \t ", VersionNameProblem::Empty},         {".", VersionNameProblem::NotOneFolder},
    {" .. ", VersionNameProblem::NotOneFolder},  {"a/b", VersionNameProblem::NotOneFolder},
    {"a\\b", VersionNameProblem::NotOneFolder},  {"line\nbreak", VersionNameProblem::NotOneFolder},
    {"Work", VersionNameProblem::Taken},         {" work ", VersionNameProblem::Taken},
    {"BASE", VersionNameProblem::Taken},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    // Has to come before AddVersion: once the name has been added, the same check would report it
    // as taken.
    EXPECT_EQ(m_Versions.CheckNewName(c.name), c.problem);
    const std::size_t before = m_Doc.GetVersions().size();
    QuaskoVersion* made = m_Versions.AddVersion(c.name, nullptr);
    EXPECT_EQ(made != nullptr, c.problem == VersionNameProblem::None);
    EXPECT_EQ(m_Doc.GetVersions().size(), before + (made ? 1 : 0));
    // An accepted name marks the document as modified. Clearing the flag lets the next refused row
    // prove that it changed nothing.
    if (made)
      m_Doc.SetModifiedFlag(false);
    else
      EXPECT_FALSE(m_Doc.IsModified()) << "a refused name changes nothing";
  }
  EXPECT_EQ(VersionNameMessageId(VersionNameProblem::Taken), static_cast<unsigned>(IDS_VERSION_NAME_TAKEN));
  // Id 0 stands for no message, since there is no problem to report.
  EXPECT_EQ(VersionNameMessageId(VersionNameProblem::None), 0u);
}

// The name is its output folder's name, which a file system keeps to 255
// bytes: counted in bytes of the folder name as the output tree writes it.
TEST_F(VersionManagementTest, ANewNameMayNotPassTheLengthOfAFolderName)
{
  // The limit applies after trimming and after encoding. The second row has 258 characters but 255
  // once trimmed. 253 letters plus a two-byte character make exactly 255 and pass, while 254 plus
  // two make 256 and fail. "%41" with 252 letters is 255 bytes as typed, but "%" is written as
  // "%25", giving 257.
  const struct
  {
    std::string name;
    VersionNameProblem problem;
  } cases[] = {
    {std::string(255, 'v'), VersionNameProblem::None},
    {"  " + std::string(255, 'v') + " ", VersionNameProblem::None},
    {std::string(256, 'v'), VersionNameProblem::TooLong},
    {std::string(313, 'v'), VersionNameProblem::TooLong},
    {std::string(253, 'v') + "\xc3\xa9", VersionNameProblem::None},
    {"\xc3\xa9" + std::string(254, 'v'), VersionNameProblem::TooLong}, // 256 bytes, 255 letters
    {"%41" + std::string(252, 'v'), VersionNameProblem::TooLong},          // written as "%2541..."
  };
  for (const auto& c : cases)
  {
    // Traces the length instead of the name, which would fill the message with hundreds of
    // letters.
    SCOPED_TRACE(c.name.size());
    EXPECT_EQ(m_Versions.CheckNewName(c.name), c.problem);
  }
  const std::size_t before = m_Doc.GetVersions().size();
  // AddVersion has to refuse the name by itself, even when the caller has not asked CheckNewName
  // first.
  EXPECT_EQ(m_Versions.AddVersion(std::string(313, 'v'), nullptr), nullptr);
  EXPECT_EQ(m_Doc.GetVersions().size(), before);
  EXPECT_EQ(VersionNameMessageId(VersionNameProblem::TooLong), static_cast<unsigned>(IDS_VERSION_NAME_TOO_LONG));
}

TEST_F(VersionManagementTest, ANewVersionHasItsParentTheDateAndIsListedLast)
{
  QuaskoVersion* made = m_Versions.AddVersion(" Scenario ", m_Base);
  // Stops the test here on failure, as the lines below dereference the pointer.
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "Scenario");
  EXPECT_EQ(made->GetParent(), m_Base);
  // Only the year is checked, because the rest of the date depends on when the test runs.
  EXPECT_NE(made->GetCreateDate().year, 0) << "made now";
  EXPECT_FALSE(made->IsLocked());
  EXPECT_EQ(m_Versions.Versions().back(), made);
  EXPECT_TRUE(m_Doc.IsModified());
}

TEST_F(VersionManagementTest, EditedTextsAreStoredTrimmedOnlyWhenTheyDifferAlsoInALockedVersion)
{
  // Set directly on the record, not through CommitText. The checks below count on this leaving
  // both modified flags clear.
  m_Base->SetPurpose("Reference");
  EXPECT_FALSE(m_Versions.CommitText(m_Base, kPurposeTab, "Reference")) << "the same text";
  EXPECT_FALSE(m_Base->IsModified());
  EXPECT_FALSE(m_Doc.IsModified());

  // The blanks and the line break at the ends are dropped before storing, and what remains differs
  // from "Reference", so this counts as a change.
  EXPECT_TRUE(m_Versions.CommitText(m_Base, kPurposeTab, "  Reference 2021\n"));
  EXPECT_EQ(m_Base->GetPurpose(), "Reference 2021");
  EXPECT_TRUE(m_Base->IsModified()) << "a locked version's texts may be edited";
  EXPECT_TRUE(m_Doc.IsModified());

  // The document is already marked by the edit above, so only the stored text is looked at here.
  EXPECT_TRUE(m_Versions.CommitText(m_Work, kDocumentationTab, " Notes "));
  EXPECT_EQ(m_Work->GetDocumentation(), "Notes");
  EXPECT_EQ(m_Work->GetPurpose(), "") << "the other tab's text stays";
  // Without a version there is nothing to store, and the call reports no change.
  EXPECT_FALSE(m_Versions.CommitText(nullptr, kPurposeTab, "x"));
}

TEST_F(VersionManagementTest, LockingIsOneWayAndOnlyLockedVersionsMayBeParents)
{
  EXPECT_EQ(m_Versions.ParentCandidates(), (std::vector<QuaskoVersion*>{m_Base}));
  EXPECT_EQ(VersionListText(*m_Base), "Base*");
  EXPECT_EQ(VersionListText(*m_Work), "Work");

  // The return value tells whether the call changed anything. This has to run before Work is
  // locked, since that marks the document and would hide a wrong mark made here.
  EXPECT_FALSE(m_Versions.Lock(m_Base)) << "locked already";
  EXPECT_FALSE(m_Doc.IsModified());
  EXPECT_TRUE(m_Versions.Lock(m_Work));
  EXPECT_TRUE(m_Work->IsLocked());
  EXPECT_TRUE(m_Work->IsModified());
  EXPECT_TRUE(m_Doc.IsModified());
  // Locking Work is enough to make it a candidate, and the candidates keep the document's order.
  EXPECT_EQ(m_Versions.ParentCandidates(), (std::vector<QuaskoVersion*>{m_Base, m_Work}));
}
