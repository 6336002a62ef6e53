#pragma once
// Calling one operation of every observer in a list: a keyed call holds a
// key and a table from key to an operation of the observer type, and
// applying it to an observer invokes the operation that its key selects.

#include <map>

template <class Observer>
class GvObserverCall
{
public:
  using Operation = void (Observer::*)();

  GvObserverCall(int key, const std::map<int, Operation>& table) : m_Key(key), m_Table(table) {}

  // A null observer, or a key without an operation, calls nothing.
  void operator()(Observer* observer) const
  {
    auto entry = m_Table.find(m_Key);
    if (observer && entry != m_Table.end())
      (observer->*(entry->second))();
  }

private:
  int m_Key;
  std::map<int, Operation> m_Table;
};

// Applies the call to every observer pointer of [first, last) in order and
// returns the call.
template <class Iterator, class Call>
Call ForEachObserverCall(Iterator first, Iterator last, Call call)
{
  for (; first != last; ++first)
    call(*first);
  return call;
}
