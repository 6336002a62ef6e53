/*
 * Exercises loading shared libraries, reading their version records, starting programs,
 * registering a library and keeping the current folder. A fixture library supplies the version
 * record and entry points, while the platform library serves as one that loads but lacks them.
 * Failures are reported through the message service, so the tests install a recording one and
 * compare the text, caption and flags of its last message.
 */
#include "framework/base/dynamiclibrary.h"
#include "framework/base/moduleversion.h"
#include "framework/base/paths.h"
#include "framework/base/preservedir.h"
#include "framework/base/processes.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
const std::string kFixture = std::string(TULMOR_TEST_RESOURCE_DIR) + "/libmodulefixture.so";
// A library of ours without a version record or entry points.
std::string Plain()
{
  return StdAppExecutableDir() + "libTulmorPlatform.so";
}

std::string Cwd()
{
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer);
}

// Notes the order in which the base class calls its two hooks. The answer of AfterLoad can be set
// from outside, so a test can make a library refuse after it has been loaded.
class RecordingLibrary : public GvDynamicLibrary
{
public:
  std::vector<std::string> calls;
  bool afterLoadAnswer = true;

protected:
  bool AfterLoad(void* module, std::string& errorText) override
  {
    calls.push_back(module ? "after" : "after-null");
    errorText = "seen";
    return afterLoadAnswer;
  }
  void BeforeUnload() override { calls.push_back("before"); }
};
} // namespace

TEST(ModuleVersion, ReadsTheRecordOfTheModuleItself)
{
  CModuleVersion version;
  EXPECT_EQ(version.GetValue("FileVersion"), "") << "nothing read yet";
  // This must run before the dlopen below, since the version is read only from a module that is
  // already in the process.
  EXPECT_EQ(version.GetFileVersionInfoA(kFixture.c_str()), 0) << "not loaded: nothing is loaded for it";

  void* fixture = ::dlopen(kFixture.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(fixture, nullptr) << ::dlerror();
  EXPECT_EQ(version.GetFileVersionInfoA(kFixture.c_str()), 1);
  EXPECT_EQ(version.dwSignature, ARDENTA_VERSION_SIGNATURE);
  EXPECT_EQ(version.dwFileVersionMS, 0x00020003u);
  EXPECT_EQ(version.dwFileVersionLS, 0x00040005u);
  EXPECT_EQ(version.GetValue("FileVersion"), "2.3.4.5");
  EXPECT_EQ(version.GetValue("FileDescription"), "Module fixture");
  EXPECT_EQ(version.GetValue("Missing"), "");
  EXPECT_EQ(version.GetLanguage(), 0x0409);
  EXPECT_EQ(version.GetCodePage(), 65001);

  CModuleVersion copy = version;
  EXPECT_EQ(copy.GetValue("FileVersion"), "2.3.4.5");
  ::dlclose(fixture);

  EXPECT_EQ(version.GetFileVersionInfoA("libArdentaLib.so"), 1);
  EXPECT_EQ(version.GetValue("InternalName"), "ArdentaLib");
  // A failed read also wipes the record of the previous module: the signature returns to 0 and the
  // code page to 1252.
  EXPECT_EQ(version.GetFileVersionInfoA(nullptr), 0) << "the test program has no record; its libraries' do not count";
  EXPECT_EQ(version.dwSignature, 0u);
  EXPECT_EQ(version.GetCodePage(), 1252);
  EXPECT_EQ(version.GetFileVersionInfoA("libsigc-2.0.so.0"), 0) << "a loaded library that is not ours";
}

TEST(ModuleVersion, DllGetVersion)
{
  DLLVERSIONINFO info{};
  EXPECT_TRUE(CModuleVersion::DllGetVersion(kFixture, info));
  // info started as zeros, so the size was filled in by the call: five fields of four bytes.
  EXPECT_EQ(info.cbSize, 20u);
  EXPECT_EQ(info.dwMajorVersion, 2u);
  EXPECT_EQ(info.dwMinorVersion, 3u);
  EXPECT_EQ(info.dwBuildNumber, 4u);
  EXPECT_FALSE(CModuleVersion::DllGetVersion(Plain(), info)) << "no entry point";
  EXPECT_FALSE(CModuleVersion::DllGetVersion("/nowhere/libx.so", info));
}

TEST(DynamicLibrary, LoadNamesAndUnload)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  TempFolder folder;
  const std::string upper = folder / "LIBFIXTURE.SO";
  std::filesystem::copy_file(kFixture, upper);

  RecordingLibrary library;
  std::string errorText;
  EXPECT_TRUE(library.UnloadDll()) << "nothing loaded";
  EXPECT_TRUE(library.LoadDll(upper, errorText)) << "the extension in any case";
  EXPECT_EQ(errorText, "seen");
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_EQ(library.GetFileName(), upper);
  EXPECT_NE(::dlsym(library.GetHandle(), "DllRegisterServer"), nullptr);

  // The refused name still costs the library that was loaded: BeforeUnload runs, and the handle
  // and file name are emptied.
  EXPECT_FALSE(library.LoadDll(folder / "tool.exe", errorText));
  EXPECT_EQ(library.calls, (std::vector<std::string>{"after", "before"})) << "the first is released before the check";
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_EQ(library.GetFileName(), "");
  EXPECT_EQ(recording.Last().text, "Invalid dll file name '" + folder / "tool.exe" + "'");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONERROR));

  // A bare name is looked for beside the program, never in the current folder.
  std::filesystem::copy_file(kFixture, folder / "libonlyhere.so");
  {
    // The scope ends right after the attempt, which brings the current folder back before the next
    // checks.
    CPreserveDir keep;
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    EXPECT_FALSE(library.LoadDll("libonlyhere.so", errorText));
  }
  // rfind with position 0 tests only how the message starts, because the loader's own explanation
  // follows.
  EXPECT_EQ(recording.Last().text.rfind("Unable to load library file '" + StdAppExecutableDir() + "libonlyhere.so'", 0),
            0u)
    << recording.Last().text;

  // A refusal by AfterLoad makes LoadDll return false but leaves the library loaded, so a caller
  // still has to unload it, and BeforeUnload then runs as usual.
  library.afterLoadAnswer = false;
  EXPECT_FALSE(library.LoadDll(kFixture, errorText)) << "AfterLoad decides";
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_TRUE(library.UnloadDll());
  EXPECT_EQ(library.calls.back(), "before");
  EXPECT_FALSE(library.IsLoaded());
}

