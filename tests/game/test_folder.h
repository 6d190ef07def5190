// A temporary folder of the running test's own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace game::testing {

// Made at its first use in a test and removed, with everything in it, when that test ends.
inline const std::string& testFolder() {
  struct Remover : ::testing::EmptyTestEventListener {
    std::string folder;
    void OnTestEnd(const ::testing::TestInfo&) override {
      if (!folder.empty()) std::filesystem::remove_all(folder);
      folder.clear();
    }
  };
  static Remover* const remover = [] {
    auto* listener = new Remover;  // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
  }();
  if (remover->folder.empty()) {
    std::string pattern = ::testing::TempDir() + "klaxe-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder for the test";
    remover->folder = pattern;
  }
  return remover->folder;
}

}  // namespace game::testing
