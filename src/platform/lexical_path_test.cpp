#include "platform/lexical_path.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LexicalFullPathTest, ResolvesWithoutTouchingTheDisk) {
  const struct {
    std::string_view base, path, full;
  } cases[] = {
      {"/home/u", "test.bas", "/home/u/test.bas"},
      {"/home/u", "../x.bas", "/home/x.bas"},
      {"/home/u", "./a/./b", "/home/u/a/b"},
      {"/home/u", "a//b///c", "/home/u/a/b/c"},
      {"/home/u", "sub/", "/home/u/sub/"},
      {"/home/u", "sub/..", "/home/u"},
      {"/home/u", "sub/../", "/home/u/"},
      {"/home/u", ".", "/home/u"},
      {"/home/u", "./", "/home/u/"},
      {"/home/u", "/abs/x", "/abs/x"},
      {"/home/u", "//abs//x//", "/abs/x/"},
      {"/", "..", "/"},
      {"/home/u", "../../../../x", "/x"},
      {"/home/u", "/", "/"},
      {"/", "does-not-exist/y", "/does-not-exist/y"},
      {"/home/u", "...", "/home/u/..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LexicalFullPath(c.base, c.path), std::optional<std::string>(c.full))
        << c.base << " + " << c.path;
  }
}

TEST(LexicalFullPathTest, EmptyPathHasNoFullPath) {
  EXPECT_EQ(LexicalFullPath("/home", ""), std::nullopt);
}

}  // namespace
}  // namespace platform
