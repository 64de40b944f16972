// An allocator whose memory comes zeroed from calloc, and which leaves a
// value-initialised element as it finds it: a vector of it made with a size
// holds zeros without being written, and the large ones are pages the
// system maps in zeroed when they are first touched.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace platform {

template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    // Only for types whose zero bytes are their value-initialised value.
    template <typename U>
    void construct(U*) noexcept {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

}  // namespace platform
