# Cross-building for s390x (s390x) with Debian's g++-s390x-linux-gnu and the multiarch libraries
# (libhwy-dev:s390x, libgtest-dev:s390x, libpng-dev:s390x); the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
