#include "platform/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(WindowsErrorFromErrnoTest, MapsToTheWindowsCodes) {
  using D = TransferDirection;
  const struct {
    int err;
    D direction;
    std::uint32_t code;
  } cases[] = {
      {ENOENT, D::Read, 2},    {ENOTDIR, D::Read, 3},   {EMFILE, D::Read, 4}, {ENFILE, D::Write, 4},
      {EACCES, D::Write, 5},   {EPERM, D::Write, 5},    {EROFS, D::Write, 5}, {EISDIR, D::Read, 5},
      {EBADF, D::Write, 6},    {EPIPE, D::Write, 232},  {EIO, D::Write, 29},  {EIO, D::Read, 30},
      {ENOSPC, D::Write, 101}, {EDQUOT, D::Write, 101},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsErrorFromErrno(c.err, c.direction), c.code) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace platform
