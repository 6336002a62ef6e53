/*
 * Checks what the exceptions carry: text, file and reason survive a throw and a catch through the
 * base class, and cancelling arrives by that same base.
 */
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ArdentaLib::Exception;

TEST(Exception, CarriesTheTextTheFileAndTheReason)
{
  const ArdentaLib::FileException named("Cannot open\n/p/a.txt", "/p/a.txt", "No such file or directory");
  EXPECT_STREQ(named.what(), "Cannot open\n/p/a.txt");
  EXPECT_EQ(named.File(), "/p/a.txt");
  EXPECT_EQ(named.Reason(), "No such file or directory");

  const ArdentaLib::LogicException bare("Not implemented");
  // Built without a file, so the accessor gives an empty one.
  EXPECT_EQ(bare.File(), "");
  EXPECT_EQ(bare.Reason(), "Not implemented") << "without a reason of its own the text is the reason";

  // A copy made while unwinding keeps everything.
  try
  {
    throw named;
  }
  catch (const Exception& copy)
  {
    EXPECT_STREQ(copy.what(), named.what());
    EXPECT_EQ(copy.File(), named.File());
    EXPECT_EQ(copy.Reason(), named.Reason());
  }
}

TEST(Exception, CancellingIsOneOfThemWithItsFixedText)
{
  try
  {
    throw ArdentaLib::CancelledException();
  }
  catch (const Exception& cancelled)
  {
    EXPECT_STREQ(cancelled.what(), "Action cancelled by the user");
    // Catching by reference keeps the dynamic type, so a handler of the base can still tell
    // cancelling from a failure.
    EXPECT_NE(dynamic_cast<const ArdentaLib::CancelledException*>(&cancelled), nullptr);
  }
}

} // namespace
