// Sets LC_CTYPE for a test and puts the one before back.
#pragma once

#include <clocale>
#include <string>

namespace testing_support {

class ScopedCtype {
 public:
  explicit ScopedCtype(const std::string& name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
  }
  ~ScopedCtype() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  ScopedCtype(const ScopedCtype&) = delete;
  ScopedCtype& operator=(const ScopedCtype&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

}  // namespace testing_support
