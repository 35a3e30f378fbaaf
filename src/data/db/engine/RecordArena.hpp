#pragma once
// Memory for the records of one read of a data or layout file.
//
// The reader makes a file's records one after the other, and the tables drop
// them all at once. Taking them from a few large blocks, instead of one heap
// allocation each, spares the allocator a thousand small requests per file
// and as many frees (and merges of freed chunks) when the tables are emptied.
// A record made here is an ordinary shared record (made with allocate_shared);
// the blocks are released with the last record made from them.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace korvelo::db {

namespace detail {

// A sanitised build marks released records, so that a use after release is
// still reported although their memory stays in its block.
inline void markReleased([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
inline void markUsable([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

/// The blocks of an arena. Each record made from them holds them (through
/// its allocator, which its control block keeps), and so does the arena
/// while it makes records: they go with the last of these.
class ArenaBlocks {
  public:
    static constexpr std::size_t kBlockSize = 16 * 1024;

    ArenaBlocks() = default;
    ArenaBlocks(const ArenaBlocks&) = delete;
    ArenaBlocks& operator=(const ArenaBlocks&) = delete;
    ~ArenaBlocks() {
        for (auto& b : blocks_) markUsable(b.bytes.get(), b.size);
    }

    /// `size` bytes at the default new alignment; larger objects get a
    /// block of their own.
    void* allocate(std::size_t size) {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (blocks_.empty() || used_ + size > blocks_.back().size) {
            const std::size_t n = size > kBlockSize ? size : kBlockSize;
            blocks_.push_back(Block{std::make_unique_for_overwrite<std::byte[]>(n), n});
            used_ = 0;
        }
        void* p = blocks_.back().bytes.get() + used_;
        used_ += size;
        return p;
    }

    /// A released object's memory stays in its block until the block goes.
    static void release(void* p, std::size_t size) noexcept { markReleased(p, size); }

  private:
    static constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };

    std::vector<Block> blocks_;
    std::size_t used_ = 0;
};

}  // namespace detail

/// The allocator of allocate_shared for arena records.
template <class T>
class RecordAllocator {
  public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "records are aligned as new aligns");

    explicit RecordAllocator(std::shared_ptr<detail::ArenaBlocks> blocks) : blocks_(std::move(blocks)) {}
    template <class U>
    RecordAllocator(const RecordAllocator<U>& other) : blocks_(other.blocks()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(blocks_->allocate(n * sizeof(T))); }
    // (The control block deallocates through a copy of its allocator, which
    // keeps the blocks until it is done.)
    void deallocate(T* p, std::size_t n) noexcept { detail::ArenaBlocks::release(p, n * sizeof(T)); }

    [[nodiscard]] const std::shared_ptr<detail::ArenaBlocks>& blocks() const { return blocks_; }
    template <class U>
    bool operator==(const RecordAllocator<U>& other) const {
        return blocks_ == other.blocks();
    }

  private:
    std::shared_ptr<detail::ArenaBlocks> blocks_;
};

/// Where one read makes its records.
class RecordArena {
  public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    template <class R>
    std::shared_ptr<R> make() {
        return std::allocate_shared<R>(allocator_);
    }

  private:
    // Made once: each record then costs one more owner of the blocks (and a
    // copy made and let go while it is made), not three.
    RecordAllocator<std::byte> allocator_{std::make_shared<detail::ArenaBlocks>()};
};

}  // namespace korvelo::db
