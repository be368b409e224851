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

/// The deleter that hands a pointer to the C library's own `Free` function:
/// `std::unique_ptr<GUri, Free<g_uri_unref>>`, also for types of other libraries
/// (WebKit, libsecret) declared where their headers are included.
template <auto FreeFunction>
struct Free {
  template <typename T>
  void operator()(T* pointer) const { FreeFunction(pointer); }
};

/// An owning pointer released with `FreeFunction`.
template <typename T, auto FreeFunction>
using CPtr = std::unique_ptr<T, Free<FreeFunction>>;

inline void free_string_list(GSList* list) { g_slist_free_full(list, g_free); }

using GFreeDeleter = Free<g_free>;
using GErrorPtr = CPtr<GError, g_error_free>;
using GCharPtr = CPtr<gchar, g_free>;
using GStrvPtr = CPtr<gchar*, g_strfreev>;
using GBytesPtr = CPtr<GBytes, g_bytes_unref>;
using GUriPtr = CPtr<GUri, g_uri_unref>;
/// A list whose elements are borrowed: only the list cells are freed.
using GListPtr = CPtr<GList, g_list_free>;
/// A list of strings that we own with the list.
using GStringListPtr = CPtr<GSList, free_string_list>;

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
