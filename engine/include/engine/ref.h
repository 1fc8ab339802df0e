// Intrusive reference counting: the scene graph owns nodes through it, game code may hold RefPtr.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

class Ref;

// Shared between an object and its weak handles; outlives the object while handles remain.
struct WeakControl {
  Ref* object = nullptr;
  uint32_t handles = 0;
};

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain() { ++refs_; }
  // Deletes the object when the last reference goes.
  void release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
  }
  uint32_t getReferenceCount() const { return refs_; }

 protected:
  Ref() = default;
  virtual ~Ref() {
    if (weak_) {
      weak_->object = nullptr;
      if (weak_->handles == 0) delete weak_;
    }
  }

 private:
  template <class T>
  friend class WeakPtr;
  WeakControl* weakControl() {
    if (!weak_) weak_ = new WeakControl{this, 0};
    return weak_;
  }

  uint32_t refs_ = 0;
  WeakControl* weak_ = nullptr;
};

// A counted reference to a Ref-derived object. Null by default. It converts only to its bases, and a raw
// pointer comes only from a RefPtr that outlives the expression: a temporary's get() would dangle.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  explicit RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> RefPtr(RefPtr<U>&& o)
  noexcept : p_(o.detach()) {}
  ~RefPtr() {
    if (p_) p_->release();
  }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const& { return p_; }
  T* get() const&& = delete;
  // Open on a temporary too: a call through it ends within the temporary's expression.
  T* operator->() const { return p_; }
  T& operator*() const& { return *p_; }
  T& operator*() const&& = delete;
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const& { return p_; }
  operator T*() const&& = delete;
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  // Gives up this reference without releasing it.
  T* detach() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

// For classes whose constructors are open; nodes are made by their own create functions.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng

namespace eng {

// A handle that knows when its object is gone: get() is null from then on.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* p) : c_(p ? static_cast<Ref*>(p)->weakControl() : nullptr) {
    if (c_) ++c_->handles;
  }
  WeakPtr(const WeakPtr& o) : c_(o.c_) {
    if (c_) ++c_->handles;
  }
  WeakPtr(WeakPtr&& o) noexcept : c_(std::exchange(o.c_, nullptr)) {}
  WeakPtr& operator=(WeakPtr o) noexcept {
    std::swap(c_, o.c_);
    return *this;
  }
  ~WeakPtr() {
    if (c_ && --c_->handles == 0 && !c_->object) delete c_;
  }
  T* get() const { return c_ && c_->object ? static_cast<T*>(c_->object) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  WeakControl* c_ = nullptr;
};

}  // namespace eng
