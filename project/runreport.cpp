/*
 * Times a model run and turns its collected counts and failures into user messages. Start clears
 * everything and Finish fixes the ending and the time, so both texts are meant to be read after
 * Finish.
 */
#include "project/runreport.h"

#include "framework/base/resourcetext.h"
#include "resources/tulmorresource.h"

void QuaskoRunReport::Start()
{
  *this = QuaskoRunReport();
  m_Started = std::chrono::steady_clock::now();
  // Equal times make the elapsed time 0 until Finish is called.
  m_Ended = m_Started;
}

void QuaskoRunReport::Finish(Ending ending)
{
  m_Ending = ending;
  m_Ended = std::chrono::steady_clock::now();
}

long QuaskoRunReport::GetElapsedSeconds() const
{
  // The cast drops the fraction: 59.9 seconds gives 59.
  return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(m_Ended - m_Started).count());
}

std::string QuaskoRunReport::FailureText() const
{
  std::string text;
  if (!m_Failures.empty())
  {
    text = FormatMessageInserts(LoadResourceString(IDS_RUN_FAILURES), {std::to_string(m_Failures.size())});
    int listed = 0;
    for (const Failure& failure : m_Failures)
    {
      // The test precedes the increment, so 30 failures are listed in full; with 35, the 31st pass
      // writes a line for the remaining 5 and stops.
      if (listed++ == kMaxListedFailures)
      {
        text += "\n" + FormatMessageInserts(LoadResourceString(IDS_RUN_FAILURES_MORE),
                                            {std::to_string(m_Failures.size() - kMaxListedFailures)});
        break;
      }
      // A model failure has no file, so its reason stands alone.
      const std::string where = failure.file.empty() ? failure.reason : failure.file + ": " + failure.reason;
      // A folder's trouble belongs to no one source.
      text += "\n" + (failure.source.empty() ? where
                                             : FormatMessageInserts(LoadResourceString(IDS_RUN_FAILURE_LINE),
                                                                    {failure.source, failure.substance, where}));
    }
  }
  if (m_AsciiCopiesNotWritten > 0)
  {
    // The blank line separates the two messages only when failures were written first.
    if (!text.empty())
      text += "\n\n";
    text +=
      FormatMessageInserts(LoadResourceString(IDS_RUN_ASCII_NOT_WRITTEN), {std::to_string(m_AsciiCopiesNotWritten)});
  }
  return text;
}

std::string QuaskoRunReport::SummaryText() const
{
  // Nothing was computed nor failed: counts would read as a run that ended.
  if (m_Ending == Ending::NotStarted)
    return LoadResourceString(IDS_RUN_NOT_STARTED);
  // The failure count is the full one, not cut at kMaxListedFailures.
  return FormatMessageInserts(
    LoadResourceString(m_Ending == Ending::Cancelled ? IDS_RUN_SUMMARY_CANCELLED : IDS_RUN_SUMMARY),
    {std::to_string(m_Computed), std::to_string(m_Failures.size()), std::to_string(GetElapsedSeconds())});
}
