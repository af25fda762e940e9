// Runs N banner layout passes (or N floor passes) inside runPasses, for callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect=runPasses
//            vantrel-layout-pass hook|floor N
// The instructions collected, over N, are those of one pass.
#include "BannerPass.h"
#include "SpringBoard/SBBulletinBannerView.h"

#include <valgrind/valgrind.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>

// Valgrind 3.19 does not know openat2: under it, the device root's openat2 becomes an openat
// from the root folder (the bench device holds no links to resolve), so the passes run as they
// do outside. The instructions counted differ from the real ones by that call's few.
extern "C" long syscall(long number, ...) {
  va_list args;
  va_start(args, number);
  long a[6];
  for (long& arg : a) {
    arg = va_arg(args, long);
  }
  va_end(args);
  if (number == SYS_openat2 && RUNNING_ON_VALGRIND) {
    const char* path = reinterpret_cast<const char*>(a[1]);
    const auto* how = reinterpret_cast<const open_how*>(a[2]);
    return ::openat(static_cast<int>(a[0]), path[0] == '/' ? path + 1 : path,
                    static_cast<int>(how->flags), static_cast<mode_t>(how->mode));
  }
  using Syscall = long (*)(long, ...);
  static const auto next = reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"));
  return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

extern "C" __attribute__((noinline)) std::size_t runPasses(SBBulletinBannerView* banner,
                                                           int count) {
  std::size_t sum = 0;
  for (int i = 0; i < count; ++i) {
    if (banner != nullptr) {
      banner_pass::layoutPass(*banner);
    } else {
      sum += banner_pass::floorPass();
    }
  }
  return sum;
}

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "hook") != 0 && std::strcmp(argv[1], "floor") != 0)) {
    std::fprintf(stderr, "usage: vantrel-layout-pass hook|floor PASSES\n");
    return 2;
  }
  try {
    auto banner = banner_pass::makeBanner();
    bool hook = std::strcmp(argv[1], "hook") == 0;
    // One pass first, so that one-time set-up (the settings file, lazy look-ups) is not counted.
    banner_pass::layoutPass(*banner);
    banner_pass::floorPass();
    std::size_t sum = runPasses(hook ? banner.get() : nullptr, std::atoi(argv[2]));
    if (hook && !banner_pass::painted(*banner)) {
      std::fprintf(stderr, "vantrel-layout-pass: the hook did not paint the theme\n");
      return 1;
    }
    std::printf("%zu\n", sum);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrel-layout-pass: %s\n", e.what());
    return 1;
  }
  return 0;
}
