// Bytes in one block of their own. Room made for reading is not zero-filled first: a picture
// read from a file is then written once, by the read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

class ByteBuffer {
public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::string_view bytes) : ByteBuffer(forOverwrite(bytes.size())) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }

  // Room for size bytes, left for the caller to write.
  static ByteBuffer forOverwrite(std::size_t size) {
    ByteBuffer buffer;
    buffer.data_.reset(static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1))));
    if (buffer.data_ == nullptr) {
      throw std::bad_alloc();
    }
    buffer.size_ = size;
    return buffer;
  }

  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }

  // Room for size bytes, the first size() kept.
  void grow(std::size_t size) {
    ByteBuffer larger = forOverwrite(size);
    std::copy_n(data_.get(), std::min(size, size_), larger.data_.get());
    *this = std::move(larger);
  }
  // Keeps the first size bytes (no more than there are).
  void truncate(std::size_t size) { size_ = std::min(size, size_); }
  // Gives back the room past size(); a large block shrinks in place, without a copy.
  void shrinkToFit() {
    if (void* smaller = std::realloc(data_.get(), std::max<std::size_t>(size_, 1))) {
      data_.release();
      data_.reset(static_cast<char*>(smaller));
    }
  }

private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Free> data_;
  std::size_t size_ = 0;
};
