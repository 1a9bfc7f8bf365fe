/*
 * Reads a file in 64 KiB blocks, at most kLargestOffset bytes, and feeds each block in file order
 * to a FileDigest, which keeps an FNV-1a hash and a byte count; two digests are equal only when
 * both match.
 */
#include "file_digest.h"

#include <algorithm>

#include "teamfile/access/page_block.h"

namespace editor {

void FileDigest::add(const teamfile::Byte* data, std::size_t size) {
    constexpr std::uint64_t kPrime = 0x100000001b3;
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte is XORed in, then multiplied by the FNV prime, wrapping modulo 2^64.
        hash_ = (hash_ ^ data[i]) * kPrime;
    }
    size_ += size;
}

FileDigest digestOf(teamfile::FileAccess& file, const std::string& path) {
    file.open(path, teamfile::Access::kReadWrite);
    teamfile::CloseOnExit closer(file);
    FileDigest digest;
    teamfile::PageBlock block(std::size_t{64} << 10);
    std::int64_t read = 0;
    while (read < teamfile::kLargestOffset) {
        // The last block is cut short so the digest never passes kLargestOffset.
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(block.size()), teamfile::kLargestOffset - read));
        const std::size_t got = file.readBlock(block.data(), wanted);
        // A read of zero bytes means the end of the file.
        if (got == 0) break;
        digest.add(block.data(), got);
        read += static_cast<std::int64_t>(got);
    }
    file.close();
    return digest;
}

}  // namespace editor
