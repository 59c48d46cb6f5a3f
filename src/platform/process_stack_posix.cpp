#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

#include "platform/process_stack.h"

namespace platform {
namespace {

std::string shortfall;

std::string KiB(rlim_t bytes) {
  if (bytes == RLIM_INFINITY) return "unlimited";
  return std::to_string(bytes / 1024) + " KiB";
}

// Threads started without a size of their own (std::thread's) would get
// what the limit said when the process started, however small.
void ChooseThreadStacks() {
  pthread_attr_t defaults;
  if (pthread_attr_init(&defaults) != 0) return;
  if (pthread_attr_setstacksize(&defaults, kChosenStackSize) == 0) {
    pthread_setattr_default_np(&defaults);
  }
  pthread_attr_destroy(&defaults);
}

// Linux checks the limit as the main thread's stack grows, and leaves a gap
// of at least 128 MiB below it, so a raise takes effect at once.
bool RaiseSoftLimit(rlimit limit) {
  const rlim_t wanted = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kChosenStackSize
                            ? kChosenStackSize
                            : limit.rlim_max;
  if (wanted < kDialogStackNeed) return false;
  limit.rlim_cur = wanted;
  return setrlimit(RLIMIT_STACK, &limit) == 0;
}

struct SessionThread {
  const std::function<int()>* body;
  sigset_t mask;  // the main thread's, for the session to run with
  int status = 0;
};

void* RunSessionThread(void* argument) {
  auto* run = static_cast<SessionThread*>(argument);
  pthread_sigmask(SIG_SETMASK, &run->mask, nullptr);
  run->status = (*run->body)();
  return nullptr;
}

// The session on a thread whose stack is the program's to size. The main
// thread only waits, every signal blocked, so that the signals the dialogs
// wait for reach the session's thread as they would the main one. 0, or
// pthread_create's error.
int RunOnSizedThread(const std::function<int()>& body, int& status) {
  SessionThread run{&body, {}, 0};
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &run.mask);
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) error = pthread_attr_setstacksize(&attributes, kChosenStackSize);
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attributes, RunSessionThread, &run);
  pthread_attr_destroy(&attributes);
  if (error == 0) pthread_join(thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &run.mask, nullptr);
  status = run.status;
  return error;
}

}  // namespace

int RunWithRoomyStack(const std::function<int()>& body) {
  ChooseThreadStacks();
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= kDialogStackNeed || RaiseSoftLimit(limit)) {
    return body();
  }
  int status = 0;
  const int error = RunOnSizedThread(body, status);
  if (error == 0) return status;
  shortfall =
      "the stack limit is " + KiB(limit.rlim_cur) + " (hard limit " + KiB(limit.rlim_max) +
      "), below the " + KiB(kDialogStackNeed) +
      " a dialog needs, and no thread with a bigger stack can be started: " + std::strerror(error);
  return body();
}

const std::string& StackShortfall() { return shortfall; }

}  // namespace platform
