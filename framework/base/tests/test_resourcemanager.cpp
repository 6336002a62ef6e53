/*
 * Checks the manager that loads one resource library per language and hands out its texts and
 * cursors by number. It also checks the brackets that make such a library the program's current
 * resource module for a while. The file name is built from base name, language and ".so" and is
 * looked for in the search folder only. A failed load shows one message and leaves the earlier
 * library in use, which the tests read from a recording message service.
 */
#include "framework/base/paths.h"
#include "framework/base/resourcemanager.h"
#include "platform/messageservice.h"
#include "resources/lvresource.h"

#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

using namespace ArdentaLib;

namespace
{
const char* const kNotFound = "Resource dll not found! Please reinstall.";

// The current resource module is shared by the whole process, so it is cleared before and after
// each test.
class ResourceManager : public testing::Test
{
protected:
  void SetUp() override { SetResourceHandle(nullptr); }
  void TearDown() override { SetResourceHandle(nullptr); }

  // A manager of the fixture library lvresTT.so.
  static void LoadFixture(GvResourceManager& manager)
  {
    manager.SetBaseName("lvres");
    manager.SetSearchFolder(TULMOR_TEST_RESOURCE_DIR);
    // ASSERT_TRUE returns from this helper only, not from the test that called it.
    ASSERT_TRUE(manager.SetLanguage("TT"));
  }

  RecordingMessageService m_Boxes;
  ScopedMessageService m_Scope{m_Boxes};
};
} // namespace

TEST_F(ResourceManager, LoadsTheLanguageLibrariesFromTheProgramFolder)
{
  GvResourceManager manager;
  EXPECT_EQ(manager.GetSearchFolder(), StdAppExecutableDir());
  manager.SetBaseName("lvres");
  EXPECT_EQ(static_cast<ResourceHandle>(manager), nullptr);

  ASSERT_TRUE(manager.SetLanguage("EN"));
  EXPECT_EQ(static_cast<ResourceHandle>(manager)->GetPath(), StdAppExecutableDir() + "lvresEN.so");
  EXPECT_EQ(manager.GetString(IDS_LV_MENU_COPY), "Copy to clipboard");
  const ArdentaCursorResource* pan = manager.GetCursor(IDC_LV_PAN);
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(pan->width, 16);
  // The last row is read to show that the table really has as many rows as the height says.
  EXPECT_EQ(std::string(pan->rows[pan->height - 1]).size(), 16u);

  ASSERT_TRUE(manager.SetLanguage("NL"));
  EXPECT_EQ(manager.GetString(IDS_LV_MENU_COPY), "Kopi\xC3\xAB"
                                                 "ren naar klembord");
  EXPECT_NE(manager.GetCursor(IDC_LV_ZOOM_IN), nullptr);
  EXPECT_EQ(m_Boxes.Count(), 0u);
}

TEST_F(ResourceManager, EveryLanguageHasTheSameNumbers)
{
  GvResourceManager english, dutch;
  english.SetBaseName("lvres");
  dutch.SetBaseName("lvres");
  ASSERT_TRUE(english.SetLanguage("EN"));
  ASSERT_TRUE(dutch.SetLanguage("NL"));
  // Only whether a text is present is compared, so a number known to one language and not the
  // other fails.
  for (unsigned id = 0; id < 1000; ++id)
  {
    SCOPED_TRACE(id);
    EXPECT_EQ(english.GetString(id).empty(), dutch.GetString(id).empty());
  }
}

TEST_F(ResourceManager, NeverLooksInTheCurrentFolder)
{
  TempFolder scratch;
  // If the current folder were searched, this file would be found and fail to load, giving a
  // different message from the one expected below.
  scratch.Write("lvresQQ.so", "whatever");
  const std::string previous = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(scratch.Path().c_str()), 0);

  GvResourceManager manager;
  manager.SetBaseName("lvres");
  const bool loaded = manager.SetLanguage("QQ");
  // The old folder is restored before the checks, since a failing ASSERT would leave the test at
  // once.
  ASSERT_EQ(::chdir(previous.c_str()), 0);

  EXPECT_FALSE(loaded);
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().text, kNotFound);
  EXPECT_EQ(m_Boxes.Last().flags & MB_ICONMASK, unsigned(MB_ICONERROR));
}

