#pragma once
#include <memory>

namespace engine {

// Liveness token shared by an engine object and every weak handle to it.
struct LifeToken {
    bool Alive = true;
};

// A non-owning handle whose truth test is a liveness test: once the target
// has been destroyed (really freed, at the end of the frame) the handle reads
// as empty. Used for everything that can outlive what it points at.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target, std::weak_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
    template <class U>
    WeakRef(const WeakRef<U>& other) : target_(other.RawUnchecked()), token_(other.Token()) {}

    // Builds a handle from anything that exposes its LifeToken (components, scene objects).
    template <class U>
    static WeakRef From(U* target)
    {
        if (!target)
            return {};
        return WeakRef(target, target->Life());
    }

    T* Get() const
    {
        auto t = token_.lock();
        return (t && t->Alive) ? target_ : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const WeakRef& o) const { return Get() == o.Get(); }
    void Reset() { target_ = nullptr; token_.reset(); }

    T* RawUnchecked() const { return target_; }
    const std::weak_ptr<LifeToken>& Token() const { return token_; }

private:
    T* target_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

} // namespace engine
