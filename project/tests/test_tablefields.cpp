/*
 * Checks the helpers that read and write single table fields: blank tests, numbers with a decimal
 * point or comma, quoting, and the separators of the user's locale. OneFeature supplies a real OGR
 * feature whose field 0 is text and field 1 is a number. UserLocale changes the environment
 * variables for one scope, and the separator functions are expected to follow these while the
 * program's own numeric locale stays "C".
 */
#include "project/tablefields.h"

#include <cpl_error.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One feature of an in-memory layer with a text field and a real field.
class OneFeature
{
public:
  OneFeature()
  {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("Memory");
    // The Memory driver keeps the layer in RAM, so no file is needed. Fields are created in the
    // order text, then real, and the tests address them by those indices, 0 and 1.
    m_Source.reset(driver->Create("", 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = m_Source->CreateLayer("table", nullptr, wkbNone, nullptr);
    OGRFieldDefn text("NAME", OFTString);
    OGRFieldDefn real("VALUE", OFTReal);
    layer->CreateField(&text);
    layer->CreateField(&real);
    m_Feature.reset(OGRFeature::CreateFeature(layer->GetLayerDefn()));
  }

  // The same feature is reused by each call, so the real field is unset when no number is given;
  // otherwise a value from an earlier call would remain. The returned pointer stays owned by this
  // object.
  OGRFeature* With(const char* text, std::optional<double> real = std::nullopt)
  {
    m_Feature->SetField(0, text);
    if (real)
      m_Feature->SetField(1, *real);
    else
      m_Feature->UnsetField(1);
    return m_Feature.get();
  }

private:
  struct CloseSource
  {
    void operator()(GDALDataset* source) const { GDALClose(source); }
  };
  std::unique_ptr<GDALDataset, CloseSource> m_Source;
  // Declared after the dataset so that it is destroyed first: the feature refers to the definition
  // of a layer the dataset owns.
  std::unique_ptr<OGRFeature, decltype(&OGRFeature::DestroyFeature)> m_Feature{nullptr, &OGRFeature::DestroyFeature};
};

// Sets the user's locale in the environment for the test and puts the old
// values back.
class UserLocale
{
public:
  explicit UserLocale(const char* name)
  {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
    {
      // The value is copied into a string before the variable is changed, since the pointer from
      // getenv may not survive unsetenv or setenv. All three are cleared so that LC_ALL alone
      // decides.
      const char* value = std::getenv(variable);
      m_Saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(variable);
    }
    setenv("LC_ALL", name, 1);
  }
  ~UserLocale()
  {
    // A variable that was absent before is unset again, not set to an empty text, which would be a
    // different environment.
    for (const auto& [variable, value] : m_Saved)
      value ? setenv(variable, value->c_str(), 1) : unsetenv(variable);
  }

  // Whether the system has the locale at all.
  static bool Exists(const char* name)
  {
    // newlocale returns null for a locale the system lacks, and it leaves the program's current
    // locale untouched.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (locale)
      freelocale(locale);
    return locale != nullptr;
  }

private:
  std::vector<std::pair<const char*, std::optional<std::string>>> m_Saved;
};

const char kDecimalComma[] = "nl_NL.UTF-8";
} // namespace

TEST(TableFields, FeatureFieldIsEmptyWhenBlank)
{
  OneFeature table;
  EXPECT_TRUE(IsFeatureFieldEmpty(nullptr, 0));
  EXPECT_TRUE(IsFeatureFieldEmpty(table.With(""), 0));
  EXPECT_TRUE(IsFeatureFieldEmpty(table.With(" \t \t"), 0));
  EXPECT_FALSE(IsFeatureFieldEmpty(table.With(" 0 "), 0));
  EXPECT_TRUE(IsFeatureFieldEmpty(table.With("x"), 1)) << "an unset real field";
  EXPECT_FALSE(IsFeatureFieldEmpty(table.With("x", 0.0), 1));
}

TEST(TableFields, FeatureFieldAsDoubleTakesADecimalComma)
{
  OneFeature table;
  EXPECT_EQ(GetFeatureFieldAsDouble(nullptr, 0), 0.0);
  EXPECT_EQ(GetFeatureFieldAsDouble(table.With("2,5"), 0), 2.5);
  EXPECT_EQ(GetFeatureFieldAsDouble(table.With("-1.25e2"), 0), -125.0);
  EXPECT_EQ(GetFeatureFieldAsDouble(table.With("x", 3.75), 1), 3.75);
  // Field 7 does not exist in the layer; the quiet handler keeps any GDAL error about it out of
  // the test output, and the pop restores the former handler.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  EXPECT_EQ(GetFeatureFieldAsDouble(table.With("x", 3.75), 7), 0.0) << "no such field";
  CPLPopErrorHandler();
}

TEST(TableFields, QuoteIfContainsMakesOneTableField)
{
  struct Case
  {
    const char* text;
    const char* needle;
    const char* expected;
  };
  // Quotes are added when the text holds the needle, a quotation mark or a line break, and inner
  // quotation marks are doubled: 5" pipe becomes "5"" pipe" even without a semicolon. A comma is
  // left alone here because the needle is a semicolon.
  const Case cases[] = {
    {"Zinc", ";", "Zinc"},
    {"Zinc; dissolved", ";", "\"Zinc; dissolved\""},
    {"Zinc, dissolved", ";", "Zinc, dissolved"},
    {"say \"hi\"; now", ";", "\"say \"\"hi\"\"; now\""},
    {"5\" pipe", ";", "\"5\"\" pipe\""},
    {"two\nlines", ";", "\"two\nlines\""},
    {"", ";", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QuoteIfContains(c.text, c.needle), c.expected);
  }
}

TEST(TableFields, SeparatorsFollowTheUsersLocaleNotTheProgramsOne)
{
  if (!UserLocale::Exists(kDecimalComma))
    GTEST_SKIP() << "no locale " << kDecimalComma;
  ASSERT_STREQ(setlocale(LC_NUMERIC, nullptr), "C") << "the program's own numeric locale";
  {
    // Each locale gets its own block, so its destructor restores the environment before the next
    // one is set.
    UserLocale user(kDecimalComma);
    EXPECT_EQ(LocaleDecimalSeparator(), ",");
    // With a comma as decimal sign the list separator has to be another character, or 2,5 would
    // read as two fields.
    EXPECT_EQ(LocaleListSeparator(), ";");
    EXPECT_EQ(QuoteIfContains("Zinc; dissolved", LocaleListSeparator()), "\"Zinc; dissolved\"");
  }
  {
    UserLocale user("C");
    EXPECT_EQ(LocaleDecimalSeparator(), ".");
    EXPECT_EQ(LocaleListSeparator(), ",");
  }
  {
    UserLocale user("xx_NOWHERE.UTF-8");
    EXPECT_EQ(LocaleDecimalSeparator(), ".") << "a locale the system lacks";
    EXPECT_EQ(LocaleListSeparator(), ",");
  }
}
