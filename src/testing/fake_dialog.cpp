#include "testing/fake_dialog.h"

namespace testing_support {
namespace {
FakeDialog* active = nullptr;
}  // namespace

FakeDialog::FakeDialog() : saved_(platform::FileDialogs()) {
  active = this;
  platform::FileDialogs() = {&FakeDialog::Open, &FakeDialog::Save, &FakeDialog::Error};
}

FakeDialog::~FakeDialog() {
  platform::FileDialogs() = saved_;
  active = nullptr;
}

BOOL WINAPI FakeDialog::Open(LPOPENFILENAMEA request) { return active->Handle(true, *request); }
BOOL WINAPI FakeDialog::Save(LPOPENFILENAMEA request) { return active->Handle(false, *request); }

DWORD WINAPI FakeDialog::Error() { return active->error_; }

BOOL FakeDialog::Handle(bool open, OPENFILENAMEA& request) {
  error_ = 0;
  DialogCall call;
  call.open = open;
  call.request = request;
  if (request.lpstrFile) call.file_buffer = request.lpstrFile;
  if (request.lpstrInitialDir) call.initial_dir = request.lpstrInitialDir;
  calls_.push_back(call);
  if (calls_.size() > answers_.size()) return FALSE;
  return answers_[calls_.size() - 1](request);
}

FakeDialog::Answer FakeDialog::Confirm(std::string path) {
  return [path](OPENFILENAMEA& request) -> BOOL {
    std::memcpy(request.lpstrFile, path.c_str(), path.size() + 1);
    return TRUE;
  };
}

FakeDialog::Answer FakeDialog::Cancel() {
  return [](OPENFILENAMEA&) -> BOOL { return FALSE; };
}

FakeDialog::Answer FakeDialog::Fail(DWORD code) {
  return [code](OPENFILENAMEA&) -> BOOL {
    active->error_ = code;
    return FALSE;
  };
}

}  // namespace testing_support
