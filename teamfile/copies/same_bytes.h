// Whether two files hold the same bytes, read block by block from the first, so a file of
// up to 2 GiB is never held whole, let alone twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "teamfile/format/layout.h"

namespace teamfile {

// Up to `capacity` bytes from `offset`; 0 at or past the end. Fewer bytes than asked do
// not mean the end.
using ReadAt = std::function<std::size_t(std::int64_t offset, Byte* buffer, std::size_t capacity)>;

bool sameBytes(const ReadAt& a, const ReadAt& b);

}  // namespace teamfile
