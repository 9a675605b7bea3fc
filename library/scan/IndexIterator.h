#pragma once

#include <cstddef>
#include <iterator>

namespace LibraryScan
{
// A forward iterator over a list that reads each entry back by its index (the compact
// path lists), giving the entry by value.
template <typename List, typename Value>
class IndexIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;

    IndexIterator (const List& list, std::size_t index) : list (&list), index (index) {}
    Value operator*() const { return (*list)[index]; }
    IndexIterator& operator++()
    {
        ++index;
        return *this;
    }
    bool operator== (const IndexIterator& other) const { return index == other.index; }
    bool operator!= (const IndexIterator& other) const { return index != other.index; }

private:
    const List* list;
    std::size_t index;
};
} // namespace LibraryScan
