// A block of bytes for FileAccess::readBlock that starts on a page boundary. The kernel
// copies a read into the caller's memory, and on some processors (AMD's among them) that
// copy runs several times slower into memory a few bytes past a page's start, which is
// where a large std::vector's bytes begin.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "teamfile/format/layout.h"

namespace teamfile {

class PageBlock {
  public:
    // A page on every system we run on; a larger one would be aligned to this still.
    static constexpr std::size_t kPageSize = 4096;

    explicit PageBlock(std::size_t size)
        : bytes_(static_cast<Byte*>(::operator new (size, std::align_val_t{kPageSize}))),
          size_(size) {}

    Byte* data() { return bytes_.get(); }
    const Byte* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

  private:
    struct Release {
        void operator()(Byte* bytes) const {
            ::operator delete (bytes, std::align_val_t{kPageSize});
        }
    };
    std::unique_ptr<Byte, Release> bytes_;
    std::size_t size_;
};

}  // namespace teamfile
