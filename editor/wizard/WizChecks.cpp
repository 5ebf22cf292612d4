/*
 * Decides whether the wizard may leave a page by running that page's list of checks and returning
 * the first refusal. Small factory functions turn a control name, a message and a test into a
 * Check, and BuildTable sorts the results by page number in the order they must run. ValidData
 * builds that table once, then for a call binds the answers, the context and a fresh outcome into
 * a Run that is passed to the conditions and tests. The table holds control names and texts but no
 * answers, so the same checks serve any kind of macro. Order matters: a later check can rely on
 * the earlier ones of its group having passed.
 */
#include "editor/wizard/WizChecks.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Number.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/FileDialogs.h"
#include "editor/commands/ScheduleCheck.h"
#include "editor/wizard/WizBuildMail.h"
#include "foundation/Cipher.h"
#include "foundation/SnipwordText.h"
#include "foundation/TokenFields.h"

namespace editor::wizard {
namespace {

using commands::NumberLimits;
using foundation::TokenId;

// What one check sees: the answers, the editor's side, and the outcome it may
// add to (the scope left by the hot-key page).
struct Run {
  // All three members are references to objects of one ValidData call. The stored functions
  // receive the Run as an argument and must not keep it, because the table outlives it.
  const WizAnswers& Answers;
  const CheckContext& Context;
  // Not const, so a test can write the scope even though it gets a const Run&: constness does not
  // reach through a reference member.
  CheckOutcome& Outcome;
};

using Condition = std::function<bool(const Run&)>;
using Test = std::function<std::optional<Refusal>(const Run&)>;

// When is asked before Refuses, so a test may take its condition for granted. The factories fill
// the two members by position, condition first.
struct Check {
  Condition When;  // null: always
  Test Refuses;    // the refusal, or none when the answers pass
};

// A message fixed, or chosen by the answers.
struct Says {
  // Lets a plain literal be passed where a Says is wanted. Without it the literal would need two
  // user-defined conversions, to string_view and then to Says, and the language allows only one
  // implicitly.
  Says(const char* text) : Says(std::string_view(text)) {}
  // The text is copied into the function, so the view need not outlive the constructor call.
  Says(std::string_view text) : Text([t = std::string(text)](const Run&) { return t; }) {}
  // A lambda has to be wrapped in Says(...) by the caller, as page 22 does, since going through
  // std::function implicitly would again be two conversions.
  Says(std::function<std::string(const Run&)> text) : Text(std::move(text)) {}
  std::function<std::string(const Run&)> Text;
};

// Refusals in this file are made here, so they carry the caption "Error". An empty message is used
// after a question the user has already answered with No, and an empty focus leaves the focus
// where it is.
std::optional<Refusal> Refuse(std::string message, std::string focus) {
  return Refusal{std::move(message), "Error", std::move(focus)};
}

// Only the copy being checked is trimmed; the stored answer keeps its blanks.
std::string Trimmed(const Run& r, const std::string& control) { return commands::TrimBlanks(r.Answers.Text(control)); }

// A number as the pages take it: the lenient reading of the trimmed text, and
// whether that text was the number and nothing else.
struct Typed {
  std::int64_t Value = 0;
  bool Whole = false;
};
// Trimming comes first, so blanks around the digits do not spoil Whole. For "12 days" Value is 12
// and Whole is false.
Typed Number(const Run& r, const std::string& control) {
  Typed n;
  n.Value = base::ReadLenientInt(Trimmed(r, control), &n.Whole);
  return n;
}

// ---- Conditions --------------------------------------------------------------

Condition Chosen(std::string control) {
  return [control = std::move(control)](const Run& r) { return r.Answers.Chosen(control); };
}
// The controls are looked at in order until one is chosen; an empty list never holds.
Condition AnyChosen(std::vector<std::string> controls) {
  return [controls = std::move(controls)](const Run& r) {
    for (const std::string& c : controls)
      if (r.Answers.Chosen(c)) return true;
    return false;
  };
}
// The second condition is asked only when the first holds. Both are stored by value, so one
// condition can be shared by several groups.
Condition Both(Condition a, Condition b) {
  return [a = std::move(a), b = std::move(b)](const Run& r) { return a(r) && b(r); };
}
Condition Not(Condition a) {
  return [a = std::move(a)](const Run& r) { return !a(r); };
}
// Reads the kind from the context, not from the answers, so it stays right whatever the user left
// chosen on pages of another kind.
Condition KindIs(int kind) {
  return [kind](const Run& r) { return r.Context.Kind == kind; };
}

// The checks of a group, applying only when `when` holds as well.
std::vector<Check> If(const Condition& when, std::vector<Check> checks) {
  // A check made by the factories has no condition yet and simply takes `when`. One that already
  // has a condition keeps it, and `when` is asked first.
  for (Check& c : checks)
    c.When = c.When ? Both(when, c.When) : when;
  return checks;
}

// ---- Checks ----------------------------------------------------------------

Check Rule(std::string focus, Says says, std::function<bool(const Run&)> refused) {
  // The predicate returns true to refuse, not to pass. The message is worked out only then, from
  // the answers of that moment. When is left null so that If can supply it.
  return {nullptr, [focus = std::move(focus), says = std::move(says), refused = std::move(refused)](const Run& r) {
            return refused(r) ? Refuse(says.Text(r), focus) : std::nullopt;
          }};
}

// The trimmed text is empty.
Check Required(const std::string& control, Says says) {
  // Text of blanks alone counts as missing here, unlike in RequiredRaw.
  return Rule(control, std::move(says), [control](const Run& r) { return Trimmed(r, control).empty(); });
}
// The text as typed is empty (a memo).
Check RequiredRaw(const std::string& control, Says says) {
  // Blanks are kept, so a memo holding a single space passes.
  return Rule(control, std::move(says), [control](const Run& r) { return r.Answers.Text(control).empty(); });
}
// No row of the list (or combo box) is selected.
Check Selected(const std::string& list, Says says) {
  // A negative index stands for no selection; row 0 is a valid choice.
  return Rule(list, std::move(says), [list](const Run& r) { return r.Answers.Index(list) < 0; });
}
// The path is looked up without its outer blanks. Where a blank path should get a message of its
// own, Required has to stand in front of this check.
Check FileThere(const std::string& control, Says says) {
  return Rule(control, std::move(says), [control](const Run& r) { return !r.Context.FileExists(Trimmed(r, control)); });
}
Check FolderThere(const std::string& control, Says says) {
  return Rule(control, std::move(says), [control](const Run& r) { return !r.Context.DirExists(Trimmed(r, control)); });
}
// The value of the leading number lies in low … high (the text need not be a number).
Check ValueIn(const std::string& control, Says says, std::int64_t low, std::int64_t high) {
  // Looks at Value and ignores Whole: with limits 1 and 20, "5 icons" passes as 5, while "21" is
  // refused.
  return Rule(control, std::move(says), [control, low, high](const Run& r) {
    const std::int64_t v = Number(r, control).Value;
    return v < low || v > high;
  });
}
// The text is a whole number in low … high.
Check WholeIn(const std::string& control, Says says, std::int64_t low, std::int64_t high) {
  // Both limits are allowed values. With 1 and 60, "60" passes, "61" is out of range, and "5x" is
  // refused because the text is more than the number.
  return Rule(control, std::move(says), [control, low, high](const Run& r) {
    const Typed n = Number(r, control);
    return !n.Whole || n.Value < low || n.Value > high;
  });
}
Check WholeFrom(const std::string& control, Says says, std::int64_t low) {
  // No int64 exceeds INT64_MAX, so only the lower limit has an effect. Whether the number is too
  // large for its field is left to a Fits check behind this one.
  return WholeIn(control, std::move(says), low, INT64_MAX);
}

// A number the field that takes it cannot hold.
Check Fits(const std::string& control, NumberLimits limits) {
  // Tests only the value, not whether the whole text was a number. For that reason the table puts
  // a check of Whole in front of each Fits; swapped, text such as "5x" would be judged by its 5
  // first.
  return {nullptr, [control, limits](const Run& r) -> std::optional<Refusal> {
            if (auto message = commands::WidthRefusal(static_cast<double>(Number(r, control).Value), limits))
              return Refuse(*message, control);
            return std::nullopt;
          }};
}
Check Fits(const std::string& control, TokenId id, std::string_view field) {
  // The limits are looked up once, while the table is built. The result is dereferenced without a
  // test, so id and field must name a field that has number limits.
  return Fits(control, *commands::FieldLimits(id, field));
}

// Free text that would end or split the token it goes into: the field the
// answers put it in, by `slot`; the command dialogs refuse the same texts.
struct Slot {
  TokenId Id;
  // A view, not a copy: the name must live as long as the table. The callers pass string literals.
  std::string_view Field;
};
// The slot is asked for at check time, because one control can feed different tokens depending on
// the radios chosen. The text is tested as typed, with its blanks.
Check Unsplit(const std::string& control, std::function<Slot(const Run&)> slot) {
  return {nullptr, [control, slot = std::move(slot)](const Run& r) -> std::optional<Refusal> {
            const Slot s = slot(r);
            if (auto message = commands::SplitRefusal(r.Answers.Text(control), commands::SplittingTexts(s.Id, s.Field)))
              return Refuse(*message, control);
            return std::nullopt;
          }};
}
Check Unsplit(const std::string& control, TokenId id, std::string_view field) {
  // The view is kept inside a function stored in the table, so `field` has to be a literal or
  // otherwise last for the whole run.
  return Unsplit(control, [id, field](const Run&) { return Slot{id, field}; });
}
// Free text between two tokens: only these texts would end it.
Check Unsplit(const std::string& control, std::vector<std::string> pieces) {
  return {nullptr, [control, pieces = std::move(pieces)](const Run& r) -> std::optional<Refusal> {
            if (auto message = commands::SplitRefusal(r.Answers.Text(control), pieces)) return Refuse(*message, control);
            return std::nullopt;
          }};
}

// ---- The hot-key page --------------------------------------------------------

constexpr const char* kGlobalTakenText =
    "A Global Macro already exists for this Hot Key combination. Popup Menus can only be assigned on a global basis.";
constexpr const char* kGlobalQuestion =
    "A Global Macro already exists for this Hot Key combination. You will not be able to make this macro \"Global\".  "
    "Do you wish to continue?";

// A hot key that a global macro has: a menu must be global, so it is refused;
// any other macro may still play in one window if the user wants.
Check GlobalKeyFree() {
  return {nullptr, [](const Run& r) -> std::optional<Refusal> {
            // Set before anything is decided, so a free key gives GlobalOpen even if an earlier
            // try with another key had ended in WindowOnly. When P2HotKey is not chosen, or no key
            // is selected, this line is not reached and the scope stays Unchanged.
            r.Outcome.Scope = ScopeChoice::GlobalOpen;
            // The row of the list is itself the hot-key code. Selected runs before this check, so
            // the index is not negative here.
            if (!r.Context.KeyUsedGlobally(r.Answers.Index("P3KeyList"))) return std::nullopt;
            // These two kinds get no question, since playing in one window is no way out for them.
            if (r.Context.Kind == 25 || r.Context.Kind == 7) return Refuse(kGlobalTakenText, "");
            // After No the wizard stays on the page without another box, and the scope is still
            // GlobalOpen.
            if (!r.Context.Ask(kGlobalQuestion, "Warning")) return Refuse("", "");
            // The only place that gives WindowOnly: the key is taken, the kind allows it, and the
            // user said Yes.
            r.Outcome.Scope = ScopeChoice::WindowOnly;
            return std::nullopt;
          }};
}

// Two macros on one Snipword: the user decides whether that is meant.
Check SnipwordFree() {
  // Stands last in its group, so the user is asked only about a name that is present and has valid
  // characters.
  return {nullptr, [](const Run& r) -> std::optional<Refusal> {
            const std::string name = Trimmed(r, "P3SnipwordName");
            if (!r.Context.SnipwordInUse(name)) return std::nullopt;
            const std::string question =
                "The Snipword \"" + name + "\" is already used by another macro.  Would you still like to use it?";
            if (r.Context.Ask(question, "Warning")) return std::nullopt;
            // The user answered No, so no message follows; the focus goes back to the name to let
            // it be changed.
            return Refuse("", "P3SnipwordName");
          }};
}

// The schedule of a timed macro, read and refused as "Set Schedule" reads and
// refuses it: the page names its controls as that dialog does.
Check ScheduleReads() {
  return {nullptr, [](const Run& r) -> std::optional<Refusal> {
            // The reader asks for controls by name through these three functions. They hold a
            // reference to the Run, so `controls` must not outlive this call.
            const commands::ScheduleControls controls{
                [&r](std::string_view name) { return r.Answers.Chosen(name); },
                [&r](std::string_view name) { return r.Answers.Text(name); },
                [&r](std::string_view name) { return r.Answers.Index(name); }};
            // Needed only as a place for the reader to write to. The record is dropped at the end,
            // and just the refusal counts.
            foundation::TMacroRec schedule;
            if (auto refused = commands::ReadSchedule(controls, r.Context.Now(), schedule))
              return Refuse(std::move(refused->Message), std::move(refused->Focus));
            return std::nullopt;
          }};
}

// Every check here depends on a P2 choice, so page 3 passes at once when none of the three ways to
// start the macro is chosen.
std::vector<Check> Page3() {
  std::vector<Check> checks = If(Chosen("P2HotKey"), {Selected("P3KeyList", "A hot key has not been selected. Please select one."),
                                                      GlobalKeyFree()});
  auto add = [&checks](std::vector<Check> more) {
    for (Check& c : more) checks.push_back(std::move(c));
  };
  // The order leads from missing to invalid to already used, so the user sees the most basic
  // problem first.
  add(If(Chosen("P2Snipword"),
         {Required("P3SnipwordName", "A Snipword name has not been entered. Please enter one."),
          Rule("P3SnipwordName", foundation::kSnipwordInvalidText,
               [](const Run& r) { return !foundation::IsSnipwordText(Trimmed(r, "P3SnipwordName")); }),
          SnipwordFree()}));
  add(If(Chosen("P2Timed"), {ScheduleReads()}));
  return checks;
}

// ---- The other pages -----------------------------------------------------------

constexpr const char* kNoFileText = "A file name has not been entered. Please correct.";
constexpr const char* kNoFolderText = "A folder name has not been entered. Please correct.";
constexpr const char* kFileMissingText = "Specified file does not exist.  Please correct.";
constexpr const char* kFolderMissingText = "Specified folder does not exist.  Please correct.";
constexpr const char* kNoTitleText = "No window title name has been entered. Please enter one.";
constexpr const char* kNoProgramText = "No program name has been entered. Please enter one.";
constexpr const char* kNoProgramChosenText = "A program has not been selected. Please select one.";
constexpr const char* kNoText = "No text has been entered.";
constexpr const char* kWavMissingText = "Specified WAV file does not exist.  Please correct.";

// The area of a mouse click is kept in 16-bit fields of the macro record.
constexpr NumberLimits kAreaLimits{-32768, 32767, 0};

// Two steps with different messages: text that is no whole number gets `message`, while 40000
// passes that step and is refused by the second for exceeding 32767. Negative positions down to
// -32768 are accepted.
std::vector<Check> AreaEdge(const std::string& control, const char* message) {
  return {Rule(control, message, [control](const Run& r) { return !Number(r, control).Whole; }),
          Fits(control, kAreaLimits)};
}

// A window title: moved or sized (kind 20), activated alone, or waited for
// after a launch, where "<" ends it as well.
Slot WindowTitle(const Run& r) {
  // The kind decides first, so the P30 radios are not read for kind 20, whatever they hold.
  if (r.Context.Kind == 20) return {r.Answers.Chosen("P35RepChoice") ? TokenId::WPos : TokenId::WSize, "title"};
  if (r.Answers.Chosen("P30LaunchAct")) return {TokenId::LaunchNo, "title"};
  if (r.Answers.Chosen("P30ActLaunch")) return {TokenId::LaunchYes, "title"};
  return {TokenId::Activate, "title"};
}

// The path of a file operation; a copy's or rename's source also ends at ";".
Slot FilePath(const Run& r) {
  if (r.Answers.Chosen("P48ChangeDir")) return {TokenId::ChDir, "folder"};
  if (r.Answers.Chosen("P48CreateFolder")) return {TokenId::MkDir, "folder"};
  if (r.Answers.Chosen("P48DeleteFile")) return {TokenId::DelFile, "file"};
  // Reached for both copy and rename, whose path goes into the same field.
  return {TokenId::CopyFile, "source"};
}

// The e-mail pages: a text that would end or split the e-mail token.
Check MailTextFits(int page) {
  // The test lives with the code that builds the mail. Only its message and focus are taken over;
  // the caption is the one Refuse gives.
  return {nullptr, [page](const Run& r) -> std::optional<Refusal> {
            if (auto refusal = MailPageRefusal(page, r.Answers)) return Refuse(refusal->Message, refusal->Focus);
            return std::nullopt;
          }};
}

bool Repositioning(const Run& r) { return r.Answers.Chosen("P35RepTop") || r.Answers.Chosen("P35RepChoice"); }

std::map<int, std::vector<Check>> BuildTable() {
  std::map<int, std::vector<Check>> t;
  // Adds to the page's list and never replaces it, so several calls for one page form a single
  // list that runs in the order of the calls.
  auto page = [&t](int n, std::vector<Check> checks) {
    for (Check& c : checks) t[n].push_back(std::move(c));
  };
  const auto connects = AnyChosen({"P5Connect", "P5Toggle"});

  page(3, Page3());
  page(6, If(connects, {Unsplit("P6ProgPath", TokenId::Nwc, "resource"),
                        Required("P6ProgPath", "A network drive has not been entered.")}));
  // The three calls for page 8 cover separate choices. With neither P7SpecProg nor P7SpecWin
  // chosen nothing on the page is checked.
  page(8, If(Both(Chosen("P7SpecProg"), Chosen("P8ProgPath")), {Required("P8Path", kNoProgramText)}));
  page(8, If(Both(Chosen("P7SpecProg"), Chosen("P8Installed")), {Selected("P8InstallBox", kNoProgramChosenText)}));
  page(8, If(Chosen("P7SpecWin"), {Required("P8Title", kNoTitleText)}));
  page(9, If(Chosen("P9AddYes"), {Selected("P9PopupList", "No menu macro has been selected. Please select one.")}));
  // A nickname of blanks names no macro; a reminder that deletes itself
  // carries its nickname in its script.
  page(10, {Required("P10Nick", "No nickname has been entered.")});
  // The kind is tested as well, so P26Delete has no effect on the nickname of any other kind.
  page(10, If(Both(KindIs(10), Chosen("P26Delete")), {Unsplit("P10Nick", TokenId::MacDel, "nickname")}));
  // Blanks are legitimate clipboard text, hence the raw test.
  page(12, If(Chosen("P13Text"), {RequiredRaw("P12MyMemo", kNoText), Unsplit("P12MyMemo", {"<ENDCLIP>"})}));
  page(12, If(AnyChosen({"P13File", "P13Graphic"}),
              {Unsplit("P12Path", TokenId::ClipF, "file"), FileThere("P12Path", kFileMissingText)}));
  page(14, {RequiredRaw("P14MyMemo", kNoText)});
  page(15, {Selected("P15SettingBox", "No printer has been selected. Please select one.")});
  page(16, {Selected("P16SettingBox", "No display setting has been selected. Please select one.")});
  page(18, {Selected("P18Format", "No date format has been selected. Please select one.")});
  page(19, {Selected("P19Format", "No time format has been selected. Please select one.")});
  // Zero days is allowed. With neither radio chosen, P20Days is not looked at, so leftover text
  // there cannot hold the user up.
  page(20, If(AnyChosen({"P20Past", "P20Future"}),
              {WholeFrom("P20Days", "Invalid days specified. Please correct.", 0),
               Fits("P20Days", *commands::FieldLimits(foundation::layout::DayOffset))}));
  // Both the token and the message follow P21Web when the check runs, which lets one page serve
  // web and FTP addresses.
  page(22, {Unsplit("P22URL", [](const Run& r) { return Slot{r.Answers.Chosen("P21Web") ? TokenId::Http : TokenId::Ftp, "address"}; }),
            Required("P22URL", Says([](const Run& r) -> std::string {
                       return r.Answers.Chosen("P21Web") ? "No web URL has been entered. Please enter one."
                                                         : "No FTP URL has been entered. Please enter one.";
                     }))});
  page(23, {Unsplit("P23Bit", TokenId::WallT, "file"),
            Required("P23Bit", "A bitmap name has not been entered. Please correct."),
            FileThere("P23Bit", "Specified bitmap file does not exist.  Please correct.")});
  // Positions start at 1 here, so "0" is refused. Top goes into y and left into x; mixing them up
  // would test against the wrong field.
  page(23, If(Chosen("P23Positioned"), {WholeFrom("P23Top", "Invalid top position specified. Please correct.", 1),
                                        Fits("P23Top", TokenId::WallP, "y"),
                                        WholeFrom("P23Left", "Invalid left position specified. Please correct.", 1),
                                        Fits("P23Left", TokenId::WallP, "x")}));
  page(24, {Unsplit("P24Path", TokenId::Avi, "file"), Required("P24Path", kNoFileText),
            FileThere("P24Path", "Specified AVI file does not exist.  Please correct.")});
  page(25, If(Chosen("P25Folder"), {Unsplit("P25Path", TokenId::Explore, "folder"), Required("P25Path", kNoFolderText),
                                    FolderThere("P25Path", kFolderMissingText)}));
  page(25, If(Chosen("P25Special"),
              {Selected("P25SpecList", "A special folder has not been selected. Please select one.")}));
  page(26, {Unsplit("P26MyMemo", TokenId::TBox, "text"), RequiredRaw("P26MyMemo", kNoText)});
  page(26, If(Chosen("P26Wave"), {Unsplit("P26ProgPath", TokenId::Wav1, "file"), Required("P26ProgPath", kNoFileText),
                                  FileThere("P26ProgPath", kWavMissingText)}));
  // Page 28 serves two kinds, each with its own radio. Pairing the radio with its kind keeps a
  // choice made for one from switching on the checks in the other.
  const Condition dials = [](const Run& r) {
    return (r.Context.Kind == 12 && r.Answers.Chosen("P27Dial")) || (r.Context.Kind == 29 && r.Answers.Chosen("P78RAS"));
  };
  page(28, If(dials, {Selected("P28PhoneList", "A phone book entry has not been selected. Please select one."),
                      Unsplit("P28UserName", TokenId::Dial, "user"),
                      Required("P28UserName", "No user name has been entered. Please correct."),
                      Required("P28Password", "No password has been entered. Please correct.")}));
  // The password goes into the dial token scrambled, which must not end it either.
  page(28, If(dials,
              {Rule("P28Password", commands::kPasswordDoesNotFit,
                    [](const Run& r) { return !foundation::ScrambledTextFits(Trimmed(r, "P28Password")); })}));
  // With the default logon chosen, name and password may stay empty.
  page(29, If(Both(connects, Not(Chosen("P29UseDefault"))),
              {Unsplit("P29LogName", TokenId::Nwc, "user"),
               Required("P29LogName", "No logon name has been entered. Please correct."),
               Required("P29LogPass", "No password has been entered. Please correct.")}));
  page(31, If(Chosen("P31Yes"), {Unsplit("P31Path", TokenId::ChDir, "folder"), Required("P31Path", kNoFolderText),
                                 FolderThere("P31Path", kFolderMissingText)}));
  // The program only has to be named; it is not looked up on disk, as the file of page 34 is.
  page(32, If(Chosen("P32ProgPath"), {Unsplit("P32Path", TokenId::Launch, "program"), Required("P32Path", kNoProgramText)}));
  page(32, If(Chosen("P32Installed"), {Selected("P32InstallBox", kNoProgramChosenText)}));
  // WindowTitle is passed as a function, not called here: the answers do not exist yet while the
  // table is built.
  page(33, {Unsplit("P33Title", WindowTitle), Required("P33Title", kNoTitleText)});
  page(34, {Unsplit("P34Path", TokenId::Launch, "program"), Required("P34Path", kNoFileText),
            FileThere("P34Path", kFileMissingText)});
  // Repositioning asks for top and left in the two fields of width and height.
  const auto position = [](const char* moved, const char* sized) {
    // Only the two pointers are kept, which works because the callers pass literals. Which message
    // is shown is settled at the moment of refusal.
    return Says([moved, sized](const Run& r) -> std::string { return Repositioning(r) ? moved : sized; });
  };
  page(36, {WholeFrom("P36Width",
                      position("Invalid top position specified. Please correct.", "Invalid width specified. Please correct."),
                      0),
            Fits("P36Width", TokenId::WSize, "width"),
            WholeFrom("P36Height",
                      position("Invalid left position specified. Please correct.", "Invalid height specified. Please correct."),
                      0),
            Fits("P36Height", TokenId::WSize, "height")});
  page(37, {Unsplit("P37Title", TokenId::Activate, "title"), Required("P37Title", kNoTitleText)});
  page(40, {Unsplit("P40Title", TokenId::WMax, "title"), Required("P40Title", kNoTitleText)});
  page(41, If(Chosen("P41Idle"),
              {WholeIn("P41Minutes", "Invalid minutes specified. Value must be between 1 and 60. Please correct.", 1, 60)}));
  page(42, If(Chosen("P42GoTo"), {WholeFrom("P42Track", "Invalid track specified. Please correct.", 0),
                                  Fits("P42Track", TokenId::CdGoto, "track")}));
  page(46, {Unsplit("P46FName", TokenId::Wav1, "file"), Required("P46FName", kNoFileText),
            FileThere("P46FName", kWavMissingText)});
  const Condition copies = AnyChosen({"P48CopyFile", "P48RenameFile"});
  // Runs for whichever operation is chosen, before the groups below ask whether the path is filled
  // in or exists.
  page(49, {Unsplit("P49Path", FilePath)});
  page(49, If(Chosen("P48ChangeDir"), {Required("P49Path", kNoFolderText), FolderThere("P49Path", kFolderMissingText)}));
  // Existence is not asked for, since the folder is still to be made; changing to a folder, above,
  // does need it to be there.
  page(49, If(Chosen("P48CreateFolder"), {Required("P49Path", kNoFolderText)}));
  page(49, If(AnyChosen({"P48CopyFile", "P48RenameFile", "P48DeleteFile"}),
              {Required("P49Path", kNoFileText), FileThere("P49Path", kFileMissingText)}));
  // Asked after the source path has passed, so a problem with the source is reported first.
  page(49, If(copies, {Unsplit("P49NewName", TokenId::CopyFile, "target"),
                       Required("P49NewName", "No new file name specified.  Please correct.")}));
  // Waits until page 60 because it takes both answers: No to one kind of capture is fine as long
  // as the other is not No.
  page(60, {Rule("P60Yes", "You must capture either keystrokes, mouse or both.",
                 [](const Run& r) { return r.Answers.Chosen("P59No") && r.Answers.Chosen("P60No"); })});
  page(62, {Selected("P62ProgList", "No window title has been selected.")});
  // A menu shows at most 36 macros; more would not fit in it.
  page(50, {Rule("P50Macros", "No macros have been selected for the menu. Please correct.",
                 [](const Run& r) { return r.Answers.Selected("P50Macros").empty(); }),
            Rule("P50Macros", "A menu can hold at most 36 macros.  Please correct.",
                 [](const Run& r) { return r.Answers.Selected("P50Macros").size() > 36; })});
  // P58Command is read-only and filled by the Choose button, which empties it again when its
  // dialog is cancelled. A cancelled second choice is therefore refused here too.
  page(58, {Rule("P58Choose", "A macro command has not been chosen yet.",
                 [](const Run& r) { return r.Answers.Text("P58Command").empty(); })});
  // Counts the lines of the combined list, not the selection in it. The focus goes to the list of
  // available macros, where the next step starts.
  page(64, {Rule("P64AvailBox", "No macro commands have been moved over to form the new macro.",
                 [](const Run& r) { return r.Answers.Items("P64NewBox").empty(); })});
  // The prefix is typed before a Snipword, so it holds what a Snipword may hold.
  page(66, {Rule("P66PrefixKeys",
                 "The Prefix Keys has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 and ' ! @ # "
                 "$ % ^ & _ = < > ? . ; , * - / +",
                 [](const Run& r) { return !foundation::IsSnipwordText(Trimmed(r, "P66PrefixKeys").substr(0, 5)); })});
  // Any whole number a TCP port can be is accepted, with 0 and 65535 included; 65536 is refused.
  page(74, {WholeIn("P74SMTPPort", "Invalid port specified.  Normal port number for e-mail is 25.", 0, 65535)});
  // One source of addresses is enough: entries selected in the box or a typed address. Blanks
  // alone do not count as typed.
  page(76, {MailTextFits(76), Rule("P76Address", "No E-Mail address has been entered or selected.", [](const Run& r) {
              return r.Answers.Selected("P76AddressBox").empty() && Trimmed(r, "P76Address").empty();
            })});
  page(77, {MailTextFits(77)});
  page(81, {MailTextFits(81)});
  page(82, {MailTextFits(82)});
  page(83, {MailTextFits(83)});
  // The lambda is called on the spot to put the checks of the four edges into one list. The edges
  // come in the order top, left, bottom, right, and each is tested for a number and then for its
  // range before the next.
  page(85, If(Chosen("P85ScreenArea"), [] {
         std::vector<Check> edges;
         for (auto [control, message] : {std::pair{"P85MTop", "Invalid top position entered.  Please correct."},
                                         std::pair{"P85MLeft", "Invalid left position entered.  Please correct."},
                                         std::pair{"P85MBottom", "Invalid bottom position entered.  Please correct."},
                                         std::pair{"P85MRight", "Invalid right position entered.  Please correct."}})
           for (Check& c : AreaEdge(control, message)) edges.push_back(std::move(c));
         return edges;
       }()));
  page(86, If(Chosen("P86RunPanel"), {Selected("P86AppName", "No applet has been chosen.")}));
  page(86, If(Both(Chosen("P86RunPanel"), Chosen("P86EnterApp")), {Unsplit("P86AppNameEdit", TokenId::CpRun, "applet")}));
  // Uses ValueIn, so text after the number is tolerated here, unlike on the pages that use
  // WholeIn.
  page(88, {ValueIn("P88NumPerRow", "Icons in a row or column must be between 1 and 20.", 1, 20)});
  return t;
}

}  // namespace

CheckOutcome ValidData(int page, const WizAnswers& answers, const CheckContext& context) {
  // Built on the first call and only read afterwards. Nothing taken from one call's answers may be
  // stored in it, as it serves all later calls.
  static const std::map<int, std::vector<Check>> table = BuildTable();
  CheckOutcome outcome;
  const auto it = table.find(page);
  // A page without checks may always be left, and its scope stays Unchanged.
  if (it == table.end()) return outcome;
  // Holds a reference to `outcome`, so what a test writes to the scope is in the value returned
  // below.
  const Run run{answers, context, outcome};
  for (const Check& check : it->second) {
    // The null test must come first: calling an empty std::function throws std::bad_function_call.
    if (check.When && !check.When(run)) continue;
    // A scope set by an earlier check is kept when a later one refuses, so the caller can receive
    // both.
    if (auto refusal = check.Refuses(run)) {
      outcome.Refused = std::move(refusal);
      // Stopping here also keeps later checks from asking the user questions about a page that is
      // refused anyway.
      break;
    }
  }
  return outcome;
}

}  // namespace editor::wizard
