/*
 * Checks how message texts are found and filled in: texts come from the current resource module,
 * and the file message falls back to a built-in English text when none is set. The fixture class
 * switches that process-wide module for one scope, so a test sees both states by calling before
 * and inside it.
 */
#include "framework/base/errorreporting.h"
#include "framework/base/resourcemodule.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// Makes the fixture library lvresTT.so the current resource module, as the
// program does with its language library, and puts the previous one back.
class CurrentModuleIsFixture
{
public:
  CurrentModuleIsFixture()
  {
    std::string error;
    const ResourceModule* module = ResourceModule::Load(TULMOR_TEST_RESOURCE_DIR "/lvresTT.so", error);
    EXPECT_NE(module, nullptr) << error;
    SetResourceHandle(module);
  }
  ~CurrentModuleIsFixture() { SetResourceHandle(m_Previous); }

private:
  // The initialiser runs before the constructor body, so it still sees the old handle.
  ResourceHandle m_Previous = GetResourceHandle();
};
} // namespace

TEST(ResourceText, TextsComeFromTheCurrentModule)
{
  EXPECT_EQ(LoadResourceString(1), "") << "no module set";
  CurrentModuleIsFixture fixture;
  EXPECT_EQ(LoadResourceString(1), "fixture text");
  EXPECT_EQ(LoadResourceString(4711), "") << "a number the library lacks";
}

TEST(ResourceText, FileMessageShowsThePathAsItIs)
{
  RecordingMessageService boxes;
  ScopedMessageService scope(boxes);
  const std::string path = "/data/100%1 %s%%.csv";

  ShowResourceMessage(path);
  {
    CurrentModuleIsFixture fixture;
    ShowResourceMessage(path);
  }

  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Cannot open the file " + path);
  // The path holds %1, %s and %%, yet arrives unchanged, while the %% of the library's own text
  // becomes one percent sign.
  EXPECT_EQ(boxes.Boxes()[1].text, "Kan " + path + " niet lezen (100%)");
  EXPECT_EQ(boxes.Boxes()[1].caption, ApplicationCaption());
  EXPECT_EQ(boxes.Boxes()[1].flags, unsigned(MB_OK));
}

TEST(ResourceText, InsertsAreReplacedInOnePass)
{
  EXPECT_EQ(FormatMessageInserts("%2 before %1, 100%%", {"a%2", "b"}), "b before a%2, 100%");
  // An insert that was not given becomes empty, and a lone % at the end stays.
  EXPECT_EQ(FormatMessageInserts("%3 and %", {"a"}), " and %");
}
