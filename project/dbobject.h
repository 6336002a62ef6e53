#pragma once
// Base of the named domain objects that the project database stores.

#include <string>

#include "project/storedrow.h"

// Trims leading and trailing white space (that of the "C" locale, whatever
// locale is set: a name stored on one machine is found on every other).
std::string TrimName(const std::string& text);

class QuaskoDBObject : public QuaskoStoredRow
{
public:
  QuaskoDBObject() = default;
  explicit QuaskoDBObject(const std::string& name) { SetName(name); }
  virtual ~QuaskoDBObject() = default;

  const std::string& GetName() const { return m_Name; }
  // Stores the name trimmed of surrounding white space. Names are compared
  // exactly everywhere, so a trimmed search text is what finds an object.
  void SetName(const std::string& name) { m_Name = TrimName(name); }

protected:
  // Stores the name exactly as given, blanks included.
  void SetNameAsTyped(const std::string& name) { m_Name = name; }

  QuaskoDBObject(const QuaskoDBObject&) = default;
  QuaskoDBObject& operator=(const QuaskoDBObject&) = default;

private:
  std::string m_Name;
};
