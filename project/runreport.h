#pragma once
// What a model run tells the user once it has ended: how many sources it
// computed, each source that failed (its substance, the file concerned and
// the system's reason) and how many ASCII copies it could not write. One
// message at the end replaces a box per source and substance, which on a
// project of hundreds of sources buried the user in boxes.
//
// The run's thread fills the report; the window reads it after the run has
// ended.
//
// @warning No wx header here.

#include <chrono>
#include <string>
#include <vector>

class QuaskoRunReport
{
public:
  struct Failure
  {
    std::string source;
    std::string substance;
    // The file that could not be written; empty for a model failure.
    std::string file;
    std::string reason;
  };

  // How a run ended: it went to its end, the user cancelled it, or a fault
  // of its inputs stopped it before its first source.
  enum class Ending
  {
    Ended,
    Cancelled,
    NotStarted,
  };

  // Forgets the previous run and starts the clock.
  void Start();
  // Stops the clock.
  void Finish(Ending ending);

  void CountComputed() { ++m_Computed; }
  void AddFailure(Failure failure) { m_Failures.push_back(std::move(failure)); }
  void CountAsciiCopiesNotWritten(int count) { m_AsciiCopiesNotWritten += count; }

  Ending GetEnding() const { return m_Ending; }
  int GetComputed() const { return m_Computed; }
  const std::vector<Failure>& GetFailures() const { return m_Failures; }
  int GetAsciiCopiesNotWritten() const { return m_AsciiCopiesNotWritten; }
  // Whole seconds from Start to Finish.
  long GetElapsedSeconds() const;

  // The message of the failures and of the copies not written; empty when
  // there were none. Long lists are cut after the first kMaxListedFailures.
  std::string FailureText() const;
  // One line for the status bar: ended or cancelled, sources computed,
  // failures and the time taken; or that the run did not start.
  std::string SummaryText() const;

  static constexpr int kMaxListedFailures = 30;

private:
  int m_Computed = 0;
  std::vector<Failure> m_Failures;
  int m_AsciiCopiesNotWritten = 0;
  Ending m_Ending = Ending::Ended;
  std::chrono::steady_clock::time_point m_Started;
  std::chrono::steady_clock::time_point m_Ended;
};
