#pragma once
// The failures of the model core. Each class carries its class and a fixed
// English text; callers catch by class and show their own message. No class
// of the family derives from another, so a handler for one never swallows a
// different failure. All share the base ModelException, which derives from
// the system's own exception base (platform/exception.h) and so from
// std::exception. An IOException thrown by the grid-file functions also
// names the file and the system's reason (File(), Reason()); its text stays
// the same.

#include "platform/exception.h"

#include <string>

namespace quasko
{

// What every failure of the model core is; its text says what failed only
// as its class does, so handlers that show texts of their own catch it apart.
class ModelException : public ArdentaLib::Exception
{
public:
  using ArdentaLib::Exception::Exception;
  ~ModelException() override;
};

#define QUASKO_DECLARE_EXCEPTION(Name)                                                                                 \
  class Name : public ModelException                                                                                   \
  {                                                                                                                    \
  public:                                                                                                              \
    Name();                                                                                                            \
    Name(const Name&) noexcept = default;                                                                              \
    Name& operator=(const Name&) noexcept = default;                                                                   \
    ~Name() override;                                                                                                  \
  };

QUASKO_DECLARE_EXCEPTION(IndexOutOfBoundsException)
QUASKO_DECLARE_EXCEPTION(InvalidIteratorException)
QUASKO_DECLARE_EXCEPTION(InvalidModifierException)
QUASKO_DECLARE_EXCEPTION(InvalidFieldException)
QUASKO_DECLARE_EXCEPTION(InvalidSizeException)
QUASKO_DECLARE_EXCEPTION(InvalidInitializerException)
QUASKO_DECLARE_EXCEPTION(UnknownGridTypeException)
QUASKO_DECLARE_EXCEPTION(InvalidTypeException)
QUASKO_DECLARE_EXCEPTION(InvalidValueException)
QUASKO_DECLARE_EXCEPTION(InvalidIdException)
QUASKO_DECLARE_EXCEPTION(NullPointerException)
QUASKO_DECLARE_EXCEPTION(NoIdException)
QUASKO_DECLARE_EXCEPTION(UnknownIdException)

#undef QUASKO_DECLARE_EXCEPTION

class IOException : public ModelException
{
public:
  IOException();
  // The same text, naming the file and the system's reason.
  IOException(const std::string& file, const std::string& reason);
  IOException(const IOException&) noexcept = default;
  IOException& operator=(const IOException&) noexcept = default;
  ~IOException() override;
};

} // namespace quasko
