#pragma once
// A version number: major, minor, revision and build (-1, Unknown, when
// unset) and a text suffix. Versions compare by the four numbers alone, as
// signed integers (an unset number comes before 0); the suffix takes no
// part. A version is valid when major, minor and revision are set.

#include <string>

struct GvVersion
{
  // constexpr: defined here, so a use that needs its address links.
  static constexpr int Unknown = -1;

  GvVersion() = default;
  GvVersion(int major, int minor, int revision, int build)
      : m_Major(major),
        m_Minor(minor),
        m_Revision(revision),
        m_Build(build)
  {
  }

  bool operator==(const GvVersion& other) const;
  bool operator!=(const GvVersion& other) const { return !(*this == other); }
  bool operator<(const GvVersion& other) const;
  bool operator<=(const GvVersion& other) const { return !(other < *this); }
  bool operator>(const GvVersion& other) const { return other < *this; }
  bool operator>=(const GvVersion& other) const { return !(*this < other); }

  bool IsValid() const;
  // "Unknown" unless valid, else "major.minor.revision".
  std::string AsShort() const;
  // AsShort, then "." and the build when the build is set; no suffix.
  std::string AsFull() const;

  // Reads digits and dots: "1.2.3", "1.2.3.4", then an optional suffix that
  // starts at the first character after the third or fourth number that is
  // not a digit or a dot ("1.2.3beta", "1.2.3.4 rc1"), or after the dot
  // that follows the fourth number ("1.2.3.4.5" has the suffix "5"). Empty
  // numbers, numbers beyond int, fewer than three numbers and anything
  // other than digits and dots before the third number fail. On failure
  // the object is unchanged.
  bool ParseString(std::string text);

  // Kept for host programs that call it; does nothing.
  static void DoTests() {}

  int m_Major = Unknown;
  int m_Minor = Unknown;
  int m_Revision = Unknown;
  int m_Build = Unknown;
  std::string m_Suffix;
};
