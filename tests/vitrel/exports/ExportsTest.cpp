/*
 * Checks that the built libraries export the names in the linker's version script and keep
 * internal ones hidden. ExportedNames reads the script; one test checks the list itself, and the
 * ExportsTest cases look the names up in each library with dlsym. No GL or EGL header is included,
 * so calls go through pointers taken from the loaded library.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The names between "global:" and "local:" of the version script.
std::vector<std::string> ExportedNames() {
  // Read word by word: "glClear;" becomes "glClear", while a lone ";" is skipped. If the script
  // cannot be opened the list is empty, and the count of 188 fails.
  std::ifstream map(VITREL_EXPORTS_MAP);
  std::vector<std::string> names;
  std::string word;
  bool inGlobal = false;
  while (map >> word) {
    if (word == "global:") {
      inGlobal = true;
    } else if (word == "local:") {
      break;
    } else if (inGlobal && word.size() > 1 && word.back() == ';') {
      names.push_back(word.substr(0, word.size() - 1));
    }
  }
  return names;
}

class ExportsTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // one build's names from serving the other.
    library_ = dlopen(GetParam(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    // gtest runs TearDown even after a failed ASSERT in SetUp, when there is no handle to close.
    if (library_ != nullptr) {
      dlclose(library_);
    }
  }
  void* library_ = nullptr;
};

TEST(ExportListTest, ListsEveryFamilyOnce) {
  const std::vector<std::string> names = ExportedNames();
  const std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(names.size(), 188u);
  EXPECT_EQ(unique.size(), names.size());
  size_t egl = 0;
  for (const std::string& name : names) {
    // rfind from position 0 tests for the prefix alone, and a match adds 1. With 34 EGL names, 154
    // of the 188 are others.
    egl += name.rfind("egl", 0) == 0;
  }
  EXPECT_EQ(egl, 34u);
}

TEST_P(ExportsTest, FindsEveryNameAndNothingInternal) {
  for (const std::string& name : ExportedNames()) {
    EXPECT_NE(dlsym(library_, name.c_str()), nullptr) << name;
  }
  // Internal code stays hidden.
  EXPECT_EQ(dlsym(library_, "_ZN6vitrel12LogGLESErrorEPKcz"), nullptr);
  EXPECT_EQ(dlsym(library_, "glClearDepth"), nullptr);
}

TEST_P(ExportsTest, AnswersWithoutContextThroughTheLoadedLibrary) {
  using GetError = unsigned (*)();
  auto glGetError = reinterpret_cast<GetError>(dlsym(library_, "glGetError"));
  auto eglGetError = reinterpret_cast<int (*)()>(dlsym(library_, "eglGetError"));
  auto glDeviceReset = reinterpret_cast<GetError>(dlsym(library_, "glDeviceReset"));
  ASSERT_NE(glGetError, nullptr);
  EXPECT_EQ(glGetError(), 0x0505u);
  EXPECT_EQ(glDeviceReset(), 0x8004u);
  EXPECT_EQ(eglGetError(), 0x3000);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ExportsTest,
                         testing::Values(VITREL_SM2_LIBRARY, VITREL_SM3_LIBRARY));

}  // namespace
