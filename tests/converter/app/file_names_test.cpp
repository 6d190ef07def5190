// Typed file names: what the run opens for what the user typed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "converter/app/file_names.h"

namespace converter {
namespace {

TEST(FileNames, ATypedTildeStandsForTheHomeDirectory) {
  const char* before = std::getenv("HOME");
  const std::string savedHome = before ? before : "";
  ::setenv("HOME", "/home/anna", 1);
  const struct {
    const char* typed;
    const char* opened;
  } cases[] = {
      {"~/plots/PLAN.PLT", "/home/anna/plots/PLAN.PLT"},
      {"~", "/home/anna"},
      {"~anna/x", "~anna/x"},  // another user's home is not ours to guess
      {"a~/b", "a~/b"},
      {"PL\x8E"
       "N.PLT",
       "PLÄN.PLT"},  // typed code page 437 becomes the system's UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(systemName(c.typed), c.opened) << c.typed;
  if (before)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST(FileNames, SplitAtTheLastSlashAndTheLastDotAfterIt) {
  const struct {
    const char* name;
    const char* directory;
    const char* base;
    const char* extension;
  } cases[] = {
      {"/x/PLAN.PLT", "/x/", "PLAN", ".PLT"},
      {"../plan", "../", "plan", ""},
      {"a.b/c", "a.b/", "c", ""},
      {"archiv.tar.gz", "", "archiv.tar", ".gz"},
  };
  for (const auto& c : cases) {
    NameParts parts = splitFileName(c.name);
    EXPECT_EQ(parts.directory, c.directory) << c.name;
    EXPECT_EQ(parts.name, c.base) << c.name;
    EXPECT_EQ(parts.extension, c.extension) << c.name;
  }
}

}  // namespace
}  // namespace converter
