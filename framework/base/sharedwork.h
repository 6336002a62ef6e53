#pragma once
// Work over a range shared among threads: a map of millions of cells is
// read, copied or coloured by every processor at once.
//
// @warning No wxWidgets here: the grids' readers and the colour cache use it
// without a display.

#include "framework/base/threadobject.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace ArdentaLib
{

// The number of shares ForEachShare makes of count items for that many
// threads.
inline int SharesOf(long long count, int threads)
{
  return static_cast<int>(std::max(1LL, std::min<long long>(threads, count)));
}

// Runs work(share, first, end) over [0, count) in up to `threads`
// neighbouring shares at once, numbered from 0 up the range, the calling
// thread taking share 0. A share whose thread
// cannot be started (no thread or no memory for one) runs on the calling
// thread. Once every share has ended, throws what the earliest failing share
// threw. work must be safe to run on several threads at once for different
// shares.
template <class Work>
void ForEachShare(long long count, int threads, const Work& work)
{
  const int shares = SharesOf(count, threads);
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(shares));
  const auto share = [&](int k) {
    try
    {
      work(k, count * k / shares, count * (k + 1) / shares);
    }
    catch (...)
    {
      failures[static_cast<std::size_t>(k)] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  int started = 1;
  try
  {
    helpers.reserve(static_cast<std::size_t>(shares - 1));
    for (; started < shares; ++started)
      helpers.emplace_back(share, started);
  }
  catch (...)
  {
    // No further thread: this one runs the shares left.
  }
  share(0);
  for (int k = started; k < shares; ++k)
    share(k);
  for (std::thread& helper : helpers)
    helper.join();
  for (const std::exception_ptr& failure : failures)
    if (failure)
      std::rethrow_exception(failure);
}

// The threads for work of that many items: one below `least`, else every
// usable processor, at most `most`.
inline int ThreadsFor(long long items, long long least, int most)
{
  return items < least ? 1 : std::min(UsableProcessors(), most);
}

} // namespace ArdentaLib
