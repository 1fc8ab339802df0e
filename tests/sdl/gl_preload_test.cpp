#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gl_preload.h"

namespace {

// Whether a library whose path ends so is loaded.
bool loadedEndingIn(const std::string& tail) {
  struct Search {
    std::string tail;
    bool found = false;
  } search{tail};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        s->found = s->found || (name.size() >= s->tail.size() &&
                                name.compare(name.size() - s->tail.size(), s->tail.size(), s->tail) == 0);
        return 0;
      },
      &search);
  return search.found;
}

class GlPreloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/proc/driver/nvidia", F_OK) == 0) GTEST_SKIP() << "NVIDIA's driver runs: nothing preloads";
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!glx) GTEST_SKIP() << "no Mesa GL here";
    dlclose(glx);
    ASSERT_FALSE(loadedEndingIn("/swrast_dri.so")) << "each test runs in a process of its own";
  }
  void TearDown() override { SDL_Quit(); }
};

// The driver Mesa's GLX library would look for beside itself is loaded once the preload is done.
TEST_F(GlPreloadTest, LoadsTheGlLibraryAndMesasDriver) {
  unsetenv("LIBGL_DRIVERS_PATH");
  { sdlb::GlPreload preload; }
  EXPECT_NE(dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_TRUE(loadedEndingIn("/swrast_dri.so"));
}

// The driver folder the user names is the one looked in: a missing one loads nothing and harms nothing.
TEST_F(GlPreloadTest, LooksInTheDriverFolderTheUserNames) {
  setenv("LIBGL_DRIVERS_PATH", "/nonexistent-gl-drivers", 1);
  { sdlb::GlPreload preload; }
  EXPECT_FALSE(loadedEndingIn("/swrast_dri.so"));
  unsetenv("LIBGL_DRIVERS_PATH");
}

}  // namespace
