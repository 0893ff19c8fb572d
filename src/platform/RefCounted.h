#pragma once

#include <atomic>
#include <utility>

namespace kx {

// Base of objects shared by intrusive reference counting: strings and arrays
// inside a Variant, and dispatch objects handed to scripts. An intrusive count
// keeps a Variant at 16 bytes and lets an object learn when its last
// reference goes (scripts' Class_Terminate relies on that).
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&)
        : refs_(0) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void addRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int refCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> refs_{0};
};

// Owning pointer to a RefCounted object.
template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept
        : p_(p) {
        if (p_) p_->addRef();
    }
    Ref(const Ref& o) noexcept
        : Ref(o.p_) {}
    Ref(Ref&& o) noexcept
        : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept
        : Ref(static_cast<T*>(o.get())) {}
    ~Ref() {
        if (p_) p_->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    bool operator==(const Ref& o) const noexcept { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... A> Ref<T> makeRef(A&&... args) {
    return Ref<T>(new T(std::forward<A>(args)...));
}

} // namespace kx
