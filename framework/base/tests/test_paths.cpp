/*
 * Checks the path functions: turning full paths into relative ones and back, finding names whose
 * case differs, splitting, joining and shortening paths, and testing for or creating files and
 * folders. Paths come in with backslashes or forward slashes, with or without a drive letter. Much
 * of this is pure text work on paths that need not exist, while the case lookup and the folder
 * functions run against a real temporary folder.
 */
#include "framework/base/paths.h"

#include "testsupport/tempfolder.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
struct RelativeCase
{
  // The base is a file, and paths are taken relative to the folder it lies in.
  const char* base;
  const char* path;
  const char* relative;
  // Null where the way back is not checked, because the path differs from the base already in the
  // case of its drive letter and is returned unchanged.
  const char* full;
};

// The same cases in the Windows form of old projects and in the Linux form.
const RelativeCase kRelativeCases[] = {
  {"c:\\proj\\settings.ini", "c:\\proj\\maps\\a.asc", ".\\maps\\a.asc", "c:/proj/maps/a.asc"},
  {"c:\\proj\\settings.ini", "c:\\data\\a.asc", "..\\data\\a.asc", "c:/data/a.asc"},
  {"c:\\proj\\settings.ini", "c:\\proj", "..\\proj", "c:/proj"},
  {"c:\\proj\\settings.ini", "C:\\Proj\\Maps\\A.asc", "C:\\Proj\\Maps\\A.asc", nullptr},
  {"/proj/settings.ini", "/proj/maps/a.asc", ".\\maps\\a.asc", "/proj/maps/a.asc"},
  {"/proj/settings.ini", "/data/a.asc", "..\\data\\a.asc", "/data/a.asc"},
  {"/proj/settings.ini", "/proj", "..\\proj", "/proj"},
  {"/proj/settings.ini", "/proj/", ".", "/proj"},
  {"/proj/settings.ini", "/Proj/Maps/A.asc", "..\\Proj\\Maps\\A.asc", "/Proj/Maps/A.asc"},
  {"/home/u/proj/settings.ini", "/home/u/data/x/a.asc", "..\\data\\x\\a.asc", "/home/u/data/x/a.asc"},
  {"/home/u/proj/sub/settings.ini", "/home/v/a.asc", "..\\..\\..\\v\\a.asc", "/home/v/a.asc"},
  {"/proj/settings.ini", "/projx/a.asc", "..\\projx\\a.asc", "/projx/a.asc"},
  {"/proj\\settings.ini", "/proj/maps\\a.asc", ".\\maps\\a.asc", "/proj/maps/a.asc"},
};
} // namespace

TEST(Paths, RelativeAndFullAreInverseAndKeepCase)
{
  for (const auto& c : kRelativeCases)
  {
    SCOPED_TRACE(std::string(c.base) + " | " + c.path);
    // From /home/u/proj/sub/ to /home/v/a.asc only /home/ is shared, so sub, proj and u each cost
    // one "..", followed by v\a.asc. Without a final slash "/proj" counts as a name in the root
    // and gives "..\proj", while "/proj/" is the base folder itself and gives ".".
    const std::string relative = GetRelativePath(c.base, c.path);
    EXPECT_EQ(relative, c.relative);
    if (c.full)
    {
      // The full form is written with forward slashes whatever the input used, so it can differ
      // from c.path in its separators.
      EXPECT_EQ(GetFullPath(c.base, relative), c.full);
    }
  }
  // The separator is a backslash unless another one is passed.
  EXPECT_EQ(GetRelativePath("/proj/settings.ini", "/proj/maps/a.asc", '/'), "./maps/a.asc");
}

TEST(Paths, RelativePathLeavesOtherRootsAndEmptyInputs)
{
  EXPECT_EQ(GetRelativePath("c:\\proj\\settings.ini", "d:\\a.asc"), "d:\\a.asc") << "another drive";
  EXPECT_EQ(GetRelativePath("/proj/settings.ini", "maps/A.asc"), "maps/A.asc") << "already relative";
  EXPECT_EQ(GetRelativePath("", "/a"), "/a");
  EXPECT_EQ(GetRelativePath("/proj/s.ini", ""), "");
}

TEST(Paths, FullPathForms)
{
  // A leading slash means the root of the base, including its drive, and surplus ".." steps stop
  // at that root. Paths with a URL scheme or a drive of their own come back unchanged, as does a
  // relative path when the base has no folder to start from.
  const struct
  {
    const char* base;
    const char* path;
    const char* full;
  } cases[] = {
    {"/proj/settings.ini", "..\\data\\a.asc", "/data/a.asc"},
    {"/proj/settings.ini", "data\\a.asc", "/proj/data/a.asc"},
    {"/proj/settings.ini", "\\data\\a.asc", "/data/a.asc"},
    {"/proj/settings.ini", "/data/a.asc", "/data/a.asc"},
    {"/proj/settings.ini", ".\\maps\\..\\a.asc", "/proj/a.asc"},
    {"/a/b/c/settings.ini", "../../x/./y", "/a/x/y"},
    {"/proj/settings.ini", "../../../a", "/a"},
    {"c:\\proj\\settings.ini", "..\\data\\a.asc", "c:/data/a.asc"},
    {"c:\\proj\\settings.ini", "\\data\\a.asc", "c:/data/a.asc"},
    {"c:\\proj\\settings.ini", "data\\a.asc", "c:/proj/data/a.asc"},
    {"/proj/settings.ini", "FILE://host/a", "FILE://host/a"},
    {"/proj/settings.ini", "ftp://host/a", "ftp://host/a"},
    {"/proj/settings.ini", "d:\\x.asc", "d:\\x.asc"},
    {"<none>", "data\\a.asc", "data\\a.asc"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.base) + " | " + c.path);
    EXPECT_EQ(GetFullPath(c.base, c.path), c.full);
  }
}

