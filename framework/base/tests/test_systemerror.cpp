/*
 * Checks how system and transfer error codes become text and message boxes. A code without a known
 * text is refused rather than described, and then no box appears. A recording service stands in
 * for the user and keeps what was shown.
 */
#include "framework/base/systemerror.h"

#include "platform/messageservice.h"

#include <cerrno>
#include <cstring>

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace ArdentaLib;

TEST(SystemError, KnownAndUnknownCodes)
{
  std::string text = "unchanged";
  EXPECT_TRUE(FormatSystemError(text, ENOENT));
  EXPECT_EQ(text, std::strerror(ENOENT));

  text = "unchanged";
  // strerror has some text for unknown numbers too, so the refusal must show in the result, with
  // the caller's string left alone.
  EXPECT_FALSE(FormatSystemError(text, 99999));
  EXPECT_EQ(text, "unchanged");
}

TEST(SystemError, DisplayShowsOnlyKnownCodes)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  // 0 is no button's answer, so a caller can tell that no box was shown.
  EXPECT_EQ(DisplaySystemError(99999, "ignored", "Caption", MB_OK), 0);
  EXPECT_EQ(recording.Count(), 0u);

  EXPECT_EQ(DisplaySystemError(EACCES, "ignored", "Caption", MB_OK | MB_ICONERROR), IDOK);
  ASSERT_EQ(recording.Count(), 1u);
  EXPECT_EQ(recording.Last().text, std::strerror(EACCES));
  EXPECT_EQ(recording.Last().caption, "Caption");
}

TEST(SystemError, InternetErrorText)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  EXPECT_EQ(DisplayInternetError(CURLE_COULDNT_CONNECT, "Download", "FTP", MB_OK), IDOK);
  EXPECT_EQ(recording.Last().text,
            std::string("Download error code: 7\nMessage: ") + curl_easy_strerror(CURLE_COULDNT_CONNECT) + "\n");

  // The 400 characters fill the composed part alone, so code and message are cut off. The reply is
  // added after the cut and stays whole.
  const std::string composed = FormatInternetError(CURLE_REMOTE_ACCESS_DENIED, std::string(400, 'x'), "530 Login");
  EXPECT_EQ(composed, std::string(355, 'x') + "530 Login") << "the composed part is cut at 355 characters";
}
