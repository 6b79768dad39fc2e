# Cross-building for arm64 (aarch64) with Debian's g++-aarch64-linux-gnu and the multiarch libraries
# (libhwy-dev:arm64, libgtest-dev:arm64, libpng-dev:arm64); the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
