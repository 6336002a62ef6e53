#pragma once
// The typed reader of a project settings file: an INI-style text file with
// one section "Quasko". The documents create one reader per file and ask it
// for every key of their layout; this class knows no key but the two version
// keys of ReadSettingsVersion.
//
// A key that is absent and a key with an empty value are the same here. The
// required getters throw an ArdentaLib::FormatException whose text is the
// exact text of the failure, naming the settings file as its file; the
// document that reads the file catches it, shows it and fails the open. A
// missing or unreadable file is not detected: every value reads as empty.

#include <string>
#include <vector>

class QuaskoSettingsFile
{
public:
  explicit QuaskoSettingsFile(const std::string& filePath);
  virtual ~QuaskoSettingsFile() = default;

  // Required: the value resolved against the folder of the settings file.
  virtual std::string GetPath(const std::string& key) const;
  // The empty-path text for an empty value, else the resolved value.
  virtual std::string GetPathOr(const std::string& key) const;
  // Required, with their parse errors.
  virtual bool GetBool(const std::string& key) const;
  virtual int GetInt(const std::string& key) const;
  virtual unsigned int GetUnsigned(const std::string& key) const;
  virtual double GetDouble(const std::string& key) const;
  virtual std::string GetString(const std::string& key) const;
  // Required numbers that must be the whole value. A value that is no
  // number at all is refused as GetInt and GetDouble refuse it; text after
  // the number ("2,5", "12 rows") is refused too, with a text that names
  // the key and the settings file. An integer beyond int is clamped, as
  // GetInt clamps it.
  int GetWholeInt(const std::string& key) const;
  double GetWholeDouble(const std::string& key) const;
  // The same for an optional integer: the default for an empty value.
  int GetWholeIntOr(const std::string& key, int defaultValue) const;
  // The default for an empty value or (for the numbers and booleans) one
  // that does not parse.
  virtual bool GetBoolOr(const std::string& key, bool defaultValue) const;
  virtual int GetIntOr(const std::string& key, int defaultValue) const;
  virtual unsigned int GetUnsignedOr(const std::string& key, unsigned int defaultValue) const;
  virtual double GetDoubleOr(const std::string& key, double defaultValue) const;
  virtual std::string GetStringOr(const std::string& key, const std::string& defaultValue) const;

  // The keys of the reader's section in file order.
  std::vector<std::string> GetKeys() const;

  const std::string& GetSection() const { return m_Section; }
  const std::string& GetFilePath() const { return m_FilePath; }
  // The text that stands for "no path" (empty); a path value equal to it is
  // returned as it is instead of being resolved.
  const std::string& GetEmptyPathText() const { return m_EmptyPathText; }

private:
  std::string Read(const std::string& key) const;
  std::string ReadRequired(const std::string& key) const;
  std::string Resolve(const std::string& value) const;

  std::string m_Section;
  std::string m_FilePath;
  std::string m_EmptyPathText;
};

// The document type ("Quasko", "TulmorA") and the key layout of a settings
// file: MajorVersion as text, MinorVersion as its leading decimal digits.
// Never fails: a missing file, section or key gives "" and 0.
void ReadSettingsVersion(const std::string& filePath, std::string& majorVersion, int& minorVersion);

// Reads an optional path key through the reader. An empty value, or one equal
// to the reader's empty-path text, answers false and leaves path unchanged;
// otherwise path becomes the value resolved against basePath (a file) and the
// answer is true.
bool ReadSettingsPath(std::string& path, const QuaskoSettingsFile& reader, const std::string& basePath,
                      const std::string& key);
