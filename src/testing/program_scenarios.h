// One table of whole-program scenarios, written once in abstract steps and
// run against each platform's real dialogs by that platform's runner.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "file_dialog/rules/file_dialog_request.h"

namespace testing_support {

using file_dialog::DialogKind;
enum class MessageKind { MissingFile, Replace };
enum class Answer { Ok, Yes, No };

struct Step {
  enum class Kind {
    Line,              // type a command line and Enter at the console
    EndInput,          // end the console's input (end of file)
    Dialog,            // the dialog of `dialog` is shown
    TypeName,          // type `text` into the file-name field, replacing what is there
    ChooseType,        // choose entry `number` (from 1) of the file-type list
    Confirm,           // Enter in the dialog, which then closes
    EnterFolder,       // type the folder `text` and Enter: the dialog moves there and stays
    Cancel,            // Escape, which closes the dialog
    ConfirmToMessage,  // Enter in the dialog, which answers with the message `message`
    AnswerMessage,     // answer the message; only Yes closes the dialog too
  };
  Kind kind;
  std::string text{};
  int number = 0;
  DialogKind dialog = DialogKind::Open;
  MessageKind message = MessageKind::MissingFile;
  Answer answer = Answer::Ok;
};

Step SendLine(std::string line);
Step EndInput();
Step ShowsDialog(DialogKind kind);
Step TypeName(std::string name);
Step ChooseType(int number);
Step Confirm();
Step EnterFolder(std::string folder);
Step Cancel();
Step ConfirmToMessage(MessageKind kind);
Step AnswerMessage(Answer answer);

enum class OutputTarget { File, Full, Closed };

// Paths in the texts below are written with "/" and stand for the platform's
// separator; {W} is the work folder and {P} the program's folder, both
// without a closing separator; {/} is a slash that stays one; [..] is
// compared ignoring letter case.
struct Scenario {
  std::string name{};
  std::vector<std::string> arguments{};
  std::vector<std::string> files{};  // made in the work folder first; "x/" is a folder
  std::vector<Step> steps{};
  std::string output{};  // standard output, byte for byte
  std::string errors{};  // standard error when it matters, else empty
  int exit_status = 0;
  OutputTarget target = OutputTarget::File;
  bool console_window = false;  // the program has a console window of its own
  bool windows_only = false;    // its point exists only on Windows
};

inline void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

const std::vector<Scenario>& ProgramScenarios();

// How one platform writes the placeholders of a scenario.
struct PathForm {
  char separator;
  std::string work_folder;
  std::string program_folder;
};

std::string PlatformText(const std::string& text, const PathForm& form);

// Whether actual is the scenario text expected, [..] parts ignoring case.
bool MatchesExpected(const std::string& expected, const std::string& actual, const PathForm& form);

// A readable form of output with its CR and LF shown.
std::string Visible(const std::string& bytes);

}  // namespace testing_support
