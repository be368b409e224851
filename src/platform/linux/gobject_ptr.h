// Ownership of GLib objects from C++: a ref-counted handle for GObjects with
// explicit adopt() (transfer full) and retain() (borrowed), and unique_ptr aliases
// for the plain GLib allocations.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <exception>
#include <memory>
#include <utility>

namespace quillary::platform::gtk {

template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  GObjectPtr(std::nullptr_t) {}  // NOLINT
  GObjectPtr(const GObjectPtr& other) : m_ptr(other.m_ptr) { if (m_ptr) g_object_ref(m_ptr); }
  GObjectPtr(GObjectPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept { std::swap(m_ptr, other.m_ptr); return *this; }
  ~GObjectPtr() { if (m_ptr) g_object_unref(m_ptr); }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  /// Give up ownership (for APIs that take the reference).
  T* release() { return std::exchange(m_ptr, nullptr); }

  template <typename U> friend GObjectPtr<U> adopt(U* ptr);
  template <typename U> friend GObjectPtr<U> retain(U* ptr);

 private:
  T* m_ptr = nullptr;
};

/// Take over a reference the API already gave us (transfer full); sinks floating refs.
template <typename T>
GObjectPtr<T> adopt(T* ptr) {
  GObjectPtr<T> p;
  if (ptr && g_object_is_floating(ptr)) g_object_ref_sink(ptr);
  p.m_ptr = ptr;
  return p;
}

/// Take a new reference on a borrowed pointer (transfer none).
template <typename T>
GObjectPtr<T> retain(T* ptr) {
  GObjectPtr<T> p;
  if (ptr) g_object_ref_sink(ptr);
  p.m_ptr = ptr;
  return p;
}

struct GErrorDeleter { void operator()(GError* e) const { g_error_free(e); } };
struct GFreeDeleter { void operator()(void* p) const { g_free(p); } };
struct GStrvDeleter { void operator()(gchar** v) const { g_strfreev(v); } };
struct GBytesDeleter { void operator()(GBytes* b) const { g_bytes_unref(b); } };

using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GStrvPtr = std::unique_ptr<gchar*, GStrvDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

/// Fills a `T**` out-parameter and hands the result to a unique_ptr on scope exit.
template <typename Ptr>
class OutPtr {
 public:
  explicit OutPtr(Ptr& target) : m_target(target) {}
  ~OutPtr() { m_target.reset(m_raw); }
  operator typename Ptr::pointer*() { return &m_raw; }  // NOLINT
 private:
  Ptr& m_target;
  typename Ptr::pointer m_raw = nullptr;
};
template <typename Ptr>
OutPtr<Ptr> out(Ptr& target) { return OutPtr<Ptr>(target); }

/// Runs C++ code called back from GLib/GTK: an exception must not unwind through
/// the C frames that called us, so it ends here with a warning naming `what`.
template <typename F>
void shielded(const char* what, F&& code) noexcept {
  try {
    code();
  } catch (const std::exception& e) {
    g_warning("%s failed: %s", what, e.what());
  } catch (...) {
    g_warning("%s failed", what);
  }
}

/// Move a C++ callable to GLib as user data with a matching destroy-notify.
template <typename F>
struct Boxed {
  static gpointer make(F f) { return std::make_unique<F>(std::move(f)).release(); }
  static void destroy(gpointer data) { std::unique_ptr<F>(static_cast<F*>(data)); }
};

}  // namespace quillary::platform::gtk
