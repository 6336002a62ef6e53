#pragma once
// A list of owned objects (std::unique_ptr in a vector) seen through plain
// pointers that own nothing: callers iterate, index and search it as they
// would a std::vector<T*>, and the owner alone adds, detaches and deletes.
//
//   for (QuaskoNode* child : sector.GetChildren()) ...
//
// The view refers to the owner's list: it is invalidated with the owner, and
// its iterators by every change of the list.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

template <class T>
class QuaskoPointerView
{
public:
  using Owned = std::vector<std::unique_ptr<T>>;

  class const_iterator
  {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    const_iterator() = default;
    explicit const_iterator(typename Owned::const_iterator at) : m_At(at) {}

    T* operator*() const { return m_At->get(); }
    T* operator[](difference_type n) const { return m_At[n].get(); }
    const_iterator& operator++()
    {
      ++m_At;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(m_At++); }
    const_iterator& operator--()
    {
      --m_At;
      return *this;
    }
    const_iterator operator--(int) { return const_iterator(m_At--); }
    const_iterator& operator+=(difference_type n)
    {
      m_At += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n)
    {
      m_At -= n;
      return *this;
    }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_At - b.m_At; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_At == b.m_At; }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_At != b.m_At; }
    friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.m_At < b.m_At; }
    friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.m_At > b.m_At; }
    friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.m_At <= b.m_At; }
    friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.m_At >= b.m_At; }

  private:
    typename Owned::const_iterator m_At;
  };
  using iterator = const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using value_type = T*;
  using size_type = std::size_t;

  explicit QuaskoPointerView(const Owned& owned) : m_Owned(&owned) {}

  const_iterator begin() const { return const_iterator(m_Owned->begin()); }
  const_iterator end() const { return const_iterator(m_Owned->end()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  std::size_t size() const { return m_Owned->size(); }
  bool empty() const { return m_Owned->empty(); }
  T* operator[](std::size_t i) const { return (*m_Owned)[i].get(); }
  // Throws std::out_of_range past the end.
  T* at(std::size_t i) const { return m_Owned->at(i).get(); }
  T* front() const { return m_Owned->front().get(); }
  T* back() const { return m_Owned->back().get(); }

  // The pointers, copied: a list that stays valid while the owner's changes.
  std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }

  friend bool operator==(const QuaskoPointerView& view, const std::vector<T*>& pointers)
  {
    return view.size() == pointers.size() && std::equal(view.begin(), view.end(), pointers.begin());
  }
  friend bool operator!=(const QuaskoPointerView& view, const std::vector<T*>& pointers) { return !(view == pointers); }

private:
  const Owned* m_Owned;
};

// The position of the object in the owner's list, or the list's end.
template <class T>
typename std::vector<std::unique_ptr<T>>::iterator FindOwned(std::vector<std::unique_ptr<T>>& owned, const T* object)
{
  auto it = owned.begin();
  while (it != owned.end() && it->get() != object)
    ++it;
  return it;
}

// Takes the object out of the owner's list and hands it over; null (and
// nothing changes) when the list does not hold it.
template <class T>
std::unique_ptr<T> DetachOwned(std::vector<std::unique_ptr<T>>& owned, const T* object)
{
  auto it = FindOwned(owned, object);
  if (it == owned.end())
    return nullptr;
  std::unique_ptr<T> detached = std::move(*it);
  owned.erase(it);
  return detached;
}
