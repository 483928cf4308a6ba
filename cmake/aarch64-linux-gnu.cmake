# Cross build for aarch64 Linux: Debian's cross compiler, Debian's arm64 multiarch
# libraries and the arm64 dynarmic unpacked by scripts/setup.sh; tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(RAVIX_ARM64_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/deps-arm64/root" CACHE PATH "unpacked arm64 packages")
# No -L: the binaries find Debian's multiarch arm64 libraries through their own interpreter.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
