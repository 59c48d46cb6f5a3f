#include "console/command_loop.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/process_memory.h"
#include "platform/process_stack.h"

int main(int argc, char** argv) {
  platform::ReturnBigBlocksAtOnce();
  return platform::RunWithRoomyStack([&] {
    auto console = platform::OpenSystemConsole();
    return console::RunSession(*console, platform::CommandLineArguments(argc, argv));
  });
}
