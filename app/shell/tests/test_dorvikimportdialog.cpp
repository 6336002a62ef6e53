// The gross-emission document's import dialog under a virtual display: the
// user's three tables reach the document's import, and Cancel imports
// nothing.

#include <filesystem>
#include <string>

#include <wx/stattext.h>

#include "app/shell/dorvikimportdatadialog.h"
#include "app/ui/editbrowsectrl.h"
#include "dialogtesting.h"
#include "framework/base/resourcetext.h"
#include "project/dorvikdoc.h"
#include "project/sector.h"
#include "project/version.h"
#include "resources/tulmorresource.h"
#include "project/tests/demoproject.h"
#include "shelltesting.h"

namespace
{

// Runs the dialog against a document of its own, opened from a settings file written for the test,
// and compares the document before and after.
class DorvikImportDialogTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(std::filesystem::exists(kDemoFolder + "/demo.db")) << "the build makes the demo project";
    // The demo project's data as a gross-emission project.
    std::filesystem::copy_file(kDemoFolder + "/demo.db", m_Folder / "demo.db");
    // The settings name the database without a folder, and both files are put in the test's
    // folder.
    const std::string settings =
      m_Folder.Write("gross.ini", "[Quasko]\nMajorVersion=TulmorA\nMinorVersion=2\nRows=168\nColumns=120\n"
                                  "Xll=48000\nYll=56000\nCellSize=500\nDatabase=demo.db\n");
    ASSERT_TRUE(m_Doc.OnOpenDocument(settings)) << m_Messages.Last().text;
  }

  // Counts the nodes that are not sectors. A sector adds only what lies below it, so an empty one
  // counts 0.
  std::size_t Sources(QuaskoNode& node)
  {
    auto* sector = dynamic_cast<QuaskoSector*>(&node);
    if (!sector)
      return 1;
    std::size_t count = 0;
    for (QuaskoNode* child : sector->GetChildren())
      count += Sources(*child);
    return count;
  }

  DorvikDoc m_Doc;
};

} // namespace

TEST_F(DorvikImportDialogTest, TheChosenTablesAreImportedAndCancelImportsNothing)
{
  const std::size_t versions = m_Doc.GetVersions().size();
  const std::size_t sources = Sources(m_Doc.GetRootSector());
  // One source with one amount. The heading of the last column, 2030, is the name expected for the
  // version after the import.
  const std::string table = m_Folder.Write("diffuse.csv", "SYMBOL,NAME,SECTOR,SUBSECTOR,SOURCE,UNIT,2030\n"
                                                          "Cu,Copper,Traffic,Roads,Brakes,kg,12\n");
  ModalGuard guard;
  {
    // Lives in this block only, so its action is gone before the one for the second dialog is set.
    // The path is filled in before Cancel, so an import made in spite of it would show in the
    // counts.
    OnModal<DorvikImportDataDialog> act([&](DorvikImportDataDialog& shown) {
      Find<QuaskoEditBrowseCtrl>(shown, DorvikImportDataDialog::kDiffuseEmissionsEditId)->SetPath(table);
      Click(shown, wxID_CANCEL);
    });
    EXPECT_FALSE(RunDorvikImportData(m_App->GetMainFrame(), m_Doc));
    // Shows that the dialog really came up; without it a false result could also mean that nothing
    // was shown.
    EXPECT_TRUE(act.Acted());
  }
  EXPECT_EQ(m_Doc.GetVersions().size(), versions);
  EXPECT_EQ(Sources(m_Doc.GetRootSector()), sources);

  OnModal<DorvikImportDataDialog> act([&](DorvikImportDataDialog& shown) {
    EXPECT_EQ(shown.GetTitle().utf8_string(), LoadResourceString(IDS_DORVIK_IMPORT_TITLE));
    for (int id : {DorvikImportDataDialog::kPointEmissionsEditId, DorvikImportDataDialog::kDiffuseEmissionsEditId,
                   DorvikImportDataDialog::kSourceVariablesEditId})
    {
      auto* edit = Find<QuaskoEditBrowseCtrl>(shown, id);
      ASSERT_NE(edit, nullptr) << id;
      EXPECT_TRUE(edit->IsShownOnScreen()) << id;
      // Empty although a path was entered before Cancel: the dialog does not keep it for the next
      // time.
      EXPECT_EQ(edit->GetPath(), "") << id;
    }
    // Only one of the three tables is given; the import must succeed with the other two fields
    // empty.
    Find<QuaskoEditBrowseCtrl>(shown, DorvikImportDataDialog::kDiffuseEmissionsEditId)->SetPath(table);
    Click(shown, wxID_OK);
  });
  EXPECT_TRUE(RunDorvikImportData(m_App->GetMainFrame(), m_Doc));
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  ASSERT_NE(m_Doc.GetCurrentVersion(), nullptr);
  EXPECT_EQ(m_Doc.GetCurrentVersion()->GetName(), "2030");
  // The sector, subsector and source names of the table's only row.
  EXPECT_NE(m_Doc.FindOrAddSource("Traffic", "Roads", "Brakes", nullptr, false, false), nullptr);
  EXPECT_TRUE(m_Doc.IsModified());
}
