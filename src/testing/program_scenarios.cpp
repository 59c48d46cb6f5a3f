#include "testing/program_scenarios.h"

#include <cctype>
#include <initializer_list>
#include <string_view>
#include "testing/program_banner.h"

namespace testing_support {
namespace {

using K = Step::Kind;

// Each line with the CR LF that the program ends every line with.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) (text += line) += "\r\n";
  return text;
}

// A plain array: the table may be built before this file's other statics.
constexpr char kPrompt[] = "> ";

// The start-up lines of a run whose first argument names a file in folder.
std::string StartedIn(std::string_view folder, std::string_view name) {
  return Lines({"CD = {W}", std::string("P1 = ") + std::string(folder),
                std::string("FN = ") + std::string(name), "", kBanner}) +
         kPrompt;
}

std::string Chosen(std::string_view path) {
  return Lines({"CD = {W}", std::string("FN = ") + std::string(path), ">"}) + kPrompt;
}

std::string Cancelled() { return Lines({"cancel pressed", ">"}) + kPrompt; }

// A save of a new name without extension under filter number `type`.
Scenario SavedUnderType(int type, std::string_view extension) {
  return {"SaveAddsTheExtensionOfType" + std::to_string(type),
          {"./"},
          {"old.bas"},
          {SendLine("save"), ShowsDialog(DialogKind::Save), ChooseType(type), TypeName("fresh"),
           Confirm(), SendLine("quit")},
          StartedIn("{W}/", "") + Chosen("{W}/fresh[" + std::string(extension) + "]")};
}

// Linux takes the shell's items as they are, so there "" is the first argument.
Scenario OnWindowsOnly(Scenario scenario) {
  scenario.windows_only = true;
  return scenario;
}

// Every dialog step then also checks that the console's window owns the dialog.
Scenario InAConsoleWindow(Scenario scenario) {
  scenario.console_window = scenario.windows_only = true;
  return scenario;
}

std::vector<Scenario> Table() {
  const Step quit = SendLine("quit");
  std::vector<Scenario> table = {
      {"StartsWithoutArgumentInTheProgramFolder",
       {},
       {},
       {quit},
       Lines({"CD = {W}", "P0 = {P}/", "", kBanner}) + kPrompt},
      {"StartsWithARelativeName", {"test.bas"}, {}, {quit}, StartedIn("{W}/", "test.bas")},
      {"StartsWithANameThroughDotDot",
       {"sub/../sub/x.bas"},
       {"sub/"},
       {quit},
       StartedIn("{W}/sub/", "x.bas")},
      {"StartsWithAFolder", {"sub/"}, {"sub/"}, {quit}, StartedIn("{W}/sub/", "")},
      {"StartsWithAQuotedArgumentHoldingBlanks",
       {"my prog.bas"},
       {},
       {quit},
       StartedIn("{W}/", "my prog.bas")},
      {"StartsWithTheFirstOfSeveralArguments",
       {"first.bas", "second.bas", "third"},
       {},
       {quit},
       StartedIn("{W}/", "first.bas")},
      // Its full path does not fit the 260 characters the program gives it.
      {"StartsWithAnArgumentTooLongToResolve",
       {std::string(300, 'n') + ".bas"},
       {},
       {quit},
       StartedIn("", "")},
      OnWindowsOnly({"StartsAfterAnEmptyQuotedItem",
                     {"", "second.bas"},
                     {},
                     {quit},
                     StartedIn("{W}/", "second.bas")}),
      {"IgnoresAnythingButTheThreeCommands",
       {"a.bas"},
       {},
       {SendLine(" load"), SendLine("load x"), SendLine(""), SendLine("SAVE "), SendLine("list"),
        SendLine(std::string(600, 'L')), SendLine("qUiT")},
       StartedIn("{W}/", "a.bas") + kPrompt + kPrompt + kPrompt + kPrompt + kPrompt + kPrompt},
      {"TheEndOfInputEndsTheRunOnAFreshLine",
       {"a.bas"},
       {},
       {SendLine("load x"), EndInput()},
       StartedIn("{W}/", "a.bas") + kPrompt + "\r\n"},
      {"LoadConfirmsAnExistingFile",
       {"./"},
       {"prog.bas", "notes.txt"},
       {SendLine("Load"), ShowsDialog(DialogKind::Open), TypeName("prog.bas"), Confirm(), quit},
       StartedIn("{W}/", "") + Chosen("{W}/prog.bas")},
      // On a disk that tells letter case apart the one file there is meant.
      {"LoadTakesANameInOtherLetterCase",
       {"./"},
       {"prog.BAS"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), TypeName("Prog.bas"), Confirm(), quit},
       StartedIn("{W}/", "") + Chosen("{W}/[prog.BAS]")},
      {"LoadCancelledWithEscape",
       {"./"},
       {"prog.bas"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), Cancel(), quit},
       StartedIn("{W}/", "") + Cancelled()},
      {"LoadOfAMissingNameKeepsTheDialog",
       {"./"},
       {"prog.bas"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), TypeName("absent.bas"),
        ConfirmToMessage(MessageKind::MissingFile), AnswerMessage(Answer::Ok),
        ShowsDialog(DialogKind::Open), Cancel(), quit},
       StartedIn("{W}/", "") + Cancelled()},
      {"SaveOverAnExistingFileAsksFirst",
       {"./"},
       {"prog.bas"},
       {SendLine("SAVE"), ShowsDialog(DialogKind::Save), TypeName("prog.bas"),
        ConfirmToMessage(MessageKind::Replace), AnswerMessage(Answer::No),
        ShowsDialog(DialogKind::Save), ConfirmToMessage(MessageKind::Replace),
        AnswerMessage(Answer::Yes), quit},
       StartedIn("{W}/", "") + Chosen("{W}/prog.bas")},
      SavedUnderType(1, ".bas"),
      SavedUnderType(2, ".txt"),
      SavedUnderType(3, ".bas"),
      {"TheChosenTypeIsTheTypeOfTheNextDialog",
       {"./"},
       {},
       {SendLine("save"), ShowsDialog(DialogKind::Save), ChooseType(2), TypeName("one"), Confirm(),
        SendLine("save"), ShowsDialog(DialogKind::Save), TypeName("two"), Confirm(), quit},
       StartedIn("{W}/", "") + Chosen("{W}/one[.txt]") + Chosen("{W}/two[.txt]")},
      {"TheNextDialogStartsFromTheChosenPath",
       {"start.bas"},
       {"sub/", "sub/a.bas", "sub/b.bas", "start.bas"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), TypeName("sub/a.bas"), Confirm(),
        // Its name: Enter alone confirms it again.
        SendLine("load"), ShowsDialog(DialogKind::Open), Confirm(),
        // Its folder: a bare name is taken from there.
        SendLine("save"), ShowsDialog(DialogKind::Save), TypeName("c.bas"), Confirm(), quit},
       StartedIn("{W}/", "start.bas") + Chosen("{W}/sub/a.bas") + Chosen("{W}/sub/a.bas") +
           Chosen("{W}/sub/c.bas")},
      {"TheArgumentsNameIsHandedToTheFirstDialog",
       {"sub/b.bas"},
       {"sub/", "sub/b.bas"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), Confirm(), quit},
       StartedIn("{W}/sub/", "b.bas") + Chosen("{W}/sub/b.bas")},
      {"ATypedFolderNameMovesTheDialogThere",
       {"./"},
       {"sub/", "sub/a.bas", "prog.bas"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), EnterFolder("sub"), TypeName("a.bas"),
        Confirm(), quit},
       StartedIn("{W}/", "") + Chosen("{W}/sub/a.bas")},
      {"ASaveNameThatIsAFolderMovesTheDialogThere",
       {"./"},
       {"sub/"},
       {SendLine("save"), ShowsDialog(DialogKind::Save), EnterFolder("sub"), TypeName("new"),
        Confirm(), quit},
       StartedIn("{W}/", "") + Chosen("{W}/sub/new[.bas]")},
      // A name in quotes is taken as it stands.
      {"AQuotedSaveNameIsTakenAsItStands",
       {"./"},
       {},
       {SendLine("save"), ShowsDialog(DialogKind::Save), TypeName("\"my.prog\""), Confirm(), quit},
       StartedIn("{W}/", "") + Chosen("{W}/my.prog")},
      {"ANameWithBlanksIsOneName",
       {"./"},
       {},
       {SendLine("save"), ShowsDialog(DialogKind::Save), TypeName("my first prog"), Confirm(),
        quit},
       StartedIn("{W}/", "") + Chosen("{W}/my first prog[.bas]")},
      {"ADialogAfterACancelIsStillSetUp",
       {"./"},
       {"prog.bas"},
       {SendLine("load"), ShowsDialog(DialogKind::Open), Cancel(), SendLine("save"),
        ShowsDialog(DialogKind::Save), TypeName("new"), Confirm(), quit},
       StartedIn("{W}/", "") + Cancelled() + Chosen("{W}/new[.bas]")},
      InAConsoleWindow(
          {"TheConsoleWindowOwnsTheDialog",
           {"./"},
           {"prog.bas"},
           {SendLine("load"), ShowsDialog(DialogKind::Open), TypeName("prog.bas"), Confirm(),
            SendLine("save"), ShowsDialog(DialogKind::Save), Cancel(), quit},
           StartedIn("{W}/", "") + Chosen("{W}/prog.bas") + Cancelled()}),
      {"OutputThatCannotBeWrittenEndsTheRun",
       {},
       {},
       {quit},
       "",
       "filedlg: console write failed: Disk full.\r\n",
       1,
       OutputTarget::Full},
      {"AClosedOutputEndsTheRun",
       {},
       {},
       {quit},
       "",
       "filedlg: console write failed: I{/}O error 6.\r\n",
       1,
       OutputTarget::Closed},
  };
  return table;
}

}  // namespace

