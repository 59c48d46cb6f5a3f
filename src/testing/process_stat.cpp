#include "testing/process_stat.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace testing_support {
namespace {

// Fields of /proc/PID/stat after the command's closing parenthesis: 0 is
// the state, 11 and 12 the user and system clock ticks.
std::vector<std::string> ProcStatFields(pid_t pid) {
  const std::string text = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = text.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

char ProcessStateOf(pid_t pid) {
  if (pid <= 0) return 0;
  const std::vector<std::string> fields = ProcStatFields(pid);
  return fields.empty() ? 0 : fields[0][0];
}

std::chrono::microseconds CpuTimeOf(pid_t pid) {
  const std::vector<std::string> fields = ProcStatFields(pid);
  if (fields.size() < 13) return std::chrono::microseconds{0};
  const long ticks = std::stol(fields[11]) + std::stol(fields[12]);
  return std::chrono::microseconds(ticks * 1000000 / sysconf(_SC_CLK_TCK));
}

}  // namespace testing_support
