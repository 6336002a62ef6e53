#pragma once
// One named value of an algorithm, a global parameter or a model input, with
// the text form in which the database keeps it (VALUE_STR).
//
// A parameter holds its value in a std::any together with a Streamer that
// knows the value's type; the database layer writes and reads the text only
// through that streamer, so it never needs to know what the value is.

#include <any>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

// The file path type of parameters: native separators ('/'); texts read from
// files and the database are converted on the way in (see the path streamer).
using QuaskoPath = std::filesystem::path;

// The text form of one value type. Streamers hold no state.
class Streamer
{
public:
  virtual ~Streamer() = default;

  // Writes the text of the value held by `value`, which must hold this
  // streamer's type (std::bad_any_cast otherwise).
  virtual void Write(std::ostream& out, const std::any& value) const = 0;

  // Reads a text from `in` and stores the value it denotes into `value`.
  virtual void Read(std::istream& in, std::any& value) const = 0;

  // A new streamer of the same kind, owned by the caller.
  virtual std::unique_ptr<Streamer> Clone() const = 0;
};

// The streamer of any type that has stream insertion and extraction operators
// (numbers): written with operator<< in the stream's current format, read
// back with operator>>.
template <class T>
class StreamerImpl : public Streamer
{
public:
  void Write(std::ostream& out, const std::any& value) const override { out << std::any_cast<const T&>(value); }

  void Read(std::istream& in, std::any& value) const override
  {
    T read{};
    in >> read;
    value = read;
  }

  std::unique_ptr<Streamer> Clone() const override { return std::make_unique<StreamerImpl<T>>(); }
};

// Doubles: written in the "C" locale with the shortest text that reads back
// to the same value, whatever the stream's locale and precision (the default
// six digits would lose data, a decimal comma would break the stored text);
// read with operator>> in the "C" locale, whatever the stream's locale.
template <>
class StreamerImpl<double> : public Streamer
{
public:
  void Write(std::ostream& out, const std::any& value) const override;
  void Read(std::istream& in, std::any& value) const override;
  std::unique_ptr<Streamer> Clone() const override;
};

// Texts: written unchanged; read as one line of at most kMaxTextLength
// characters (the line break is not consumed).
template <>
class StreamerImpl<std::string> : public Streamer
{
public:
  static constexpr std::size_t kMaxTextLength = 1023;

  void Write(std::ostream& out, const std::any& value) const override;
  void Read(std::istream& in, std::any& value) const override;
  std::unique_ptr<Streamer> Clone() const override;

  // The line that Read takes from `in`.
  static std::string ReadLine(std::istream& in);
};

// File paths, stored relative to the folder of the open project's settings
// file (ProjectPath) with '\\' separators, so that projects move between
// systems; the case of the path is kept. Read accepts '\\' and '/', resolves
// the text against that folder and, when the exact path does not exist, looks
// its components up without regard to case. An empty text is an empty path.
template <>
class StreamerImpl<QuaskoPath> : public Streamer
{
public:
  void Write(std::ostream& out, const std::any& value) const override;
  void Read(std::istream& in, std::any& value) const override;
  std::unique_ptr<Streamer> Clone() const override;
};

class QuaskoParameter
{
public:
  // No streamer, no value, both flags clear, version -1.
  QuaskoParameter() = default;
  // A number with its streamer; flags clear, version -1.
  explicit QuaskoParameter(double value);

  // Copies clone the streamer and the value and copy the flags and version.
  QuaskoParameter(const QuaskoParameter& other);
  QuaskoParameter& operator=(const QuaskoParameter& other);
  QuaskoParameter(QuaskoParameter&&) noexcept = default;
  QuaskoParameter& operator=(QuaskoParameter&&) noexcept = default;
  virtual ~QuaskoParameter() = default;

  // Setters install the streamer of the value's type and a copy of the value;
  // changed, stored and version stay as they were.
  static QuaskoParameter& SetPath(QuaskoParameter& parameter, const QuaskoPath& path);
  static QuaskoParameter& SetString(QuaskoParameter& parameter, const std::string& text);
  static QuaskoParameter& SetDouble(QuaskoParameter& parameter, double value);
  template <class T>
  static QuaskoParameter& SetValue(QuaskoParameter& parameter, const T& value);

  // Copies of the held value. Asking for a type the parameter does not hold
  // is a programming error: std::bad_any_cast.
  static QuaskoPath GetPath(const QuaskoParameter& parameter);
  static std::string GetString(const QuaskoParameter& parameter);
  static double GetDouble(const QuaskoParameter& parameter);

  // Each side receives a copy of the other's value.
  static void SwapValue(std::any& first, std::any& second);

  // The text form of the value ("" without a streamer), and the value set
  // from a text through the streamer (kept as it is without one). Neither
  // touches the flags or the version. A number is read from a text that
  // starts with one finite number within what a float grid cell holds: for
  // any other text ReadText answers false and the value stays (a text that
  // is no number must not become 0, nor NaN reach a run).
  std::string WriteText() const;
  bool ReadText(const std::string& text);

  const Streamer* GetStreamer() const { return m_Streamer.get(); }
  const std::any& GetValue() const { return m_Value; }
  std::any& GetValue() { return m_Value; }

  bool IsChanged() const { return m_Changed; }
  void SetChanged(bool changed) { m_Changed = changed; }
  bool IsStored() const { return m_Stored; }
  void SetStored(bool stored) { m_Stored = stored; }
  // The VERSION of the database row the value came from or was written to;
  // -1 while the parameter has no row.
  int GetVersion() const { return m_Version; }
  void SetVersion(int version) { m_Version = version; }

private:
  static QuaskoParameter& Install(QuaskoParameter& parameter, std::unique_ptr<Streamer> streamer, std::any value);

  std::unique_ptr<Streamer> m_Streamer;
  std::any m_Value;
  bool m_Changed = false;
  bool m_Stored = false;
  int m_Version = -1;
};

template <class T>
QuaskoParameter& QuaskoParameter::SetValue(QuaskoParameter& parameter, const T& value)
{
  return Install(parameter, std::make_unique<StreamerImpl<T>>(), std::any(value));
}
