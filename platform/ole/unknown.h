// The root interface of every object of the small COM (reference counts and
// the question for other interfaces), the counting pointer that holds one
// reference, and the base that implements both for a list of interfaces.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/ole/guid.h"

namespace ole {

// Every interface names its identifier as kIid.
class IUnknown {
 public:
  static constexpr Guid kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // Adds a reference and stores the interface in *out, or stores null and
  // answers E_NOINTERFACE.
  virtual Result QueryInterface(const Guid& iid, void** out) = 0;
  // Both return the new count; Release deletes the object at 0.
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// Holds one reference to an interface; copies add one, destruction releases.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // From a pointer to a class that implements T.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.Get())) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(ComPtr<U>&& o) noexcept : p_(o.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  // Takes over a reference the caller already holds.
  static ComPtr Adopt(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  // Hands the reference to the caller.
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Releases what is held and gives the slot for an out parameter.
  void** PutVoid() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }
  T** Put() {
    Reset();
    return &p_;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Asks any object for interface I; null when it has none.
template <class I, class U>
ComPtr<I> Query(U* object) {
  ComPtr<I> out;
  if (object) object->QueryInterface(I::kIid, out.PutVoid());
  return out;
}
template <class I, class U>
ComPtr<I> Query(const ComPtr<U>& object) {
  return Query<I>(object.Get());
}

// Implements IUnknown for a class that derives from the interfaces listed:
// the count starts at 1 (the creator's reference, see MakeObject) and is
// atomic; QueryInterface answers each listed interface and IUnknown, which
// is the first interface's.
template <class First, class... Rest>
class Object : public First, public Rest... {
 public:
  Result QueryInterface(const Guid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid)
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    else
      *out = Find<First, Rest...>(iid);
    if (!*out) *out = QueryMore(iid);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override {
    uint32_t n = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete this;
    return n;
  }

 protected:
  ~Object() override = default;
  // Further interfaces a class answers besides the listed ones (a base
  // interface of a listed one, for example); no reference added here.
  virtual void* QueryMore(const Guid&) { return nullptr; }

 private:
  template <class I, class... More>
  void* Find(const Guid& iid) {
    if (iid == I::kIid) return static_cast<I*>(this);
    if constexpr (sizeof...(More) > 0)
      return Find<More...>(iid);
    else
      return nullptr;
  }

  std::atomic<uint32_t> count_{1};
};

// A new object whose only reference the pointer holds.
template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace ole
