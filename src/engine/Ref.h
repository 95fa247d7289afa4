#pragma once
// Intrusive reference counting. An object starts with no owner; Ptr<T> owns one reference and
// deletes the object when the last one goes. A raw pointer converts to Ptr at any time, so code
// that must keep an object alive across a call (a node running its own callback) takes a Ptr.
// A WeakPtr sees the object go; `weakly` makes a callback that does nothing once its owner went.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    void retain() { ++refs_; }
    void release() {
        if (--refs_ != 0) return;
        if (alive_) *alive_ = false;  // dead from here on, also for its own destructors
        delete this;
    }
    uint32_t referenceCount() const { return refs_; }
    // True while this object lives; made on first ask.
    std::shared_ptr<const bool> lifeFlag() {
        if (!alive_) alive_ = std::make_shared<bool>(true);
        return alive_;
    }

protected:
    virtual ~Ref() = default;

private:
    uint32_t refs_ = 0;
    std::shared_ptr<bool> alive_;
};

template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p) {  // NOLINT: implicit on purpose
        if (p_) p_->retain();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ptr(const Ptr<U>& o) : Ptr(o.get()) {}
    template <class U>
    Ptr(Ptr<U>&& o) noexcept : p_(o.detach()) {}
    ~Ptr() {
        if (p_) p_->release();
    }
    Ptr& operator=(Ptr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }  // NOLINT: pass to raw-pointer APIs
    T* detach() { return std::exchange(p_, nullptr); }
    void reset() { Ptr().swap(*this); }
    void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// Does not own: get() is null once the object went.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) : p_(p), alive_(p ? p->lifeFlag() : nullptr) {}  // NOLINT: implicit on purpose
    T* get() const { return alive_ && *alive_ ? p_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* p_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

// `fn` called only while `owner` lives, and kept alive for the call (the call may remove it).
// For callbacks handed to something that may outlast their owner: a box, a picker, a timer.
template <class T, class Fn>
auto weakly(T* owner, Fn fn) {
    return [owner = WeakPtr<T>(owner), fn = std::move(fn)](auto&&... args) {
        using R = decltype(fn(std::forward<decltype(args)>(args)...));
        T* self = owner.get();
        if (!self) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        Ptr<T> keep(self->referenceCount() ? self : nullptr);
        return fn(std::forward<decltype(args)>(args)...);
    };
}

template <class T, class... A>
Ptr<T> make(A&&... args) {
    return Ptr<T>(new T(std::forward<A>(args)...));
}

}  // namespace eng
