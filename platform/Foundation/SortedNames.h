// The names of one folder, gathered into one block and given back in byte-wise order
// (std::string's). A radix sort on sixteen bytes at a time, going deeper only where names share
// their first bytes: a folder of a hundred thousand themes costs a few passes over its names,
// not the twenty mispredicted comparisons per name of a comparison sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SortedNames {
public:
  // Room for about that many names of that many bytes in all, so that a large folder's are not
  // copied as the storage grows. Untouched room costs no memory.
  void reserve(std::size_t names, std::size_t textBytes);
  void add(std::string_view name);
  std::size_t size() const { return entries_.size(); }
  // Sorts, then calls take(name) for each name in order.
  template <class Take> void forEach(Take take) {
    sort();
    for (const Entry& entry : entries_) {
      take(std::string_view(text_).substr(entry.offset, entry.length));
    }
  }

private:
  // Sixteen bytes of the name at the depth being sorted, big-endian, as the key.
  struct Key {
    std::uint64_t high, low;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::uint32_t offset, length;
  };
  void sort();
  void sortRun(std::span<Entry> run, std::size_t depth);
  void radixSortByKey(std::span<Entry> run);
  std::uint64_t chunkAt(const Entry& entry, std::size_t depth) const;

  std::string text_;
  std::vector<Entry> entries_;
  std::unique_ptr<Entry[]> scratch_; // as many as entries_, while sorting
};
