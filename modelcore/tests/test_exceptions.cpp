/*
 * Checks that the listed exception classes can be thrown without arguments, caught as
 * std::exception and read back with their exact text, and that a handler for one class lets
 * another pass. The first test walks a table of closures, each throwing one class; the second
 * nests two handlers around a single throw.
 */
#include "modelcore/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

struct ExceptionCase
{
  const char* name;
  std::function<void()> raise;
  std::string text;
};

// Wraps the throw in a closure so that unrelated exception types fit into one table. Nothing is
// thrown until the test calls it.
template <class E>
std::function<void()> Raise()
{
  return [] { throw E(); };
}

TEST(Exceptions, EachClassHasItsFixedTextAndIsAStdException)
{
  // The texts are compared whole, character for character, so new wording in a class has to be
  // repeated here.
  const std::vector<ExceptionCase> cases = {
    {"IndexOutOfBounds", Raise<quasko::IndexOutOfBoundsException>(), "Some index out of bounds"},
    {"InvalidIterator", Raise<quasko::InvalidIteratorException>(), "Invalid iterator exception"},
    {"InvalidModifier", Raise<quasko::InvalidModifierException>(), "Invalid modifier exception"},
    {"IO", Raise<quasko::IOException>(), "input/output exception"},
    {"InvalidField", Raise<quasko::InvalidFieldException>(), "invalid field exception"},
    {"InvalidSize", Raise<quasko::InvalidSizeException>(),
     "The extent of some input grid differs from the extent of the study area"},
    {"InvalidInitializer", Raise<quasko::InvalidInitializerException>(), "Invalid initializer exception"},
    {"UnknownGridType", Raise<quasko::UnknownGridTypeException>(), "Some grid has an unknown type"},
    {"InvalidType", Raise<quasko::InvalidTypeException>(), "Some sewernetwork contains nodes of an incompatible type"},
    {"InvalidValue", Raise<quasko::InvalidValueException>(), "The value of some input paramater is out of range"},
    {"InvalidId", Raise<quasko::InvalidIdException>(),
     "Some id in a sewermask is not found in the corresponding sewernetwork"},
    {"NullPointer", Raise<quasko::NullPointerException>(), "Some necessary input data is missing"},
    {"NoId", Raise<quasko::NoIdException>(), "Some mask contains no dat values where an id is expected"},
    {"UnknownId", Raise<quasko::UnknownIdException>(), "Some sewernetwork contains a node with an unknown parent"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The text check sits inside the handler, so without this flag a closure that threw nothing
    // would pass unnoticed.
    bool caught = false;
    try
    {
      c.raise();
    }
    catch (const std::exception& e)
    {
      caught = true;
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_TRUE(caught);
  }
}

TEST(Exceptions, ClassesAreUnrelated)
{
  // A handler for one class must not catch another class of the family.
  bool wrongHandler = false;
  try
  {
    try
    {
      // Has to get past the inner handler and reach the outer one.
      throw quasko::IOException();
    }
    catch (const quasko::InvalidFieldException&)
    {
      wrongHandler = true;
    }
  }
  catch (const quasko::IOException& copy)
  {
    // A copy must keep the text of the exception it was made from.
    quasko::IOException again(copy);
    EXPECT_STREQ(again.what(), "input/output exception");
  }
  EXPECT_FALSE(wrongHandler);
}

} // namespace
