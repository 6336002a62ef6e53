#pragma once
// Paths and folders. The file system is touched with native paths ('/').
// Paths stored in project files may hold '\\' or '/' and may be relative to
// the file that stores them: GetFullPath turns them into native full paths,
// GetRelativePath writes the stored relative form with '\\' so projects move
// between systems both ways. Case is never changed and paths compare
// case-sensitively. None of these functions shows a message or throws.

#include "framework/base/pathjoin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ArdentaLib
{

// The path with every '\\' turned into '/'.
std::string ToNativePath(std::string path);

// Resolves path, stored relative to the file base (a file, not a folder), to
// a native full path:
//  - unchanged: paths beginning with "file:" or "ftp:" (any case), Windows
//    drive paths ("c:..."), and every path when base is "<none>";
//  - an absolute path ('/' or '\\' first) stays absolute;
//  - "x/y" and "./x/y" are taken below the base's folder, "../x" above it,
//    with "." and ".." parts removed.
// When the result does not exist as written, its components are looked up
// without regard to case (a project made on Windows may hold differently
// cased texts); exactly one match replaces it, none or several leave it.
std::string GetFullPath(const std::string& base, const std::string& path);

// The stored form of path relative to the folder of the file base, with
// separator between its parts: ".\maps\a.asc", "..\data\a.asc", or "." for
// that folder itself. Both '/' and '\\' are accepted in base and path; the
// case is kept. Empty inputs give path; a path that does not share the
// base's first character (not absolute like it) comes back unchanged.
std::string GetRelativePath(const std::string& base, const std::string& path, char separator = '\\');

// How a path was found by FindPathIgnoringCase.
enum class PathLookup
{
  Exact,     // exists as written
  Found,     // one case-insensitive match per missing component
  NotFound,  // some component has no match
  Ambiguous, // some component matches more than one entry
};

// Looks up every component of a native path that does not exist as written
// without regard to case. found gets the existing path on Exact and Found.
PathLookup FindPathIgnoringCase(const std::string& path, std::string& found);

// The full form of path against the current folder, native, with "." and
// ".." parts removed (the file system is not asked).
std::string GetAbsolutePath(const std::string& path);

// The folder of the full form of path, ending in '/': "/proj/" for "a.asc"
// in the current folder /proj.
std::string AbsPathOfFile(const std::string& path);

// The path without the extension of its last component ("a/b.c" -> "a/b");
// a name that only starts with a dot (".hidden") has no extension.
std::string PathRemoveExtensionEx(const std::string& path);

// Name and extension of the path.
std::string GetOnlyFileName(const std::string& path);
// The name with a new extension; a '.' is added unless extension starts
// with one; an empty extension gives the bare name.
std::string GetOnlyFileNameWithNewExtension(const std::string& path, const std::string& extension);

// The full form of path taken apart: drive (always empty here), folder (with
// leading and trailing '/'), name, extension (with its dot). Outputs may be
// null.
void SplitPath(const std::string& path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension);
std::vector<std::string> SplitPath(const std::string& path);

// a and b joined with one '/', whatever separators a ends with and b starts
// with; an empty a gives b unchanged, a root a ("/") keeps the root.
std::string PathAppendEx(const std::string& a, const std::string& b);

// The path shortened to at most maxLength characters with "..." in place of
// middle folders, keeping leading and/or trailing folders as room allows.
std::string GetShorterPath(const std::string& path, int maxLength, bool keepLeadingFolders, bool keepTrailingFolders);

// True when the text holds '/', ':' or '\\'.
bool HasPath(const std::string& text);

// 0 when the name holds one of < > * ? " |, else 1.
int IsValidFileName(const std::string& name);

// True when name can be used as one path component made from a user's or a
// file's text (a version, substance, sector, source or legend name): not
// empty, not "." or "..", no '/' or '\\', no control characters.
bool IsSafePathComponent(const std::string& name);

bool DirectoryExists(const std::string& path);
// True for an existing file that is not a folder.
bool FileExists(const std::string& path);
// The same for C texts; a null path answers false.
bool DirectoryExists(const char* path);
bool FileExists(const char* path);

// Creates every missing level of the folder path; an existing folder is not
// an error. False when a level cannot be created.
bool MakeDirectory2(const std::string& path);
bool MakeDirectory(const std::string& path);
// Creates the folder that a file path lies in. A bare name lies in the
// current folder: nothing is created and the answer is true.
bool MakeDirectoryForFile(const std::string& filePath);
// A null path answers false.
bool MakeDirectoryForFile(const char* filePath);

// Size in bytes; 0 when the file's status cannot be read.
uint64_t GetFileSize(const std::string& path);

// The folder of the application's help file, ending in '/'; empty until the
// program sets the help file.
std::string AppHelpFileDir();
void SetAppHelpFilePath(const std::string& path);

// The folder of the running program's file, ending in '/'.
std::string StdAppExecutableDir();
std::string AppExecutableDir();

} // namespace ArdentaLib