TEST(Processes, CommandLinesAreSplitNotInterpreted)
{
  using Args = std::vector<std::string>;
  // Quotes group words and are dropped, an empty pair gives an empty argument, and a quote after a
  // backslash is an ordinary character. Shell signs such as ; | and $ have no meaning here.
  const struct
  {
    const char* line;
    Args arguments;
  } cases[] = {
    {"prog a  b\tc", {"prog", "a", "b", "c"}},
    {"\"/my dir/prog\" \"two words\" x", {"/my dir/prog", "two words", "x"}},
    {"prog \"\" end", {"prog", "", "end"}},
    {"prog say\\\"hi\\\"", {"prog", "say\"hi\""}},
    {"prog a;rm b|c $(d)", {"prog", "a;rm", "b|c", "$(d)"}},
    {"  ", {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }

  TempFolder folder;
  // Declared after the folder and so destroyed before it, which means the process has left the
  // folder by the time its destructor runs.
  CPreserveDir keep;
  ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
  // echo receives "hi;", "touch" and "made" as three plain arguments and succeeds.
  EXPECT_EQ(WinExecAndWait("echo hi; touch made"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "made")) << "no shell ran the second command";
}

TEST(Processes, ExitCodesAndFailures)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  EXPECT_EQ(ExecAndWait({"/bin/sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(WinExecAndWait("sh -c \"exit 7\""), 7) << "a bare program name from PATH";
  // A program ended by a signal gives 128 plus the signal number, here 143 for SIGTERM. The $$
  // reaches sh untouched, so the shell kills itself.
  EXPECT_EQ(WinExecAndWait("sh -c \"kill -TERM $$\""), 128 + 15);
  // Nonzero exit codes are results and show no message; only a program that cannot be started
  // does.
  EXPECT_EQ(recording.Count(), 0u);

  EXPECT_EQ(WinExecAndWait("/nowhere/prog --flag"), -1);
  EXPECT_EQ(recording.Last().text, "Cannot execute:\n\n/nowhere/prog --flag");
  EXPECT_EQ(recording.Last().caption, "WinExecAndWait");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(WinExecAndWait("no-such-program-anywhere"), -1);
  EXPECT_EQ(WinExecAndWait(""), -1);

  TempFolder folder;
  // The blank in the name shows that the argument is one file name and is not split, with or
  // without quotes around it.
  const std::string plain = folder.Write("with blank.sh", "exit 5\n");
  EXPECT_EQ(ExecBatchFile(plain), 5) << "not executable: run by /bin/sh";
  EXPECT_EQ(ExecBatchFile("\"" + plain + "\""), 5);
  // The script ends with 9 only if $0 is its full path; otherwise the failed test makes it end
  // with 1.
  const std::string runnable =
    folder.Write("run.sh", "#!/bin/sh\ntest \"$0\" = \"" + folder / "run.sh" + "\" && exit 9\n");
  std::filesystem::permissions(runnable, std::filesystem::perms::owner_all);
  EXPECT_EQ(ExecBatchFile(runnable), 9);
}

TEST(Processes, CallDllRegisterServer)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  // The entry point is found here, but it reports failure with code 1, which the message shows as
  // text, decimal and hex.
  EXPECT_FALSE(CallDllRegisterServer(kFixture));
  EXPECT_EQ(recording.Last().caption, "ARDENTA RegSvr32");
  EXPECT_EQ(recording.Last().text, "Registrating " + kFixture + " failed.\nError description:\n\t" + std::strerror(1) +
                                     "\nError code (decimal and hex):\n\t 1\n\t 1");

  EXPECT_FALSE(CallDllRegisterServer(Plain()));
  EXPECT_EQ(recording.Last().text, Plain() + " was loaded, but the DllRegisterServer entry point was not found.");

  EXPECT_FALSE(CallDllRegisterServer("/nowhere/libx.so"));
  EXPECT_EQ(recording.Last().caption, "ARDENTA RegSvr32");
  EXPECT_EQ(recording.Last().text.rfind("File:\n\t/nowhere/libx.so\n\n", 0), 0u);
}

TEST(PreserveDir, ComesBackToTheSavedFolder)
{
  const std::string before = Cwd();
  {
    CPreserveDir keep;
    EXPECT_EQ(keep.SavedFolder(), before);
    ASSERT_EQ(::chdir("/"), 0);
    {
      // The inner object saved "/", so its end returns there and not to the folder the test
      // started in.
      CPreserveDir inner;
      ASSERT_EQ(::chdir("/tmp"), 0);
    }
    EXPECT_EQ(Cwd(), "/");
  }
  EXPECT_EQ(Cwd(), before);
}