TEST(Paths, FullPathFindsDifferentlyCasedComponents)
{
  TempFolder folder;
  std::filesystem::create_directories(folder / "Maps/Sub");
  folder.Write("Maps/Sub/Area.asc", "x");
  folder.Write("Maps/twice.txt", "x");
  // Differs from the file above only in case, so the test needs a file system that tells the two
  // apart.
  folder.Write("Maps/TWICE.txt", "x");
  const std::string base = folder / "settings.ini";

  EXPECT_EQ(GetFullPath(base, ".\\maps\\sub\\area.asc"), folder / "Maps/Sub/Area.asc");
  EXPECT_EQ(GetFullPath(base, ".\\Maps\\Sub\\Area.asc"), folder / "Maps/Sub/Area.asc");
  // One ambiguous name leaves the whole path as written: "maps" is not corrected to "Maps" either,
  // although that folder has a single match.
  EXPECT_EQ(GetFullPath(base, ".\\maps\\Twice.txt"), folder / "maps/Twice.txt") << "ambiguous: left as written";
  EXPECT_EQ(GetFullPath(base, ".\\maps\\none.asc"), folder / "maps/none.asc");

  std::string found;
  EXPECT_EQ(FindPathIgnoringCase(folder / "maps/twice.TXT", found), PathLookup::Ambiguous);
  EXPECT_EQ(FindPathIgnoringCase(folder / "MAPS/sub/", found), PathLookup::Found);
  // The final slash of the request is kept in the result.
  EXPECT_EQ(found, folder / "Maps/Sub/");
  EXPECT_EQ(FindPathIgnoringCase(folder / "Maps", found), PathLookup::Exact);
}

