/*
 * Checks message boxes with a recording service in place of a real one. ShowMessage goes to the
 * service of the innermost living scope, which notes the box and answers it from its queue, else
 * with a default.
 */
#include "platform/messageservice.h"

#include <thread>

#include <gtest/gtest.h>

using namespace ArdentaLib;

TEST(MessageService, DeclinedAnswerPerButtonSet)
{
  const struct
  {
    // Icon bits share this word with the button set; two rows add an icon to show that the answer
    // does not depend on it.
    unsigned flags;
    int answer;
  } cases[] = {
    {MB_OK | MB_ICONERROR, IDOK},
    {MB_OKCANCEL, IDCANCEL},
    {MB_RETRYCANCEL | MB_ICONWARNING, IDCANCEL},
    {MB_YESNO, IDNO},
    {MB_YESNOCANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, IDABORT},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(DeclinedAnswer(c.flags), c.answer);
  }
}

TEST(MessageService, RecordingServiceKeepsTextsAndAnswersInOrder)
{
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  recording.QueueAnswer(IDRETRY);

  EXPECT_EQ(ShowMessage("first", "Error: Cannot open file", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
  EXPECT_EQ(ShowMessage("second", "cap", MB_RETRYCANCEL), IDCANCEL) << "queue empty: declined";
  // The queue is still empty, but a default set here goes before the declined answer, which for
  // MB_YESNO would be IDNO.
  recording.SetDefaultAnswer(IDYES);
  EXPECT_EQ(ShowMessage("third", "cap", MB_YESNO), IDYES);

  ASSERT_EQ(recording.Count(), 3u);
  EXPECT_EQ(recording.Boxes()[0].text, "first");
  EXPECT_EQ(recording.Boxes()[0].caption, "Error: Cannot open file");
  EXPECT_EQ(recording.Boxes()[0].flags, unsigned(MB_RETRYCANCEL | MB_ICONWARNING));
  EXPECT_EQ(recording.Last().text, "third");
}

TEST(MessageService, ScopeRestoresPreviousService)
{
  RecordingMessageService outer, inner;
  {
    ScopedMessageService a(outer);
    {
      ScopedMessageService b(inner);
      ShowMessage("to inner", "c");
    }
    ShowMessage("to outer", "c");
  }
  EXPECT_EQ(inner.Count(), 1u);
  EXPECT_EQ(outer.Count(), 1u);
  EXPECT_NE(&GetMessageService(), &outer);
}

TEST(MessageService, RecordingFromManyThreads)
{
  // Declared before the scope, so it is destroyed after the scope has put the previous service
  // back.
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i)
        ShowMessage("x", "y");
    });
  for (auto& t : threads)
    t.join();
  // 4 threads with 100 boxes each; a lost entry would give less.
  EXPECT_EQ(recording.Count(), 400u);
}
