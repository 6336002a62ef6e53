// Every library of ours that the project stands on carries its own version
// record, so the about box and support can tell which build is loaded.
#include "framework/base/moduleversion.h"

#include <gtest/gtest.h>

#include "project/basedoc.h"

TEST(VersionRecords, EachLoadedLibraryOfOursHasItsOwn)
{
  // Referencing the document keeps the whole library chain loaded.
  QuaskoBaseDoc* keep = nullptr;
  (void)keep;
  const struct
  {
    const char* file;
    const char* internalName;
  } libraries[] = {
    {"libTulmorPlatform.so", "TulmorPlatform"}, {"libArdentaLib.so", "ArdentaLib"},
    {"libQuaskoCore.so", "QuaskoCore"},         {"libQuaskoAlgorithms.so", "QuaskoAlgorithms"},
    {"libQuaskoProject.so", "QuaskoProject"},
  };
  for (const auto& library : libraries)
  {
    SCOPED_TRACE(library.file);
    ArdentaLib::CModuleVersion version;
    ASSERT_EQ(version.GetFileVersionInfoA(library.file), 1);
    EXPECT_EQ(version.GetValue("InternalName"), library.internalName);
    EXPECT_EQ(version.GetValue("OriginalFilename"), library.file);
    EXPECT_EQ(version.GetValue("ProductName"), "Tulmor");
  }
}