TEST(Paths, NamePieces)
{
  // A dot in a folder name does not start an extension, and neither does the leading dot of a
  // hidden file. Of several extensions only the last is removed.
  EXPECT_EQ(PathRemoveExtensionEx("/a/b.c/d.asc"), "/a/b.c/d");
  EXPECT_EQ(PathRemoveExtensionEx("/a/b.c/d"), "/a/b.c/d");
  EXPECT_EQ(PathRemoveExtensionEx("x.tar.gz"), "x.tar");
  EXPECT_EQ(PathRemoveExtensionEx("/a/.hidden"), "/a/.hidden");
  EXPECT_EQ(PathRemoveExtensionEx("c:\\a\\b.txt"), "c:\\a\\b");

  EXPECT_EQ(GetOnlyFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(GetOnlyFileName("c:\\a\\c.txt"), "c.txt");
  EXPECT_EQ(GetOnlyFileNameWithNewExtension("/a/c.txt", "rdc"), "c.rdc");
  EXPECT_EQ(GetOnlyFileNameWithNewExtension("/a/c.txt", ".rst"), "c.rst");
  EXPECT_EQ(GetOnlyFileNameWithNewExtension("/a/c.txt", ""), "c");

  // The pieces are drive, folder with its final slash, name, and extension with its dot. The drive
  // is empty for a path without one.
  EXPECT_EQ(SplitPath("/a/b/c.txt"), (std::vector<std::string>{"", "/a/b/", "c", ".txt"}));
  EXPECT_EQ(SplitPath("/a/./x/../b/c"), (std::vector<std::string>{"", "/a/b/", "c", ""}));
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  std::string folder, name;
  // A null pointer skips that piece. A bare name is first completed with the current folder.
  SplitPath("c.txt", nullptr, &folder, &name, nullptr);
  EXPECT_EQ(folder, std::string(cwd) + "/");
  EXPECT_EQ(name, "c");
  EXPECT_EQ(AbsPathOfFile("a.asc"), std::string(cwd) + "/");
  EXPECT_EQ(AbsPathOfFile("/proj/maps/a.asc"), "/proj/maps/");
  EXPECT_EQ(AbsPathOfFile("/proj/x/../maps/a.asc"), "/proj/maps/");
}

TEST(Paths, PathAppendEx)
{
  // Slashes and backslashes on both sides of the joint shrink to a single "/", while the rest of
  // the path keeps its own separators.
  EXPECT_EQ(PathAppendEx("c:\\a\\\\", "/b"), "c:\\a/b");
  EXPECT_EQ(PathAppendEx("/a//", "//b"), "/a/b");
  EXPECT_EQ(PathAppendEx("", "/b"), "/b");
  EXPECT_EQ(PathAppendEx("/", "b"), "/b") << "the root is kept";
  EXPECT_EQ(PathAppendEx("/", "/b"), "/b");
  EXPECT_EQ(PathAppendEx("a", "b"), "a/b");
}

TEST(Paths, ShorterPath)
{
  const std::string path = "/home/user/projects/region/maps/area.asc"; // 40 characters
  // The number is the greatest length allowed. The first flag keeps the first folder and the
  // second keeps folders next to the file as far as they fit: "/home/.../region/maps/area.asc" is
  // exactly 30 characters.
  EXPECT_EQ(GetShorterPath(path, 40, true, true), path);
  EXPECT_EQ(GetShorterPath(path, 20, false, false), "/.../area.asc");
  EXPECT_EQ(GetShorterPath(path, 20, false, true), "/.../maps/area.asc");
  EXPECT_EQ(GetShorterPath(path, 20, true, false), "/home/.../area.asc");
  EXPECT_EQ(GetShorterPath(path, 30, true, true), "/home/.../region/maps/area.asc");
  EXPECT_EQ(GetShorterPath("/a-very-long-file-name.asc", 10, true, true), "/a-very-long-file-name.asc")
    << "a file in the root is left";
  EXPECT_EQ(GetShorterPath("c:\\data\\maps\\area.asc", 18, true, true), "c:\\...\\area.asc");
  // Keeping data or keeping maps would both take exactly 20 characters; the folder nearest the
  // file wins.
  EXPECT_EQ(GetShorterPath("c:\\data\\maps\\area.asc", 20, true, true), "c:\\...\\maps\\area.asc");
}

TEST(Paths, NameTests)
{
  EXPECT_TRUE(HasPath("a/b"));
  EXPECT_TRUE(HasPath("c:x"));
  EXPECT_TRUE(HasPath("a\\b"));
  EXPECT_FALSE(HasPath("a.txt"));
  EXPECT_EQ(IsValidFileName("good name.txt"), 1);
  for (const char* bad : {"a<b", "a>b", "a*", "a?", "a\"b", "a|b"})
    EXPECT_EQ(IsValidFileName(bad), 0) << bad;

  EXPECT_TRUE(IsSafePathComponent("Nitrogen (total)"));
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb", "a\tb"})
    EXPECT_FALSE(IsSafePathComponent(bad)) << bad;
  // Only the exact names "." and ".." are refused, not names that begin with dots.
  EXPECT_TRUE(IsSafePathComponent("..a"));
}

TEST(Paths, ExistenceAndFolderCreation)
{
  TempFolder folder;
  const std::string file = folder.Write("f.txt", "12345");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(folder.Path())) << "a folder is not a file";
  EXPECT_FALSE(FileExists(""));
  // The cast gives the null pointer its character type, so the call tests a null text and not an
  // empty string.
  EXPECT_FALSE(FileExists(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(DirectoryExists(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(MakeDirectoryForFile(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(FileExists(file.c_str()));
  EXPECT_FALSE(FileExists(folder / "missing"));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(DirectoryExists(""));
  EXPECT_EQ(GetFileSize(file), 5u);
  // A missing file gives 0, just as an empty one does, so the size alone does not show that a file
  // exists.
  EXPECT_EQ(GetFileSize(folder / "missing"), 0u);

  EXPECT_TRUE(MakeDirectory2(folder.Path()));
  EXPECT_TRUE(MakeDirectory2(folder / "a/b/c"));
  EXPECT_TRUE(DirectoryExists(folder / "a/b/c"));
  EXPECT_TRUE(MakeDirectory(folder / "a//d/"));
  EXPECT_TRUE(DirectoryExists(folder / "a/d"));
  EXPECT_FALSE(MakeDirectory2(file)) << "an existing file is not a folder";
  EXPECT_FALSE(MakeDirectory2(file + "/sub"));

  // Only the folders above the last name are made; the name itself is left for the file.
  EXPECT_TRUE(MakeDirectoryForFile(folder / "x/y/out.bin"));
  EXPECT_TRUE(DirectoryExists(folder / "x/y"));
  EXPECT_FALSE(DirectoryExists(folder / "x/y/out.bin"));
  EXPECT_FALSE(MakeDirectoryForFile(""));

  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
  // The checks between the two chdir calls are EXPECTs, which do not leave the test when they
  // fail, so the way back to the old folder is still taken.
  EXPECT_TRUE(MakeDirectoryForFile("bare.txt"));
  EXPECT_FALSE(DirectoryExists(folder / "bare.txt")) << "a bare name lies in the current folder";
  ASSERT_EQ(::chdir(cwd), 0);
}

TEST(Paths, ProgramFolders)
{
  const std::string folder = StdAppExecutableDir();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(FileExists(folder + "framework_tests"));
  EXPECT_EQ(AppExecutableDir(), folder);

  // This holds only while no help path is set, which is why the test empties it again at the end.
  EXPECT_EQ(AppHelpFileDir(), "");
  SetAppHelpFilePath("/usr/share/doc/tulmor/help.html");
  EXPECT_EQ(AppHelpFileDir(), "/usr/share/doc/tulmor/");
  SetAppHelpFilePath("");
}
