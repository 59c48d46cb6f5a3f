#include "testing/fake_dialog.h"

namespace testing_support {
namespace {
FakeDialog* active = nullptr;
}  // namespace

FakeDialog::FakeDialog() : saved_(platform::FileDialogs()) {
  active = this;
  platform::FileDialogs() = {&FakeDialog::Open, &FakeDialog::Save};
}

FakeDialog::~FakeDialog() {
  platform::FileDialogs() = saved_;
  active = nullptr;
}

BOOL WINAPI FakeDialog::Open(LPOPENFILENAMEA request) { return active->Handle(true, *request); }
BOOL WINAPI FakeDialog::Save(LPOPENFILENAMEA request) { return active->Handle(false, *request); }

BOOL FakeDialog::Handle(bool open, OPENFILENAMEA& request) {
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

}  // namespace testing_support
