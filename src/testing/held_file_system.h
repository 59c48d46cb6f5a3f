// A file system that does not answer, as far as one LookUps can tell: every
// thread it may have for a kind of call is taken by work held on a gate, so
// what is posted there next waits, as behind a mount that hangs, until the
// test lets the held work go (or the object goes).
#pragma once

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "file_dialog/listing/look_ups.h"

namespace testing_support {

class HeldFileSystem {
 public:
  // Holds all of the threads of path's file system for kind; false from
  // held() if they were not all taken within the deadline.
  HeldFileSystem(file_dialog::LookUps& look_ups, const std::string& path,
                 file_dialog::LookUps::Kind kind)
      : gate_(std::make_shared<Gate>()) {
    const unsigned threads = kind == file_dialog::LookUps::Kind::Read
                                 ? file_dialog::LookUps::kReadThreads
                                 : file_dialog::LookUps::kLookUpThreads;
    // One post of many copies: posts in a row may count one idle thread
    // more than once, and leave fewer threads than posts.
    held_ = look_ups.Post(
        path, kind, [gate = gate_](const file_dialog::LookUps::Stop&, unsigned) { gate->Pass(); },
        [](int) {}, threads);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gate_->Waiting() < threads && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    held_all_ = gate_->Waiting() == threads;
  }
  ~HeldFileSystem() { Release(); }
  HeldFileSystem(const HeldFileSystem&) = delete;
  HeldFileSystem& operator=(const HeldFileSystem&) = delete;

  bool held() const { return held_all_; }
  // The held work ends, and what waited behind it runs.
  void Release() { gate_->Open(); }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened_cv;
    bool opened = false;
    unsigned waiting = 0;
    void Pass() {
      std::unique_lock lock(mutex);
      ++waiting;
      opened_cv.wait(lock, [this] { return opened; });
    }
    void Open() {
      std::lock_guard lock(mutex);
      opened = true;
      opened_cv.notify_all();
    }
    unsigned Waiting() {
      std::lock_guard lock(mutex);
      return waiting;
    }
  };
  std::shared_ptr<Gate> gate_;
  file_dialog::LookUps::Ticket held_;
  bool held_all_ = false;
};

// Takes the answers as a dialog does, polling the owner's descriptor, until
// done() or the deadline; false after the deadline.
inline bool DeliverUntil(file_dialog::LookUps& look_ups, const std::function<bool()>& done,
                         std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    pollfd ready{look_ups.wake_fd(), POLLIN, 0};
    poll(&ready, 1, 20);
    look_ups.Deliver();
  }
  return true;
}

// Takes what answers come within a while, for a test that none does.
inline void DeliverFor(file_dialog::LookUps& look_ups, std::chrono::milliseconds span) {
  DeliverUntil(
      look_ups, [] { return false; }, span);
}

}  // namespace testing_support
