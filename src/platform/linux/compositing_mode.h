// Whether the web view composites its layers with the GPU or draws without
// accelerated compositing. Where GL only runs in software (no DRM render node, or
// a software rasteriser), accelerated compositing costs frames and memory: it is
// then switched off. QUILLARY_GPU_COMPOSITING overrides the choice either way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillary::platform {

enum class CompositingMode { Accelerated, Software };

/// The environment variable that overrides the detection: "1"/"on" keeps
/// accelerated compositing, "0"/"off" switches it off; anything else is ignored.
inline constexpr const char* kCompositingOverrideVariable = "QUILLARY_GPU_COMPOSITING";

/// The decision from what is known of the machine: the override's value (empty
/// when unset), whether a DRM render node exists, and the GL renderer's name when
/// it could be read (only asked for when a render node exists).
CompositingMode choose_compositing(std::string_view override_value, bool render_node,
                                   const std::optional<std::string>& gl_renderer);

/// True for the renderer names of software rasterisers (llvmpipe, softpipe, ...).
bool is_software_renderer(std::string_view gl_renderer);

/// True when `dri_dir` holds a render node ("renderD128" and so on).
bool has_render_node(const char* dri_dir = "/dev/dri");

/// Starts reading the machine's facts on a thread of its own, so the GL query
/// overlaps the toolkit's start; `compositing_mode` waits for it. Idempotent.
void start_compositing_probe();

/// The mode for this run (the probe started if it was not yet); a probe that has not answered
/// within 300 ms keeps the web view's default. Main thread.
CompositingMode compositing_mode();

}  // namespace quillary::platform
