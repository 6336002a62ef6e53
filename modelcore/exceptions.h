#pragma once
// The failures of the model core. Each class carries nothing but its class and
// a fixed English text; callers catch by class and show their own message.
// No class of the family derives from another, so a handler for one never
// swallows a different failure; all derive from std::exception.

#include <exception>

namespace quasko
{

#define QUASKO_DECLARE_EXCEPTION(Name)                                                                                 \
  class Name : public std::exception                                                                                   \
  {                                                                                                                    \
  public:                                                                                                              \
    Name() noexcept = default;                                                                                         \
    Name(const Name&) noexcept = default;                                                                              \
    Name& operator=(const Name&) noexcept = default;                                                                   \
    ~Name() override;                                                                                                  \
    const char* what() const noexcept override;                                                                        \
  };

QUASKO_DECLARE_EXCEPTION(IndexOutOfBoundsException)
QUASKO_DECLARE_EXCEPTION(InvalidIteratorException)
QUASKO_DECLARE_EXCEPTION(InvalidModifierException)
QUASKO_DECLARE_EXCEPTION(IOException)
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

} // namespace quasko
