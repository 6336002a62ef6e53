#pragma once
// One of the program's language libraries as the current resource module
// for a scope, so that texts by number read as the program shows them in
// that language.

#include <gtest/gtest.h>

#include <string>

#include "framework/base/paths.h"
#include "framework/base/resourcemodule.h"

class ProgramTexts
{
public:
  static constexpr const char* kEnglish = "ResTulmor_EN.so";
  static constexpr const char* kDutch = "ResTulmor_NL.so";

  // library: the file's name in the test program's folder, where the build
  // puts the libraries.
  explicit ProgramTexts(const char* library)
  {
    std::string error;
    const auto* module = ArdentaLib::ResourceModule::Load(ArdentaLib::AppExecutableDir() + library, error);
    EXPECT_NE(module, nullptr) << error;
    ArdentaLib::SetResourceHandle(module);
  }
  ~ProgramTexts() { ArdentaLib::SetResourceHandle(m_Previous); }
  ProgramTexts(const ProgramTexts&) = delete;
  ProgramTexts& operator=(const ProgramTexts&) = delete;

private:
  ArdentaLib::ResourceHandle m_Previous = ArdentaLib::GetResourceHandle();
};
