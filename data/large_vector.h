// Vectors for the large per-table arrays (file images, orders): huge pages, no zero-filling of new elements.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// Blocks of 4 MB and more are mapped directly and advised to use huge pages: a table of a
// million records otherwise costs tens of thousands of page faults at open. New elements are
// default-initialised (left as they are for plain types): they are always written before read.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}   // NOLINT

    static constexpr std::size_t kMapAtLeast = std::size_t(4) << 20;
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static std::size_t mappedLength(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMapAtLeast) return static_cast<T*>(::operator new(bytes));
        void* p = ::mmap(nullptr, mappedLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, mappedLength(bytes), MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMapAtLeast)
            ::operator delete(p);
        else
            ::munmap(p, mappedLength(bytes));
    }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    friend bool operator==(const LargeAllocator&, const LargeAllocator<U>&) { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
