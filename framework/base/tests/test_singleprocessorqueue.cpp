/*
 * Drives the queue through its whole life: Start, posted tasks, Shutdown and a new Start. Tasks
 * run on a worker thread while the test thread posts, so gates put the two in a known order before
 * the results are read. A recorder takes over the debug output sink to count the assertion reports
 * that misuse and throwing functions leave behind.
 */
#include "framework/base/debugoutput.h"
#include "framework/base/singleprocessorqueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using GvThreadUtil::GvSingleProcessorQueue;

namespace
{
// Collects the assertion reports (and other debug lines) for a scope.
class AssertionRecorder
{
public:
  // The sink can be called from the worker and the test thread at once, hence the lock around the
  // lines.
  AssertionRecorder()
      : m_Previous(ArdentaLib::SetDebugOutputSink([this](const std::string& text) {
          std::lock_guard<std::mutex> lock(m_Lock);
          m_Lines.push_back(text);
        }))
  {
  }
  ~AssertionRecorder() { ArdentaLib::SetDebugOutputSink(std::move(m_Previous)); }
  std::vector<std::string> Lines() const
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Lines;
  }

private:
  mutable std::mutex m_Lock;
  std::vector<std::string> m_Lines;
  // Declared last because its initialiser installs the new sink, which uses the lock and the
  // lines; both must exist by then.
  ArdentaLib::DebugOutputSink m_Previous;
};

// A latch a task waits at until the test opens it.
class Gate
{
public:
  void Open()
  {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Open = true;
    }
    m_Changed.notify_all();
  }
  void Wait()
  {
    std::unique_lock<std::mutex> lock(m_Lock);
    // The condition also covers a gate opened before anyone waits, when the notification has
    // already gone by.
    m_Changed.wait(lock, [this] { return m_Open; });
  }

private:
  std::mutex m_Lock;
  std::condition_variable m_Changed;
  bool m_Open = false;
};
} // namespace

TEST(SingleProcessorQueue, RunsManyTasksInOrderOnOneWorkerBetweenStartAndEnd)
{
  GvSingleProcessorQueue queue;
  std::mutex lock;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  auto record = [&](const std::string& event) {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(event);
    threads.push_back(std::this_thread::get_id());
  };
  queue.Start([&] { record("start"); }, [&] { record("end"); });
  const int kTasks = 2000;
  for (int i = 0; i < kTasks; ++i)
    queue.PostTask([&record, i] { record(std::to_string(i)); });
  // Shutdown drops what is still queued, so the test first waits for a task posted behind all the
  // others. It records nothing itself, which leaves 2000 tasks plus start and end, 2002 events.
  Gate done;
  queue.PostTask([&] { done.Open(); });
  done.Wait();
  queue.Shutdown();

  ASSERT_EQ(events.size(), size_t(kTasks + 2));
  EXPECT_EQ(events.front(), "start");
  // Task i stands at index i + 1, because the start function took index 0.
  for (int i = 0; i < kTasks; ++i)
    ASSERT_EQ(events[size_t(i) + 1], std::to_string(i));
  EXPECT_EQ(events.back(), "end");
  for (const std::thread::id& id : threads)
    ASSERT_EQ(id, threads.front()) << "one worker runs them all";
  EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST(SingleProcessorQueue, ShutdownLetsTheRunningTaskFinishDropsTheRestAndWaitsForTheEnd)
{
  GvSingleProcessorQueue queue;
  std::atomic<bool> ended{false};
  std::atomic<int> ran{0};
  Gate running, release, dropped;
  // Shared by the queued tasks: it goes when Shutdown drops the last of
  // them, which is when Shutdown has begun.
  struct TellWhenDropped
  {
    Gate& gate;
    ~TellWhenDropped() { gate.Open(); }
  };
  std::shared_ptr<TellWhenDropped> queued(new TellWhenDropped{dropped});
  queue.Start([] {},
              [&] {
                // The pause gives a Shutdown that does not wait time to return before the flag is
                // set.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ended = true;
              });
  queue.PostTask([&] {
    running.Open();
    release.Wait();
    ++ran;
  });
  for (int i = 0; i < 100; ++i)
    queue.PostTask([&ran, queued] { ran += 1000; });
  // Gives up the test's own reference, so that just the queued tasks keep the object alive and
  // dropping them opens the gate.
  queued.reset();
  // The first task must be running before Shutdown starts, or it would be dropped with the rest.
  running.Wait();
  // Shutdown blocks the test thread, so another thread has to release the running task. It does so
  // once the queue has been emptied, which leaves the worker no queued task to go on with.
  std::thread releaser([&] {
    dropped.Wait();
    release.Open();
  });
  queue.Shutdown();
  EXPECT_TRUE(ended) << "the end function has run when Shutdown returns";
  EXPECT_EQ(ran, 1) << "the running task finished, the queued ones never ran";
  releaser.join();
}

TEST(SingleProcessorQueue, StartsAgainAfterShutdownAndShutdownWithoutWorkerReturns)
{
  AssertionRecorder reports;
  GvSingleProcessorQueue queue;
  queue.Shutdown();

  std::atomic<int> starts{0};
  for (int round = 0; round < 3; ++round)
  {
    queue.Start([&] { ++starts; }, [] {});
    Gate done;
    queue.PostTask([&] { done.Open(); });
    done.Wait();
    // Waits for the worker before the gate, which the task refers to, goes out of scope.
    queue.Shutdown();
  }
  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(reports.Lines().empty());
}

TEST(SingleProcessorQueue, BrokenOrderAndFailingFunctionsAreReportedAndTheWorkerGoesOn)
{
  AssertionRecorder reports;
  GvSingleProcessorQueue queue;
  // No worker runs yet, which gives the first expected report.
  queue.PostTask([] {});
  queue.Start({}, [] { throw std::runtime_error("end"); });
  queue.Start([] {}, [] {});
  std::atomic<bool> nextRan{false};
  Gate done;
  queue.PostTask([] { throw std::runtime_error("task"); });
  queue.PostTask({});
  // Called on the worker, Shutdown would wait for itself; it reports the misuse instead and the
  // next task still runs.
  queue.PostTask([&] { queue.Shutdown(); });
  queue.PostTask([&] {
    nextRan = true;
    done.Open();
  });
  done.Wait();
  queue.Shutdown();
  EXPECT_TRUE(nextRan);
  const std::vector<std::string> expected = {
    "SingleProcessorQueue: Assertion failed: IsThreadRunning()\n",
    "SingleProcessorQueue: Assertion failed: !IsThreadRunning()\n",
    "SingleProcessorQueue: Assertion failed: !IsWorkerThread()\n",
    "SingleProcessorQueue: Assertion failed: false\n",
  };
  // Read after Shutdown, when the report of the throwing end function is in as well. Three order
  // reports and three failure reports make six.
  std::vector<std::string> lines = reports.Lines();
  // The worker's reports (empty start, throwing task, Shutdown from a task,
  // throwing end) interleave with the caller's second Start.
  auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(count(expected[0]), 1);
  EXPECT_EQ(count(expected[1]), 1);
  EXPECT_EQ(count(expected[2]), 1);
  EXPECT_EQ(count(expected[3]), 3) << "empty start, throwing task, throwing end; the empty task is skipped";
  EXPECT_EQ(lines.size(), 6u);
}