Step SendLine(std::string line) { return {K::Line, std::move(line)}; }
Step EndInput() { return {K::EndInput}; }
Step ShowsDialog(DialogKind kind) { return {.kind = K::Dialog, .dialog = kind}; }
Step TypeName(std::string name) { return {K::TypeName, std::move(name)}; }
Step ChooseType(int number) { return {.kind = K::ChooseType, .number = number}; }
Step Confirm() { return {K::Confirm}; }
Step EnterFolder(std::string folder) { return {K::EnterFolder, std::move(folder)}; }
Step Cancel() { return {K::Cancel}; }
Step ConfirmToMessage(MessageKind kind) { return {.kind = K::ConfirmToMessage, .message = kind}; }
Step AnswerMessage(Answer answer) { return {.kind = K::AnswerMessage, .answer = answer}; }

const std::vector<Scenario>& ProgramScenarios() {
  static const std::vector<Scenario> table = Table();
  return table;
}

namespace {

struct Piece {
  std::string text;
  bool any_case;
};

std::vector<Piece> Pieces(const std::string& text, const PathForm& form) {
  std::vector<Piece> pieces(1, Piece{"", false});
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    std::string& out = pieces.back().text;
    if (c == '[' || c == ']') {
      pieces.push_back(Piece{"", c == '['});
    } else if (text.compare(i, 3, "{W}") == 0) {
      out += form.work_folder, i += 2;
    } else if (text.compare(i, 3, "{/}") == 0) {
      out += '/', i += 2;
    } else if (text.compare(i, 3, "{P}") == 0) {
      out += form.program_folder, i += 2;
    } else {
      out += c == '/' ? form.separator : c;
    }
  }
  return pieces;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string PlatformText(const std::string& text, const PathForm& form) {
  std::string result;
  for (const Piece& piece : Pieces(text, form)) result += piece.text;
  return result;
}

bool MatchesExpected(const std::string& expected, const std::string& actual, const PathForm& form) {
  std::string_view rest = actual;
  for (const Piece& piece : Pieces(expected, form)) {
    std::string_view head = rest.substr(0, piece.text.size());
    if (piece.any_case ? !SameIgnoringCase(head, piece.text) : head != piece.text) return false;
    rest.remove_prefix(head.size());
  }
  return rest.empty();
}

std::string Visible(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n\n";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace testing_support
