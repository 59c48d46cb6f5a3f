// Starting helper programs for the whole-process suites: each child gets its
// standard streams from files, so that no helper (wineserver, Xvfb) holds on
// to the test runner's pipes after the test has ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildSpec {
  std::vector<std::string> argv{};
  std::vector<std::string> environment{};  // NAME=value, added to the inherited ones
  std::string directory{};                 // empty: the current one
  // Files for the standard streams; an empty name leaves that stream closed.
  std::string input = "/dev/null";
  std::string output = "/dev/null";
  std::string errors = "/dev/null";
  bool new_session = false;  // outlives the caller
  // Killed when the caller ends, even by a signal (a test that timed out).
  bool ends_with_caller = false;
};

// The started child's pid; throws std::runtime_error naming argv[0] on failure.
pid_t StartChild(const ChildSpec& spec);

// The exit status, or nothing when the deadline passed first.
std::optional<int> WaitChild(pid_t pid, std::chrono::milliseconds deadline);

// Kills and reaps a child that has not ended.
void KillChild(pid_t pid);

struct RunResult {
  int status = -1;  // exit status; -1 when it timed out or died by a signal
  std::string output;
};

// Runs a short helper to its end and returns its standard output.
RunResult RunHelper(std::vector<std::string> argv, const std::vector<std::string>& environment,
                    std::chrono::milliseconds deadline);

bool ProgramOnPath(const std::string& name);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace testing_support