TEST_F(ResourceManager, FailedLanguageKeepsTheWorkingLibrary)
{
  GvResourceManager manager;
  LoadFixture(manager);
  const ResourceHandle working = manager;

  TempFolder scratch;
  const std::string garbage = scratch.Write("lvresGG.so", "not a library");
  std::filesystem::create_symlink(std::string(TULMOR_TEST_RESOURCE_DIR) + "/lvresXX.so", scratch / "lvresXX.so");
  // Changing the search folder affects later loads only; the fixture library stays in use.
  manager.SetSearchFolder(scratch.Path());

  struct Case
  {
    const char* language;
    const char* inText;
  };
  // The last language would lead to "lvres/../GG.so", a path that steps out of the plain file
  // name, and is answered as not found.
  const Case cases[] = {
    {"GG", "File:\t"},                // exists but does not load
    {"XX", "not a resource library"}, // a library, but not one of ours
    {"ZZ", kNotFound},                // no such file
    {"/../GG", kNotFound},            // not a file of the search folder
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.language);
    // Emptied for each case, so that the count of one below belongs to this load alone.
    m_Boxes.Clear();
    EXPECT_FALSE(manager.SetLanguage(c.language));
    EXPECT_EQ(static_cast<ResourceHandle>(manager), working);
    EXPECT_EQ(manager.GetString(1), "fixture text");
    ASSERT_EQ(m_Boxes.Count(), 1u);
    EXPECT_NE(m_Boxes.Last().text.find(c.inText), std::string::npos) << m_Boxes.Last().text;
    if (c.language == std::string("GG"))
    {
      EXPECT_NE(m_Boxes.Last().text.find(garbage), std::string::npos) << "names the file";
    }
  }
}

TEST_F(ResourceManager, TextsAndCursorsByNumber)
{
  GvResourceManager none;
  EXPECT_EQ(none.GetString(1), "");
  EXPECT_EQ(none.GetCursor(300), nullptr);

  GvResourceManager manager;
  LoadFixture(manager);
  EXPECT_EQ(manager.GetString(1), "fixture text");
  EXPECT_EQ(manager.GetString(2).size(), 511u) << "cut to 511 bytes";
  // Text 3 has a character of several bytes that begins at the last allowed byte. Cutting through
  // it would leave a broken character, so 510 bytes remain.
  EXPECT_EQ(manager.GetString(3), manager.GetString(2).substr(0, 510))
    << "a character across the limit is left out whole";
  EXPECT_EQ(manager.GetString(4), "");
  const ArdentaCursorResource* cross = manager.GetCursor(300);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->hotSpotX, 1);
  EXPECT_EQ(std::string(cross->rows[1]), "#.#");
  EXPECT_EQ(manager.GetCursor(301), nullptr);
}

TEST_F(ResourceManager, NestedBracketsRestoreOnlyAtTheOutermostEnd)
{
  std::string error;
  // Stands for the program's own resources, the module that must be current again after the
  // brackets.
  const ResourceModule* program = ResourceModule::Load(StdAppExecutableDir() + "lvresEN.so", error);
  ASSERT_NE(program, nullptr) << error;
  SetResourceHandle(program);

  GvResourceManager manager;
  LoadFixture(manager);
  const ResourceHandle viewer = manager;
  {
    GvResourceHandleGuard outer(manager);
    EXPECT_EQ(GetResourceHandle(), viewer);
    {
      // A second bracket on the same manager only deepens the nesting; if its end restored the
      // module, the outer bracket would go on with the wrong texts.
      GvResourceHandleGuard inner(manager);
      EXPECT_EQ(LoadResourceString(GetResourceHandle(), 1), "fixture text");
    }
    EXPECT_EQ(GetResourceHandle(), viewer) << "the inner end does not restore";
  }
  EXPECT_EQ(GetResourceHandle(), program);

  try
  {
    // The guard's destructor runs while the exception unwinds the stack, so no handler has to
    // restore the module.
    GvResourceHandleGuard guard(manager);
    throw std::runtime_error("leaves the scope");
  }
  catch (const std::runtime_error&)
  {
  }
  EXPECT_EQ(GetResourceHandle(), program) << "restored when an exception leaves the bracket";

  GvResourceManager withoutLanguage;
  // With no language loaded SetHandle changes nothing, yet RestoreHandle still puts the default
  // module in place. That default is null here, so the program's module is no longer current
  // afterwards.
  withoutLanguage.SetDefaultModule(nullptr);
  withoutLanguage.SetHandle();
  EXPECT_EQ(GetResourceHandle(), program) << "nothing to switch to";
  withoutLanguage.RestoreHandle();
  EXPECT_EQ(GetResourceHandle(), nullptr) << "the default module is put back";
}

TEST_F(ResourceManager, OneManagerPerProcess)
{
  GvResourceManager& instance = GvResourceManagerSingleton::Instance();
  EXPECT_EQ(&instance, &GvResourceManagerSingleton::Instance());
  // A guard made without a manager uses the shared one.
  GvResourceHandleGuard guard;
  EXPECT_EQ(&guard.GetManager(), &instance);
}
