#include "SortedNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// Runs this short are sorted by comparison: a radix pass costs its 256 buckets.
constexpr std::size_t kSmallRun = 48;

constexpr std::size_t kKeyBytes = 16;

unsigned byteOf(std::uint64_t chunk, int index) {
  return static_cast<unsigned>(chunk >> (56 - 8 * index)) & 0xffu;
}

} // namespace

void SortedNames::reserve(std::size_t names, std::size_t textBytes) {
  entries_.reserve(names);
  text_.reserve(textBytes);
}

void SortedNames::add(std::string_view name) {
  entries_.push_back(
      {{0, 0}, static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(name.size())});
  text_.append(name);
}

// Zero-padded past the name's end (a name holds no NUL), so that a name that ends sorts before
// the longer ones it begins.
std::uint64_t SortedNames::chunkAt(const Entry& entry, std::size_t depth) const {
  std::uint64_t chunk = 0;
  const char* bytes = text_.data() + entry.offset;
  if (depth + 8 <= entry.length) {
    std::memcpy(&chunk, bytes + depth, 8);
    return __builtin_bswap64(chunk);
  }
  for (std::size_t i = 0; i < 8; ++i) {
    std::size_t at = depth + i;
    chunk = chunk << 8 | (at < entry.length ? static_cast<unsigned char>(bytes[at]) : 0u);
  }
  return chunk;
}

void SortedNames::sort() {
  // Every entry of a pass is written before it is read: nothing to fill first.
  scratch_ = std::make_unique_for_overwrite<Entry[]>(entries_.size());
  sortRun(entries_, 0);
  scratch_.reset();
}

// Keys that differ in more bytes than this are first split on the first of them, then each
// part is sorted on its own: names such as "Autumn Beach 000141" differ in nearly all of their
// first sixteen bytes, but within a part in few.
constexpr int kLeastFirstBytes = 6;

// Least significant byte first, one stable counting pass for each byte in which the keys
// differ; keys that differ in many bytes are split on the most significant of them first.
void SortedNames::radixSortByKey(std::span<Entry> run) {
  Key someHave{0, 0}, allHave{~std::uint64_t{0}, ~std::uint64_t{0}};
  for (const Entry& entry : run) {
    someHave = {someHave.high | entry.key.high, someHave.low | entry.key.low};
    allHave = {allHave.high & entry.key.high, allHave.low & entry.key.low};
  }
  auto keyByte = [](const Key& key, int index) {
    return byteOf(index < 8 ? key.high : key.low, index % 8);
  };
  std::array<int, kKeyBytes> varying{};
  int count = 0;
  for (int index = 0; index < static_cast<int>(kKeyBytes); ++index) {
    if (keyByte(someHave, index) != keyByte(allHave, index)) {
      varying[count++] = index;
    }
  }
  auto distribute = [&](std::span<const Entry> from, std::span<Entry> to, int index) {
    std::array<std::uint32_t, 256> histogram{};
    for (const Entry& entry : from) {
      ++histogram[keyByte(entry.key, index)];
    }
    std::array<std::uint32_t, 256> sizes = histogram;
    std::uint32_t start = 0;
    for (std::uint32_t& bucket : histogram) {
      start += std::exchange(bucket, start);
    }
    for (const Entry& entry : from) {
      to[histogram[keyByte(entry.key, index)]++] = entry;
    }
    return sizes;
  };
  std::span<Entry> scratch(scratch_.get(), run.size());
  if (count > kLeastFirstBytes) {
    std::array<std::uint32_t, 256> sizes = distribute(run, scratch, varying[0]);
    std::copy(scratch.begin(), scratch.end(), run.begin());
    auto byKey = [](const Entry& a, const Entry& b) {
      return a.key.high != b.key.high ? a.key.high < b.key.high : a.key.low < b.key.low;
    };
    std::size_t begin = 0;
    for (std::uint32_t size : sizes) {
      std::span<Entry> part = run.subspan(begin, size);
      if (size > kSmallRun) {
        radixSortByKey(part);
      } else if (size > 1) {
        std::sort(part.begin(), part.end(), byKey);
      }
      begin += size;
    }
    return;
  }
  std::span<Entry> from = run, to = scratch;
  for (int i = count; i-- > 0;) {
    distribute(from, to, varying[i]);
    std::swap(from, to);
  }
  if (from.data() != run.data()) {
    std::copy(from.begin(), from.end(), run.begin());
  }
}

void SortedNames::sortRun(std::span<Entry> run, std::size_t depth) {
  if (run.size() <= kSmallRun) {
    auto rest = [&](const Entry& entry) {
      std::size_t skip = std::min<std::size_t>(entry.length, depth);
      return std::string_view(text_).substr(entry.offset + skip, entry.length - skip);
    };
    std::sort(run.begin(), run.end(),
              [&](const Entry& a, const Entry& b) { return rest(a) < rest(b); });
    return;
  }
  for (Entry& entry : run) {
    entry.key = {chunkAt(entry, depth), chunkAt(entry, depth + 8)};
  }
  radixSortByKey(run);
  // Names that agree on these sixteen bytes and go on past them are ordered by what follows.
  for (std::size_t start = 0; start < run.size();) {
    std::size_t end = start + 1;
    bool goesOn = run[start].length > depth + kKeyBytes;
    while (end < run.size() && run[end].key == run[start].key) {
      goesOn = goesOn || run[end].length > depth + kKeyBytes;
      ++end;
    }
    if (end - start > 1 && goesOn) {
      sortRun(run.subspan(start, end - start), depth + kKeyBytes);
    }
    start = end;
  }
}
