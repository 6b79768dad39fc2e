// A device's short name, as --engine ENGINE@NAME takes it, from what its driver calls it: the
// same name from run to run (no versions), needing no quotes in a shell, unique on a machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/common/device_names.h"

namespace {

TEST(DeviceNames, ShortStableAndShellFriendly) {
  const struct {
    const char* driver;
    const char* name;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe"},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", "zink"},
      {"softpipe", "softpipe"},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.42, 5.15.0)",
       "amd-radeon-rx-580-series"},
      {"NVIDIA GeForce RTX 3080/PCIe/SSE2", "nvidia-geforce-rtx-3080-pcie-sse2"},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "mesa-intel-r-uhd-graphics-620"},
      {"Long Name Of A Made Up Device With Many Words In It", "long-name-of-a-made-up-device-with"},
      {"Averyveryveryverylongwordwithoutanybreakatall", "averyveryveryverylongwordwithoutanyb"},
      {"(only in parentheses)", "only-in-parentheses"},
      {"caf\xC3\xA9 \x1B[31m", "caf-31m"},
      {"", "device"},
  };
  for (const auto& c : cases) {
    const std::string name = engines::ShortDeviceName(c.driver);
    EXPECT_EQ(name, c.name) << c.driver;
    EXPECT_TRUE(engines::IsDeviceName(name)) << name;
  }
}

TEST(DeviceNames, TwoOfOneModelAreTold) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(engines::UniqueDeviceName(names, "radeon"));
  EXPECT_EQ(names, (std::vector<std::string>{"radeon", "radeon-2", "radeon-3"}));
}

}  // namespace
