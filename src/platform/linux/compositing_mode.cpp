/*
 * Chooses between accelerated and software compositing from an environment override, the presence
 * of a DRM render node and the GL renderer's name. start_compositing_probe gathers these on a
 * detached thread, and compositing_mode waits a limited time for the answer. The two sides share
 * one Probe, whose mutex guards both the started flag and the mode. choose_compositing holds the
 * decision itself and touches neither the environment nor the devices, so it can be called with
 * made-up facts.
 */
#include "platform/linux/compositing_mode.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillary::platform {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which bytes above 127 become in a signed char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<CompositingMode> parse_override(std::string_view value) {
  const std::string v = lower(value);
  if (v == "1" || v == "on" || v == "true" || v == "yes") return CompositingMode::Accelerated;
  if (v == "0" || v == "off" || v == "false" || v == "no") return CompositingMode::Software;
  return std::nullopt;
}

// Keeps a dlopen handle for one scope. Copying is deleted because two owners would each call
// dlclose on it.
struct Library {
  void* handle = nullptr;
  explicit Library(const char* name) : handle(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() {
    if (handle) dlclose(handle);
  }
};

bool has_extension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t length = std::strlen(name);
  // A hit counts only as a whole space-separated word. Looking for "EGL_A" in "EGL_AB EGL_A", the
  // first hit is followed by B, so the search goes on and accepts the second.
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  return false;
}

/// The GL renderer's name, read from a GLES context on Mesa's surfaceless EGL
/// platform (no window, no display connection); empty when it cannot be read.
/// libEGL is opened only here, so a machine without a render node never loads it.
std::optional<std::string> read_gl_renderer() {
  // Declared first so it is destroyed last: the function pointers below point into this library.
  Library egl("libEGL.so.1");
  if (!egl.handle) return std::nullopt;
  auto get_proc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl.handle, "eglGetProcAddress"));
  if (!get_proc) return std::nullopt;
  auto query_string = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(get_proc("eglQueryString"));
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(get_proc("eglGetPlatformDisplayEXT"));
  auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(get_proc("eglInitialize"));
  auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(get_proc("eglTerminate"));
  auto bind_api = reinterpret_cast<PFNEGLBINDAPIPROC>(get_proc("eglBindAPI"));
  auto create_context = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(get_proc("eglCreateContext"));
  auto destroy_context = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(get_proc("eglDestroyContext"));
  auto make_current = reinterpret_cast<PFNEGLMAKECURRENTPROC>(get_proc("eglMakeCurrent"));
  auto get_string = reinterpret_cast<const unsigned char* (*)(unsigned)>(get_proc("glGetString"));
  if (!query_string || !get_display || !initialize || !terminate || !bind_api || !create_context ||
      !destroy_context || !make_current || !get_string)
    return std::nullopt;
  if (!has_extension(query_string(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
    return std::nullopt;

  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !initialize(display, nullptr, nullptr)) return std::nullopt;
  std::optional<std::string> renderer;
  const char* extensions = query_string(display, EGL_EXTENSIONS);
  // The context is created with no config and made current with no surface, and each of these
  // needs its own extension.
  if (has_extension(extensions, "EGL_KHR_surfaceless_context") &&
      has_extension(extensions, "EGL_KHR_no_config_context") && bind_api(EGL_OPENGL_ES_API)) {
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = create_context(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context != EGL_NO_CONTEXT) {
      if (make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        constexpr unsigned kGlRenderer = 0x1F01;
        // Copied into a std::string while the context is current, since the returned text belongs
        // to GL.
        if (const unsigned char* name = get_string(kGlRenderer)) renderer = reinterpret_cast<const char*>(name);
        // A context still current is not destroyed until it is released, so it is released first.
        make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      destroy_context(display, context);
    }
  }
  terminate(display);
  return renderer;
}

CompositingMode detect() {
  const char* override_value = std::getenv(kCompositingOverrideVariable);
  const std::string_view value = override_value ? override_value : "";
  // A recognised override settles the mode, so neither the device folder nor EGL is touched;
  // choose_compositing returns before it looks at the other two arguments.
  if (parse_override(value)) return choose_compositing(value, false, std::nullopt);
  const bool render_node = has_render_node();
  return choose_compositing(value, render_node, render_node ? read_gl_renderer() : std::nullopt);
}

/// The probe's answer. Its thread is detached, so a GL driver that never answers holds up
/// neither the start (the window waits kProbeWait at most) nor the exit.
struct Probe {
  std::mutex mutex;
  std::condition_variable settled;
  bool started = false;
  std::optional<CompositingMode> mode;
};

/// Shared with the thread, which holds its own reference: it may outlive main.
const std::shared_ptr<Probe>& probe() {
  static const auto shared = std::make_shared<Probe>();
  return shared;
}

/// How long the window waits for the probe before keeping the web view's default.
constexpr auto kProbeWait = std::chrono::milliseconds(300);

}  // namespace

CompositingMode choose_compositing(std::string_view override_value, bool render_node,
                                   const std::optional<std::string>& gl_renderer) {
  // The first rule that applies wins: "off" gives Software even with a hardware renderer, and
  // "maybe" is no override, so the render node is looked at next.
  if (auto forced = parse_override(override_value)) return *forced;
  if (!render_node) return CompositingMode::Software;
  if (gl_renderer && is_software_renderer(*gl_renderer)) return CompositingMode::Software;
  // A render node whose renderer cannot be read keeps the web view's default.
  return CompositingMode::Accelerated;
}

bool is_software_renderer(std::string_view gl_renderer) {
  const std::string name = lower(gl_renderer);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
                               "basic render driver"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

bool has_render_node(const char* dri_dir) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(dri_dir), &closedir);
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get()))
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) return true;
  return false;
}

void start_compositing_probe() {
  std::shared_ptr<Probe> shared = probe();
  {
    // Test and set under one lock, so that two callers cannot both start a thread.
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->started) return;
    shared->started = true;
  }
  std::thread([shared] {
    // Runs before the lock is taken: a waiter needs the mutex back to return from wait_for, so a
    // stuck driver holding it would defeat the time limit.
    const CompositingMode mode = detect();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->mode = mode;
    shared->settled.notify_all();
  }).detach();
}

CompositingMode compositing_mode() {
  start_compositing_probe();
  Probe& shared = *probe();
  std::unique_lock<std::mutex> lock(shared.mutex);
  // The predicate is checked before sleeping and after each wake-up, so an answer that came
  // earlier returns at once and a spurious wake-up does not end the wait.
  if (!shared.settled.wait_for(lock, kProbeWait, [&] { return shared.mode.has_value(); }))
    return CompositingMode::Accelerated;
  return *shared.mode;
}

}  // namespace quillary::platform
