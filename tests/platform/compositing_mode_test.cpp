#include "platform/linux/compositing_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quillary::platform {
namespace {

constexpr auto kGpu = CompositingMode::Accelerated;
constexpr auto kSoftware = CompositingMode::Software;

TEST(CompositingMode, FollowsTheRenderNodeTheRendererAndTheOverride) {
  struct Case {
    const char* override_value;
    bool render_node;
    std::optional<std::string> renderer;
    CompositingMode expected;
  };
  const Case cases[] = {
      // No override: a machine without a render node has GL in software only.
      {"", false, std::nullopt, kSoftware},
      {"", true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 19.1.7, DRM 3.61, 6.12.0)", kGpu},
      {"", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kGpu},
      {"", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", kGpu},
      {"", true, "virgl (NVIDIA GeForce GTX 1080)", kGpu},
      // A render node whose GL still runs on the processor (a virtual machine's node, say).
      {"", true, "llvmpipe (LLVM 19.1.7, 256 bits)", kSoftware},
      {"", true, "softpipe", kSoftware},
      {"", true, "Software Rasterizer", kSoftware},
      {"", true, "Google SwiftShader", kSoftware},
      {"", true, "D3D12 (Microsoft Basic Render Driver)", kSoftware},
      // The renderer could not be read: the web view's default stays.
      {"", true, std::nullopt, kGpu},
      // The override wins both ways, whatever the machine has.
      {"0", true, "AMD Radeon RX 6600", kSoftware},
      {"off", true, std::nullopt, kSoftware},
      {"1", false, std::nullopt, kGpu},
      {"ON", true, "llvmpipe (LLVM 19.1.7, 256 bits)", kGpu},
      // A value that means neither is ignored.
      {"maybe", false, std::nullopt, kSoftware},
      {"2", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kGpu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_compositing(c.override_value, c.render_node, c.renderer), c.expected)
        << "override '" << c.override_value << "', render node " << c.render_node << ", renderer "
        << c.renderer.value_or("(unknown)");
}

TEST(CompositingMode, FindsARenderNodeAmongTheDeviceFiles) {
  const auto root = std::filesystem::temp_directory_path() / ("dri-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "none");
  std::filesystem::create_directories(root / "card");
  std::filesystem::create_directories(root / "render");
  std::ofstream(root / "card" / "card0");
  std::ofstream(root / "render" / "card0");
  std::ofstream(root / "render" / "renderD128");

  EXPECT_FALSE(has_render_node((root / "missing").c_str()));
  EXPECT_FALSE(has_render_node((root / "none").c_str()));
  EXPECT_FALSE(has_render_node((root / "card").c_str()));  // a display controller alone renders nothing
  EXPECT_TRUE(has_render_node((root / "render").c_str()));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quillary::platform
