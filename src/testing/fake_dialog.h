// A file dialog for tests: records each request it is handed and answers as
// scripted, so the program's use of the record is seen without any dialog.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"

namespace testing_support {

struct DialogCall {
  bool open = false;
  OPENFILENAMEA request{};  // as handed over
  std::string file_buffer;  // lpstrFile's text when called
  std::string initial_dir;  // lpstrInitialDir's text when called
};

// While alive, the program's dialogs are this one.
class FakeDialog {
 public:
  // answer: runs on the live record and gives the dialog's result.
  using Answer = std::function<BOOL(OPENFILENAMEA&)>;

  FakeDialog();
  ~FakeDialog();
  FakeDialog(const FakeDialog&) = delete;
  FakeDialog& operator=(const FakeDialog&) = delete;

  void Script(Answer answer) { answers_.push_back(std::move(answer)); }
  const std::vector<DialogCall>& calls() const { return calls_; }

  // An answer that confirms path, as a dialog writes it.
  static Answer Confirm(std::string path);
  static Answer Cancel();
  // A dialog that could not run, with CommDlgExtendedError's code.
  static Answer Fail(DWORD code);

 private:
  static BOOL WINAPI Open(LPOPENFILENAMEA request);
  static BOOL WINAPI Save(LPOPENFILENAMEA request);
  static DWORD WINAPI Error();
  BOOL Handle(bool open, OPENFILENAMEA& request);

  platform::FileDialogFunctions saved_;
  std::vector<Answer> answers_;
  std::vector<DialogCall> calls_;
  DWORD error_ = 0;
};

}  // namespace testing_support
