/*
 * Checks the framework's built-in texts, looked up by number in the current user-interface
 * language, and the formatter that fills in their inserts. The language is a setting shared by the
 * whole program, so each lookup block changes it through a scoped object that puts the former one
 * back.
 */
#include "framework/base/frameworktexts.h"
#include "framework/base/resourcetext.h"

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// Sets the user-interface language for one test.
struct ScopedLanguage
{
  // The old index is saved in the initialiser, before the body overwrites it.
  explicit ScopedLanguage(int index) : previous(UserInterfaceLanguageIndex()) { SetUserInterfaceLanguageIndex(index); }
  ~ScopedLanguage() { SetUserInterfaceLanguageIndex(previous); }
  int previous;
};
} // namespace

TEST(FrameworkTexts, FollowTheUserInterfaceLanguageWithEnglishWhereDutchIsTheSame)
{
  {
    ScopedLanguage english(0);
    EXPECT_EQ(FrameworkString(138), "%s and %s");
    EXPECT_EQ(FrameworkDialogText(5001, 2), "Cancel");
    EXPECT_EQ(FrameworkDialogText(102, 5015), "Linear");
  }
  {
    ScopedLanguage dutch(1);
    EXPECT_EQ(FrameworkString(138), "%s en %s");
    EXPECT_EQ(FrameworkDialogText(5001, 2), "Annuleren");
    EXPECT_EQ(FrameworkDialogText(102, 2), "Cancel") << "the editor's Cancel has no Dutch form";
    EXPECT_EQ(FrameworkDialogText(102, 5015), "Liniair");
    EXPECT_EQ(FrameworkDialogText(5002, 0), "Edit point");
  }
  // An index of -1, which is no language, gives the English texts.
  ScopedLanguage none(-1);
  EXPECT_EQ(FrameworkDialogText(5002, 5018), "N.B.: X between %g and %g");
  EXPECT_EQ(FrameworkString(99999), "");
  EXPECT_EQ(FrameworkDialogText(0, 137), "") << "messages are not dialog texts";
}

TEST(FrameworkTexts, FormatTakesInsertsInOrderWithoutReadingThemAsFormats)
{
  // An insert that is itself "%s" comes out unchanged, and a missing insert becomes empty text.
  const struct
  {
    const char* format;
    std::vector<std::string> inserts;
    const char* expected;
  } cases[] = {
    {"%s and %s", {"X", "Y"}, "X and Y"},
    {"between %g and %6.2lf", {"0.5", "%s"}, "between 0.5 and %s"},
    {"100%% of %s", {"Y"}, "100% of Y"},
    {"%s, %s", {"X"}, "X, "},
    {"a lone %, and one at the end %", {}, "a lone %, and one at the end %"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatFrameworkText(c.format, c.inserts), c.expected);
  }
}
