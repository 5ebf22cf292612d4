/*
 * Turns the wizard's answers into a finished macro record, or into a message and the control to
 * focus when an answer is refused. FinishUp sets the activation, has MakeScript write the script,
 * checks its length, then fills the other record fields and the result for the main window.
 * MakeScript looks the kind up in kScriptRows, and the matching row either yields a plain token or
 * calls a composing function. They all share one Builder, which gathers the script and keeps the
 * first refusal. A false return means refused and travels straight back to FinishUp, which then
 * drops the partial script.
 */
#include "editor/wizard/WizBuild.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/Number.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/ScriptLimit.h"
#include "editor/commands/SystemDialogs.h"
#include "editor/main/ScheduleText.h"
#include "editor/wizard/WizBuildMenu.h"
#include "editor/wizard/WizBuildMail.h"
#include "foundation/Cipher.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace editor::wizard {
namespace {

using foundation::TokenFields;
using foundation::TokenId;
using T = TokenId;

// Marks an unused column of a script row. MakeRow and MakeScript test such columns with empty(),
// so an unused choice counts as chosen and an unused field is not set.
constexpr std::string_view kNone = "";

// The build of one Finish: the answers, what comes from outside, the script
// so far and, once something is refused, why.
struct Builder {
  // The answers and the context are held by reference, so a Builder must not outlive the FinishUp
  // call that makes it.
  const WizAnswers& A;
  const BuildContext& C;
  std::string Script;
  // Empty as long as nothing has been refused. Refuse relies on this to tell the first refusal
  // from later ones.
  std::string Message;
  std::string Focus;

  // Keeps only the first message and its focus, so a step that runs on after a failure cannot
  // replace the real cause. It returns false in every case, which lets a caller refuse and leave
  // in one return statement.
  bool Refuse(std::string message, std::string_view focus = {}) {
    if (Message.empty()) {
      Message = std::move(message);
      Focus = std::string(focus);
    }
    return false;
  }
  std::string Trimmed(std::string_view control) const { return commands::TrimBlanks(A.Text(control)); }
  // The lenient number of a control's text.
  std::int64_t Number(std::string_view control) const { return base::ReadLenientInt(Trimmed(control)); }
  // The shown text of the selected row of a list; empty without a selection.
  std::string SelectedText(std::string_view list) const {
    // The index is checked at both ends: -1 stands for no selection, and a row past the end of
    // Items also gives an empty text instead of an out-of-range read.
    const int i = A.Index(list);
    const std::vector<std::string> items = A.Items(list);
    return i >= 0 && static_cast<std::size_t>(i) < items.size() ? items[static_cast<std::size_t>(i)] : std::string{};
  }

  // The token of `fields` appended to the script; refused when a text holds a
  // character that would end or split it.
  bool Emit(const TokenFields& fields, std::string_view focus = {}) {
    // WriteToken gives no text when the fields cannot be written as one token. The script then
    // stays as it was, and UnfitText works out which text to name to the user.
    if (const std::optional<std::string> text = foundation::WriteToken(fields)) {
      Script += *text;
      return true;
    }
    return Refuse(UnfitText(fields), focus);
  }
  bool Emit(TokenId id) { return Emit(foundation::BlankToken(id)); }
  // A token whose one text field is `text`.
  bool Emit(TokenId id, foundation::FieldName field, std::string text, std::string_view focus = {}) {
    // Starts from the blank token so that its other fields keep their defaults, and sets just the
    // one named field.
    TokenFields f = foundation::BlankToken(id);
    f.SetText(field, std::move(text));
    return Emit(f, focus);
  }
  // A number field, refused before the token is built when the number needs
  // more places than the field has: the player would read another number.
  bool SetNumber(TokenFields& f, foundation::FieldName field, std::int64_t value, std::string_view focus) {
    // The width comes from the field's own layout. With a width of 2, the number 7 pads to two
    // characters and passes, while 100 needs three and is refused. The caller must stop on false,
    // because the field has not been set then.
    const foundation::FieldValue& v = f.Field(field);
    if (base::ZeroPad(static_cast<double>(value), v.Spec->Width).size() > v.Spec->Width)
      return Refuse("The number " + std::to_string(value) + " is too large for this command.  Please enter at most " +
                        std::to_string(v.Spec->Width) + " digits.",
                    focus);
    f.SetInt(field, value);
    return true;
  }

  // Explains a failed WriteToken by looking for the first variable-length field that holds a
  // forbidden character. Fixed-width fields are skipped, as they have no terminator to collide
  // with. If no such character turns up, the general sentence at the end is used.
  static std::string UnfitText(const TokenFields& fields) {
    for (const foundation::FieldValue& v : fields.Values) {
      if (!v.Spec || v.Spec->IsFixed()) continue;
      // The terminator differs from field to field, so a character refused in one field may be
      // accepted in another. The closing '>' and the codes 1 and 2 are refused in each
      // variable-length field.
      const std::size_t at = v.Text.find_first_of(std::string{'>', '\x01', '\x02', v.Spec->Term});
      if (at == std::string::npos) continue;
      const char c = v.Text[at];
      // Codes 1 and 2 have no visible shape, so they are shown by number; other characters are
      // shown in quotes.
      const std::string shown = c == '\x01' || c == '\x02' ? "character code " + std::to_string(int(c)) : "\"" + std::string(1, c) + "\"";
      return "The text \"" + v.Text + "\" cannot be used here because it holds the " + shown +
             ", which would end the command.  Please remove it.";
    }
    return "The answers do not make a command this macro can play.";
  }
};

// ---- The script rows ---------------------------------------------------------

struct ScriptRow;
using Compose = bool (*)(const ScriptRow&, Builder&);

// One way of a kind to make its script. The first row of the kind whose
// choices are both chosen (an empty choice always is) makes the script:
// its token with the trimmed texts of up to two controls in two of its
// fields, then the `Then` token; or, for scripts of more parts, `Make`.
struct ScriptRow {
  // The wizard kind this row serves. Several rows may share a kind, and their order in the table
  // then decides which is tried first.
  int Kind;
  std::string_view Choice;
  std::string_view Also;
  // Count_ means the row names no token of its own, so such a row must have a Make. Rows that
  // share a Make function use this column to tell it which variant to build.
  TokenId Id = T::Count_;
  std::string_view Field = kNone;
  std::string_view Source = kNone;
  std::string_view Field2 = kNone;
  std::string_view Source2 = kNone;
  // A second token written right after the first, such as the paste that follows loading a file to
  // the clipboard. Count_ means there is none.
  TokenId Then = T::Count_;
  // When set, MakeRow hands over to it entirely and ignores the field, source and Then columns.
  Compose Make = nullptr;
};

bool MakeTypedText(const ScriptRow&, Builder& b) {
  // The memo's text as it stands: the keystroke and symbol buttons put their
  // tokens into it.
  b.Script += b.A.Text("P14MyMemo");
  return true;
}

bool MakePasteText(const ScriptRow&, Builder& b) {
  // The order matters: the memo's text has to stand between the opening and closing clipboard
  // tokens, and the paste comes after the closed block.
  b.Emit(T::BegClip);
  // Appended directly and not through Emit, so the memo is neither trimmed nor searched for
  // characters that a token field would refuse.
  b.Script += b.A.Text("P12MyMemo");
  return b.Emit(T::EndClip) && b.Emit(T::ClipP);
}

bool MakeSymbol(const ScriptRow&, Builder& b) {
  // The grid has 16 columns of 8: the symbols 128 … 255.
  if (b.C.SymbolIndex < 0 || b.C.SymbolIndex > 127) return b.Refuse("A symbol has not been selected. Please select one.");
  // Cell 0 gives character 128 and cell 127 gives 255. The third column's fourth row is cell 2 × 8
  // + 3 = 19, which is character 147. The range check above keeps the sum within one byte.
  b.Script += static_cast<char>(128 + b.C.SymbolIndex);
  return true;
}

// Kind 4: the program, document or window, behind a change of folder for the
// ways that start a program.
bool MakeLaunch(const ScriptRow& row, Builder& b) {
  // Launching a program and opening a document share the Launch token, so the radio button tells
  // them apart and only the program gets the change of folder. Activate starts nothing and never
  // gets one; the two launch-and-wait forms do.
  const bool starts = row.Id == T::Launch ? b.A.Chosen("P30LaunchOnly") : row.Id != T::Activate;
  if (starts && b.A.Chosen("P31Yes") && !b.Emit(T::ChDir, "folder", b.Trimmed("P31Path"), "P31Path")) return false;
  // Either the path typed on page 32 or the program picked from the list, which arrives through
  // the context. Activate and the document case do not use it.
  const std::string program = b.A.Chosen("P32ProgPath") ? b.Trimmed("P32Path") : b.C.StartProgram.Path;
  TokenFields f = foundation::BlankToken(row.Id);
  switch (row.Id) {
    case T::Activate: f.SetText("title", b.Trimmed("P33Title")); return b.Emit(f, "P33Title");
    case T::Launch:
      f.SetText("program", b.A.Chosen("P30OpenDoc") ? b.Trimmed("P34Path") : program);
      return b.Emit(f, b.A.Chosen("P30OpenDoc") ? "P34Path" : "P32Path");
    default:
      // The older launch-and-wait forms, one second, as the script editor reads them.
      f.SetInt("delay", 1);
      f.SetText("title", b.Trimmed("P33Title"));
      f.SetText("program", program);
      return b.Emit(f, "P33Title");
  }
}

// Kind 5: the address as typed, with the scheme the page shows beside the
// field when none is typed.
bool MakeWebSite(const ScriptRow& row, Builder& b) {
  const std::string address = b.Trimmed("P22URL");
  // Tested before WithScheme runs, since a scheme put in front would hide the leading dash from
  // this check.
  if (!address.empty() && address.front() == '-') return b.Refuse(std::string(kDashAddressText), "P22URL");
  return b.Emit(row.Id, "address", WithScheme(address, row.Id == T::Ftp ? "ftp://" : "http://"), "P22URL");
}

// Kind 6: the date, the time, or both with a blank between.
bool MakeDateTime(const ScriptRow&, Builder& b) {
  const bool both = b.A.Chosen("P17Both");
  // Turns the selected row into a format number in three steps: the row gives the shown name, and
  // the name is looked up among the known formats, counted from 1. The row number itself is not
  // used, so the list may show the formats in another order or leave some out. 0 means no
  // selection or an unknown name.
  auto format = [&](std::span<const std::string_view> shown, const std::array<std::string_view, 51>* dates,
                    std::string_view list) -> int {
    const int i = b.A.Index(list);
    if (i < 0 || static_cast<std::size_t>(i) >= shown.size()) return 0;
    const std::string_view name = shown[static_cast<std::size_t>(i)];
    for (int n = 1;; ++n) {
      // The dates argument is tested only for null, to choose between date names and time names.
      // An empty name marks the end of the known formats and stops the loop.
      const std::string_view known = dates ? foundation::DateFormatName(n) : foundation::TimeFormatName(n);
      if (known.empty()) return 0;
      if (known == name) return n;
    }
  };
  if (both || b.A.Chosen("P17Date")) {
    const int n = format(b.C.DateFormats, &foundation::kDateFormatNames, "P18Format");
    if (n == 0) return b.Refuse("No format selected.  Please choose one.", "P18Format");
    TokenFields f = foundation::BlankToken(T::Date, static_cast<std::uint8_t>(n));
    f.SetText("leadingZeros", "N");
    // Direction and day count are kept apart: yesterday is 1 with P, tomorrow is 1 with F, and
    // three days ago is 3 with P. With none of these chosen the offset is 0 with F, which is
    // today.
    const bool past = b.A.Chosen("P20Yest") || b.A.Chosen("P20Past");
    std::int64_t days = 0;
    if (b.A.Chosen("P20Tom") || b.A.Chosen("P20Yest")) days = 1;
    else if (b.A.Chosen("P20Past") || b.A.Chosen("P20Future")) days = b.Number("P20Days");
    // The direction and day offset are added behind the fields the blank token already has. This
    // must happen before the lines below set them by name.
    for (const foundation::LayoutItem* spec : {&foundation::layout::Direction, &foundation::layout::DayOffset}) {
      foundation::FieldValue v;
      v.Spec = spec;
      f.Values.push_back(std::move(v));
    }
    f.SetText("direction", past ? "P" : "F");
    // The day count is the only number here the user types, so it is the one checked against its
    // field width before the token is written.
    if (!b.SetNumber(f, "days", days, "P20Days") || !b.Emit(f)) return false;
  }
  // Reached only after the date token was written, so the blank stands between the two tokens and
  // never alone.
  if (both) b.Script += ' ';
  if (both || b.A.Chosen("P17Time")) {
    const int n = format(b.C.TimeFormats, nullptr, "P19Format");
    if (n == 0) return b.Refuse("No format selected.  Please choose one.", "P19Format");
    TokenFields f = foundation::BlankToken(T::Time, static_cast<std::uint8_t>(n));
    f.SetText("leadingZeros", "N");
    return b.Emit(f);
  }
  return true;
}

// Kind 10: a sound, the reminder's box and, when asked, the macro's own end.
bool MakeReminder(const ScriptRow&, Builder& b) {
  // The sound goes first so that it is heard before the box appears. With neither choice ticked
  // the reminder is silent.
  if (b.A.Chosen("P26Beep")) b.Emit(T::Beep);
  else if (b.A.Chosen("P26Wave") && !b.Emit(T::Wav1, "file", b.Trimmed("P26ProgPath"), "P26ProgPath")) return false;
  TokenFields box = foundation::BlankToken(T::TBox);
  box.SetText("caption", "Reminder");
  // Taken as typed, without trimming, unlike the one-line fields; Emit still refuses a character
  // that would end the token.
  box.SetText("text", b.A.Text("P26MyMemo"));
  if (!b.Emit(box, "P26MyMemo")) return false;
  // The self-deletion is the last token, so it is played only after the box. Without that choice
  // the script is complete here.
  if (!b.A.Chosen("P26Delete")) return true;
  // The player deletes the first macro of that nickname: with two of them
  // the reminder would delete the other one.
  const base::ShortString<50> nickname(b.Trimmed("P10Nick"));
  // The name is compared in its ShortString<50> form, and that same form goes into the token, so
  // what was checked is what the player will look for.
  for (const foundation::TMacroSummary& m : b.C.Macros)
    if (m.Nickname == nickname)
      return b.Refuse("Another macro already has the nickname \"" + nickname.Str() +
                          "\".  A reminder that deletes itself needs a nickname of its own.  Please go back and choose another.",
                      "P10Nick");
  return b.Emit(T::MacDel, "nickname", nickname.Str(), "P10Nick");
}

bool MakeScreenMode(const ScriptRow&, Builder& b) {
  TokenFields f = foundation::BlankToken(T::Screen);
  return b.SetNumber(f, "mode", b.A.Index("P16SettingBox"), "P16SettingBox") && b.Emit(f);
}

bool MakePrinter(const ScriptRow&, Builder& b) {
  return b.Emit(T::DefPrt, "printer", b.SelectedText("P15SettingBox"), "P15SettingBox");
}

// Kind 20: "<WPOS:" takes the Left field first, as its x.
bool MakeSizeOrPlace(const ScriptRow&, Builder& b) {
  // The four choices of page 35 come down to two questions: place or size, and front window or
  // named window. P35RepTop answers yes to both; with none of the three tested buttons chosen, the
  // result is a size command for the window named on page 33.
  const bool place = b.A.Chosen("P35RepTop") || b.A.Chosen("P35RepChoice");
  const bool current = b.A.Chosen("P35RepTop") || b.A.Chosen("P35SizeTop");
  TokenFields f = foundation::BlankToken(place ? T::WPos : T::WSize);
  const std::int64_t a = b.Number("P36Width"), h = b.Number("P36Height");
  const bool fits = place ? b.SetNumber(f, "x", h, "P36Height") && b.SetNumber(f, "y", a, "P36Width")
                          : b.SetNumber(f, "width", a, "P36Width") && b.SetNumber(f, "height", h, "P36Height");
  // The title is set even if a number was refused above; nothing is written then, because the
  // return below tests fits first.
  f.SetText("title", current ? "\"CURRENT\"" : b.Trimmed("P33Title"));
  return fits && b.Emit(f, "P33Title");
}

// Kind 21: one window command on the window in front or a named one.
bool MakeWindowCommand(const ScriptRow& row, Builder& b) {
  return b.Emit(row.Id, "title", b.A.Chosen("P39Top") ? "\"CURRENT\"" : b.Trimmed("P40Title"), "P40Title");
}

// Kind 22: a special folder by its name, so that a list offering only the
// folders this desktop has still finds the right one.
bool MakeSpecialFolder(const ScriptRow&, Builder& b) {
  // The names must match the rows of P25SpecList letter for letter, because the lookup compares
  // whole texts. A new folder needs its entry here as well as in the list, or choosing it ends in
  // the refusal below.
  static constexpr std::pair<std::string_view, TokenId> kFolders[] = {
      {"Control Panel", T::ExpCP},      {"Desktop", T::ExpDT},          {"Desktop Programs", T::ExpDP},
      {"Favorites", T::ExpFV},          {"Fonts", T::ExpFT},            {"My Computer", T::ExpMC},
      {"Network Neighborhood", T::ExpNW}, {"Printers", T::ExpPR},        {"Programs", T::ExpPF},
      {"Recent Documents", T::ExpRD},   {"Recycle Bin", T::ExpRB},      {"Start Menu", T::ExpSM},
      {"Startup Folder", T::ExpSU},     {"User Documents", T::ExpUD}};
  const std::string name = b.SelectedText("P25SpecList");
  for (const auto& [folder, id] : kFolders)
    if (folder == name) return b.Emit(id);
  return b.Refuse("A special folder has not been selected. Please select one.", "P25SpecList");
}

bool MakeSaverTime(const ScriptRow&, Builder& b) {
  TokenFields f = foundation::BlankToken(T::SsTime);
  // The number is checked before Emit, so a value that is too wide leaves no token in the script.
  return b.SetNumber(f, "minutes", b.Number("P41Minutes"), "P41Minutes") && b.Emit(f);
}

// Kind 30: an applet of the table with its start tab, or one typed by name.
// A password as the player reads it back: scrambled, refused when the
// scrambled text would end its token.
bool SetPassword(Builder& b, TokenFields& f, std::string_view control) {
  // Sets the field but does not write the token. On false a refusal is already recorded, and the
  // caller must return without emitting.
  const std::string clear = b.Trimmed(control);
  if (!foundation::ScrambledTextFits(clear))
    return b.Refuse("This password cannot be stored in a macro.  Please choose another one.", control);
  f.SetText("password", foundation::ScrambleText(clear).Str());
  return true;
}

// Kind 8: connect, disconnect or toggle the drive chosen on page 6; the
// options are the permanent and force letters, then the status display.
bool MakeNetworkDrive(const ScriptRow& row, Builder& b) {
  const bool perm = b.A.Chosen("P29MakePerm");
  // The letters are added in a fixed order. Disconnecting with all three boxes ticked gives PFS,
  // while connecting with the same boxes gives PS, since force applies only to disconnecting.
  std::string options = perm ? "P" : "";
  if (row.Id == T::Nwd && b.A.Chosen("P29ForceDisc")) options += 'F';
  if (b.A.Chosen("P29DispStatus")) options += 'S';
  const std::string drive = b.SelectedText("P6DriveBox");
  if (drive.empty()) return b.Refuse("A drive letter has not been selected. Please select one.", "P6DriveBox");
  TokenFields f = foundation::BlankToken(row.Id);
  f.SetText("options", options);
  // Disconnecting needs only the drive, so it leaves here before the logon and resource fields,
  // which belong to connect and toggle.
  if (row.Id == T::Nwd) {
    f.SetText("drive", drive);
    return b.Emit(f, "P6DriveBox");
  }
  // With the default logon chosen, user and password keep the values of the blank token.
  if (!b.A.Chosen("P29UseDefault")) {
    f.SetText("user", b.Trimmed("P29LogName"));
    if (!SetPassword(b, f, "P29LogPass")) return false;
  }
  // The drive and the network path share one field, with the drive in front and no separator
  // added.
  f.SetText("resource", drive + b.Trimmed("P6ProgPath"));
  return b.Emit(f, "P6ProgPath");
}

// Kind 12: dial the phone-book entry chosen on page 28 with its logon.
bool MakeDial(const ScriptRow&, Builder& b) {
  // The row is not looked at, which lets MakeMail call this with a row of its own kind.
  TokenFields f = foundation::BlankToken(T::Dial);
  f.SetText("user", b.Trimmed("P28UserName"));
  if (!SetPassword(b, f, "P28Password")) return false;
  f.SetText("entry", b.SelectedText("P28PhoneList"));
  return b.Emit(f, "P28UserName");
}

// Kind 29: the e-mail command, refused as its pages refuse it; with page
// 78's dial-up choice the dial of kind 12 comes before it and the hang-up after.
bool MakeMail(const ScriptRow& row, Builder& b) {
  // All mail pages are checked before anything is written, so a refused mail never leaves a dial
  // token behind.
  if (const std::optional<MailRefusal> r = MailRefusalOf(MailState(b.A))) return b.Refuse(r->Message, r->Focus);
  const bool dial = b.A.Chosen("P78RAS");
  if (dial && !MakeDial(row, b)) return false;
  // The hang-up is tied to the dial: it is written only when this macro dialed, and only after the
  // mail token went in.
  return b.Emit(MailFields(b.A), "P83Memo") && (!dial || b.Emit(T::Hang));
}

// Kind 15: a track number in its two places.
bool MakeCdTrack(const ScriptRow&, Builder& b) {
  TokenFields f = foundation::BlankToken(T::CdGoto);
  return b.SetNumber(f, "track", b.Number("P42Track"), "P42Track") && b.Emit(f, "P42Track");
}

// Kind 19 positioned: left, then top, then the picture.
bool MakeWallpaperAt(const ScriptRow&, Builder& b) {
  TokenFields f = foundation::BlankToken(T::WallP);
  f.SetText("file", b.Trimmed("P23Bit"));
  return b.SetNumber(f, "x", b.Number("P23Left"), "P23Left") && b.SetNumber(f, "y", b.Number("P23Top"), "P23Top") &&
         b.Emit(f, "P23Bit");
}

bool MakeControlPanel(const ScriptRow&, Builder& b) {
  std::string applet;
  int tab = 0;
  if (b.A.Chosen("P86EnterApp")) {
    applet = b.Trimmed("P86AppNameEdit");
    const std::string start = b.A.Text("P86AppStartEdit");
    // Only the first character counts, and only if it is 1 to 9: "3" gives tab 3, "12" gives tab
    // 1, and an empty or other text leaves 0.
    if (!start.empty() && start[0] >= '1' && start[0] <= '9') tab = start[0] - '0';
  } else {
    const auto& table = commands::AppletTable();
    // The selected row is used directly as an index into the applet table, so the page must list
    // the applets in the table's order.
    const int i = b.A.Index("P86AppName");
    if (i < 0 || static_cast<std::size_t>(i) >= table.size())
      return b.Refuse("No applet has been chosen.", "P86AppName");
    const auto& row = table[static_cast<std::size_t>(i)];
    applet = std::string(row.File);
    // The page offers start tabs only for applets that have them; the first
    // applet counts its tabs from 1.
    const int start = b.A.Index("P86AppStart");
    // Choosing the third start row gives tab 3 for the first applet and tab 2 for the others.
    // Applets without tabs, or with no row selected, keep 0.
    if (!row.Tabs.empty() && start >= 0) tab = start + (i == 0 ? 1 : 0);
  }
  TokenFields f = foundation::BlankToken(T::CpRun);
  f.SetText("applet", applet);
  f.SetText("page", std::to_string(tab));
  return b.Emit(f, "P86AppNameEdit");
}

// Kinds 26 and 27: a macro of other macros and a macro of one command.
bool MakeFromOtherMacros(const ScriptRow& row, Builder& b) {
  // Both kinds hand back a whole script or a refusal. Kind 26 reads the pages, while kind 27 takes
  // its command from the context.
  const KindScript made = row.Kind == 26 ? CombinedScript(b.A) : SingleCommandScript(b.C);
  if (!made.Ok()) return b.Refuse(made.Message, made.Focus);
  b.Script += made.Script;
  return true;
}

// Row order matters within a kind, since the first match wins. For kind 17 the P43Play row that
// also needs P46Wait must stay ahead of the one without a second choice, which would otherwise
// match every time. A kind with no row, such as the menu kind 25, gets an empty script from this
// table.
constexpr ScriptRow kScriptRows[] = {
    {1, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeTypedText},
    {2, "P13Text", kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakePasteText},
    {2, "P13File", kNone, T::ClipF, "file", "P12Path", kNone, kNone, T::ClipP},
    {2, "P13Graphic", kNone, T::ClipB, "file", "P12Path", kNone, kNone, T::ClipP},
    {3, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeSymbol},
    {4, "P30LaunchOnly", kNone, T::Launch, kNone, kNone, kNone, kNone, T::Count_, MakeLaunch},
    {4, "P30OpenDoc", kNone, T::Launch, kNone, kNone, kNone, kNone, T::Count_, MakeLaunch},
    {4, "P30Act", kNone, T::Activate, kNone, kNone, kNone, kNone, T::Count_, MakeLaunch},
    {4, "P30LaunchAct", kNone, T::LaunchNo, kNone, kNone, kNone, kNone, T::Count_, MakeLaunch},
    {4, "P30ActLaunch", kNone, T::LaunchYes, kNone, kNone, kNone, kNone, T::Count_, MakeLaunch},
    {5, "P21Web", kNone, T::Http, kNone, kNone, kNone, kNone, T::Count_, MakeWebSite},
    {5, "P21FTP", kNone, T::Ftp, kNone, kNone, kNone, kNone, T::Count_, MakeWebSite},
    {6, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeDateTime},
    {8, "P5Connect", kNone, T::Nwc, kNone, kNone, kNone, kNone, T::Count_, MakeNetworkDrive},
    {8, "P5Disconnect", kNone, T::Nwd, kNone, kNone, kNone, kNone, T::Count_, MakeNetworkDrive},
    {8, "P5Toggle", kNone, T::Nwt, kNone, kNone, kNone, kNone, T::Count_, MakeNetworkDrive},
    {9, "P11Logoff", kNone, T::LogOff},
    {9, "P11Reboot", kNone, T::Reboot},
    {9, "P11Shut", kNone, T::Shutdown},
    {9, "P11Power", kNone, T::PowerOff},
    {10, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeReminder},
    {11, "P48ChangeDir", kNone, T::ChDir, "folder", "P49Path"},
    {11, "P48CopyFile", kNone, T::CopyFile, "source", "P49Path", "target", "P49NewName"},
    {11, "P48RenameFile", kNone, T::RenFile, "source", "P49Path", "target", "P49NewName"},
    {11, "P48DeleteFile", kNone, T::DelFile, "file", "P49Path"},
    {11, "P48CreateFolder", kNone, T::MkDir, "folder", "P49Path"},
    {12, "P27Hang", kNone, T::Hang},
    {12, "P27Dial", kNone, T::Dial, kNone, kNone, kNone, kNone, T::Count_, MakeDial},
    {13, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeScreenMode},
    {14, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakePrinter},
    {15, "P42Play", kNone, T::CdPlay},
    {15, "P42Stop", kNone, T::CdStop},
    {15, "P42Pause", kNone, T::CdPause},
    {15, "P42Prev", kNone, T::CdPrev},
    {15, "P42Next", kNone, T::CdNext},
    {15, "P42Eject", kNone, T::CdEject},
    {15, "P42Close", kNone, T::CdClose},
    {15, "P42GoTo", kNone, T::CdGoto, kNone, kNone, kNone, kNone, T::Count_, MakeCdTrack},
    {16, "P24Immed", kNone, T::AviI, "file", "P24Path"},
    {16, "P24Exit", kNone, T::AviE, "file", "P24Path"},
    {16, "P24Wait", kNone, T::Avi, "file", "P24Path"},
    {17, "P43Play", "P46Wait", T::Wav1, "file", "P46FName"},
    {17, "P43Play", kNone, T::Wav2, "file", "P46FName"},
    {17, "P43Audio", "P44AudioOff", T::AudOff},
    {17, "P43Audio", "P44AudioOn", T::AudOn},
    {17, "P43Audio", "P44AudioUp", T::AudUp},
    {17, "P43Audio", "P44AudioDown", T::AudDown},
    {17, "P43Audio", "P44AudioMute", T::AudMute},
    {17, "P43Audio", "P44AudioLeft", T::AudLeft},
    {17, "P43Audio", "P44AudioRight", T::AudRight},
    {17, "P43Audio", "P44AudioCenter", T::AudCenter},
    {17, "P43Audio", "P44TrebleUp", T::TrebUp},
    {17, "P43Audio", "P44TrebleDown", T::TrebDown},
    {17, "P43Audio", "P44BassUp", T::BassUp},
    {17, "P43Audio", "P44BassDown", T::BassDown},
    {17, "P43MIDI", "P45MIDIOff", T::MidiOff},
    {17, "P43MIDI", "P45MIDIOn", T::MidiOn},
    {17, "P43MIDI", "P45MIDIUp", T::MidiUp},
    {17, "P43MIDI", "P45MIDIDown", T::MidiDown},
    {17, "P43MIDI", "P45MIDIMute", T::MidiMute},
    {17, "P43MIDI", "P45MIDILeft", T::MidiLeft},
    {17, "P43MIDI", "P45MIDIRight", T::MidiRight},
    {17, "P43MIDI", "P45MIDICenter", T::MidiCenter},
    {19, "P23Tiled", kNone, T::WallT, "file", "P23Bit"},
    {19, "P23Stretch", kNone, T::WallS, "file", "P23Bit"},
    {19, "P23Centered", kNone, T::WallC, "file", "P23Bit"},
    {19, "P23Positioned", kNone, T::WallP, kNone, kNone, kNone, kNone, T::Count_, MakeWallpaperAt},
    {20, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeSizeOrPlace},
    {21, "P38Max", kNone, T::WMax, kNone, kNone, kNone, kNone, T::Count_, MakeWindowCommand},
    {21, "P38Min", kNone, T::WMin, kNone, kNone, kNone, kNone, T::Count_, MakeWindowCommand},
    {21, "P38Restore", kNone, T::WRes, kNone, kNone, kNone, kNone, T::Count_, MakeWindowCommand},
    {21, "P38Close", kNone, T::WCls, kNone, kNone, kNone, kNone, T::Count_, MakeWindowCommand},
    {22, "P25Folder", kNone, T::Explore, "folder", "P25Path"},
    {22, "P25Special", kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeSpecialFolder},
    {23, "P47Cascade", kNone, T::CascDesk},
    {23, "P47Vertical", kNone, T::TilVDesk},
    {23, "P47Horizontal", kNone, T::TilHDesk},
    {23, "P47Minimize", kNone, T::MiniDesk},
    {23, "P47Restore", kNone, T::RestDesk},
    {23, "P47Suspend", kNone, T::Suspend},
    {23, "P47Undock", kNone, T::Undock},
    {24, "P41On", kNone, T::SsOn},
    {24, "P41Off", kNone, T::SsOff},
    {24, "P41Idle", kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeSaverTime},
    {26, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeFromOtherMacros},
    {27, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeFromOtherMacros},
    {29, kNone, kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeMail},
    {30, "P86OpenPanel", kNone, T::CpOpen},
    {30, "P86RunPanel", kNone, T::Count_, kNone, kNone, kNone, kNone, T::Count_, MakeControlPanel},
};

bool MakeRow(const ScriptRow& row, Builder& b) {
  if (row.Make) return row.Make(row, b);
  TokenFields f = foundation::BlankToken(row.Id);
  // Each field column is paired with its source column: the first names the token's field, the
  // second the control whose trimmed text fills it.
  if (!row.Field.empty()) f.SetText(row.Field, b.Trimmed(row.Source));
  if (!row.Field2.empty()) f.SetText(row.Field2, b.Trimmed(row.Source2));
  // The first source control gets the focus if the token is refused. The Then token is written
  // only after the first one succeeded.
  return b.Emit(f, row.Source) && (row.Then == T::Count_ || b.Emit(row.Then));
}

bool MakeScript(int kind, Builder& b) {
  // Reaching the end without a match is not a refusal: the function returns true and the script
  // stays empty.
  for (const ScriptRow& row : kScriptRows) {
    if (row.Kind != kind) continue;
    if ((row.Choice.empty() || b.A.Chosen(row.Choice)) && (row.Also.empty() || b.A.Chosen(row.Also)))
      return MakeRow(row, b);
  }
  return true;
}

// Where the script's length comes from: the memo of the kinds whose text the
// user types, the combined list of kind 26.
std::string_view TextControl(int kind) {
  // Kinds not listed give an empty name, so their length refusal carries a message but no control
  // to focus.
  switch (kind) {
    case 1: return "P14MyMemo";
    case 2: return "P12MyMemo";
    case 10: return "P26MyMemo";
    case 26: return "P64NewBox";
    case 29: return "P83Memo";
    default: return {};
  }
}

// ---- Record fields -------------------------------------------------------------

std::uint8_t Low8(std::int64_t n) { return static_cast<std::uint8_t>(n & 0xFF); }
// Keeps the low 16 bits and reads them as a signed number, so negative coordinates survive: -5 is
// masked to 65531 and comes back as -5.
std::int16_t Low16(std::int64_t n) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(n & 0xFFFF)); }

void WriteSchedule(const Builder& b, foundation::TMacroRec& m) {
  // The position in this list is cast straight to TScheduleKind, so the order must follow that
  // enumeration. The first chosen button wins, and with none chosen the record keeps the kind it
  // already had.
  static constexpr std::string_view kKinds[] = {"Startup", "Once", "Hourly", "Daily", "Weekly", "Monthly", "Other", "Idle"};
  for (std::size_t k = 0; k < std::size(kKinds); ++k)
    if (b.A.Chosen(kKinds[k])) {
      m.SchedKind = static_cast<foundation::TScheduleKind>(k);
      break;
    }
  static constexpr std::string_view kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  // The seven day flags are written for every schedule kind, Monday first, and unticked days are
  // cleared to 0.
  for (std::size_t d = 0; d < 7; ++d) m.SchedDays[d] = b.A.Chosen(kDays[d]) ? 1 : 0;
  // Shared by the kinds that run at a time of day. Row 1 of the last list sets the PM flag; row 0
  // or no selection leaves it at 0.
  auto time = [&](std::string_view hour, std::string_view minute, std::string_view pm) {
    m.SchedHour = Low8(b.Number(hour));
    m.SchedMinute = Low8(b.Number(minute));
    m.SchedPM = b.A.Index(pm) == 1 ? 1 : 0;
  };
  switch (m.SchedKind) {
    case foundation::skOnce:
      time("OnceTimeHour", "OnceTimeMin", "OnceTimePM");
      m.SchedYear = static_cast<std::uint16_t>(b.Number("OnceYear"));
      // List rows count from 0 and the record's months from 1, so the first row is stored as 1.
      // The weekday of the weekly schedule is shifted the same way.
      m.SchedMonth = Low8(b.A.Index("OnceMonth") + 1);
      m.SchedDay = Low8(b.Number("OnceDay"));
      break;
    case foundation::skHourly: m.SchedPastHour = Low8(b.Number("HourlyMinutes")); break;
    case foundation::skDaily: time("DailyHour", "DailyMin", "DailyPM"); break;
    case foundation::skWeekly:
      time("WeeklyHour", "WeeklyMin", "WeeklyPM");
      m.SchedWeekday = Low8(b.A.Index("WeeklyDayOfWeek") + 1);
      break;
    case foundation::skMonthly:
      time("MonthlyHour", "MonthlyMin", "MonthlyPM");
      m.SchedDay = Low8(b.Number("MonthlyDay"));
      break;
    case foundation::skEveryMinutes: m.SchedMinutes = static_cast<std::uint16_t>(b.Number("OtherMinutes")); break;
    case foundation::skAfterIdle: m.SchedMinutes = static_cast<std::uint16_t>(b.Number("IdleMinutes")); break;
    default: break;
  }
}

void WriteMouseClick(const Builder& b, foundation::TMacroRec& m) {
  if (b.A.Chosen("P85ScreenArea")) {
    m.AreaTop = Low16(b.Number("P85MTop"));
    m.AreaLeft = Low16(b.Number("P85MLeft"));
    m.AreaBottom = Low16(b.Number("P85MBottom"));
    m.AreaRight = Low16(b.Number("P85MRight"));
    // The corners may be given in any order. A left of 300 and a right of 100 are stored as 100
    // and 300, so the record keeps left no greater than right, and likewise top and bottom.
    if (m.AreaRight < m.AreaLeft) std::swap(m.AreaRight, m.AreaLeft);
    if (m.AreaBottom < m.AreaTop) std::swap(m.AreaBottom, m.AreaTop);
    m.MouseByPart = 0;
  } else if (b.A.Chosen("P85WindowPart")) {
    static constexpr std::string_view kParts[] = {"MaxButt",  "MinButt",   "SysButt",  "VertButt",
                                                  "HorzButt", "TitleButt", "MenuButt", "BordButt"};
    // This flag says how AreaTop is to be read: as a coordinate when it is 0, as a window part
    // number when it is 1.
    m.MouseByPart = 1;
    // The part number is the position in the list plus one, from 1 for MaxButt to 8 for BordButt.
    // Reordering the list would change the stored numbers.
    for (std::size_t p = 0; p < std::size(kParts); ++p)
      if (b.A.Chosen(kParts[p])) m.AreaTop = static_cast<std::int16_t>(p + 1);
  }
  // 3 is the fallback: it is stored whenever neither the left nor the middle button is chosen.
  m.MouseButton = b.A.Chosen("P85LeftButton") ? 1 : b.A.Chosen("P85MiddleButton") ? 2 : 3;
}

// The file name of a program path: what a program-scoped macro matches.
std::string FileNameOf(std::string_view path) {
  // Everything after the last '/' is the file name; a path without one is returned whole.
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Gives the shown text and the data of the selected row. Each half is checked against its own
// list, so a list filled without data still yields its text, with the data left empty. No
// selection gives two empty strings.
ProgramPair ChosenProgram(const WizAnswers& answers, std::string_view list) {
  const int i = answers.Index(list);
  const std::vector<std::string> items = answers.Items(list);
  const std::vector<std::string> data = answers.Data(list);
  if (i < 0) return {};
  const auto at = static_cast<std::size_t>(i);
  return {at < items.size() ? items[at] : std::string{}, at < data.size() ? data[at] : std::string{}};
}

WizBuild FinishUp(int kind, const WizAnswers& answers, const BuildContext& context) {
  WizBuild out;
  out.Macro = foundation::NewMacro();
  foundation::TMacroRec& m = out.Macro;
  Builder b{answers, context, {}, {}, {}};

  // Activation.
  if (answers.Chosen("P87Yes")) {
    // The chain takes the first choice that holds, so a floating menu overrides whatever is chosen
    // on page 2.
    m.Activation = foundation::acFloatingMenu;
  } else if (answers.Chosen("P2HotKey")) {
    const int code = answers.Index("P3KeyList");
    // The row number becomes the activation code itself by the cast below, so the key list must
    // follow the order of the codes, and this range check has to come before the cast.
    if (code < 0 || code > foundation::kLastHotKeyCode) {
      out.Message = "A hot key has not been selected. Please select one.";
      out.Focus = "P3KeyList";
      return out;
    }
    // The check is optional and may be absent. When it refuses the key, the result goes back
    // unbuilt and with no message or focus, unlike the refusals around it.
    if (context.ReservedKeyRefused && context.ReservedKeyRefused(code)) return out;
    m.Activation = static_cast<foundation::TActivationCode>(code);
  } else if (answers.Chosen("P2Snipword")) {
    m.Snipword = b.Trimmed("P3SnipwordName");
    m.Activation = foundation::acSnipword;
  } else if (answers.Chosen("P2Other")) {
    m.Activation = answers.Chosen("P84Title")        ? foundation::acWindowTitle
                   : answers.Chosen("P84MouseClick") ? foundation::acMouseClick
                                                     : foundation::acNone;
  } else if (answers.Chosen("P2Timed")) {
    m.Activation = foundation::acTimedMacro;
  }

  // The script, refused whole when it would not fit: a cut text would play
  // something other than what the user wrote.
  if (!MakeScript(kind, b)) {
    out.Message = std::move(b.Message);
    out.Focus = std::move(b.Focus);
    return out;
  }
  // The whole script is measured, tokens included, so the count in the message can be higher than
  // the number of characters the user typed.
  if (b.Script.size() > commands::kScriptLimit) {
    out.Message = "The macro would be " + std::to_string(b.Script.size()) +
                  " characters long, but a macro holds at most " + std::to_string(commands::kScriptLimit) +
                  " characters.  Please shorten the text.";
    out.Focus = std::string(TextControl(kind));
    return out;
  }
  m.Script = std::move(b.Script);

  m.Active = 1;
  m.Nickname = b.Trimmed("P10Nick");
  m.IconName = context.IconName;
  m.TopmostOnly = 1;
  // Must come before WriteSchedule, which sets only the fields of the chosen schedule kind and
  // leaves the others as they stand after this call.
  DefaultTimer(m, context.Now);
  // Starts out empty, as a global macro has no title. The scope branches and the window-title
  // activation below fill it where needed.
  m.Title = std::string_view{};
  m.SnipCase = static_cast<std::uint16_t>(context.CaseSensative & 0xFFFF);
  m.SnipKeep = context.NoRemove ? 2 : 1;

  // Scope: a kind that skipped page 7 keeps its first choice, global.
  if (answers.Chosen("P7SpecWin")) {
    m.Scope = foundation::scWindow;
    m.Title = b.Trimmed("P8Title");
  } else if (answers.Chosen("P7SpecProg")) {
    m.Scope = foundation::scProgram;
    // A typed path is kept in full, while a program picked from the list is reduced to its file
    // name.
    m.Title = answers.Chosen("P8ProgPath") ? b.Trimmed("P8Path") : FileNameOf(context.ScopeProgram.Path);
  } else {
    m.Scope = foundation::scGlobal;
  }
  if (answers.Chosen("P2Timed")) WriteSchedule(b, m);
  if (answers.Chosen("P2Other")) {
    // Runs after the scope branches, so for a macro started by a window title the text of page 37
    // replaces any title stored there.
    if (answers.Chosen("P84Title")) m.Title = b.Trimmed("P37Title");
    else if (answers.Chosen("P84MouseClick")) WriteMouseClick(b, m);
  }
  // Also receives the result, so the menu step can report back to the main window as well as fill
  // the record.
  if (kind == 25) WriteMenuFields(answers, m, out.Result);
  m.LastModified = context.Now;

  // Set only here, past all the refusals, so every early return above hands back a result not
  // marked as built.
  out.Built = true;
  out.Result.Saved = true;
  // Answering yes is not enough: without a selected menu the macro is not added to one, and
  // MenuName and MenuMacro keep their defaults.
  out.Result.AddToMenu = answers.Chosen("P9AddYes") && answers.Index("P9PopupList") >= 0;
  if (out.Result.AddToMenu) {
    out.Result.MenuName = b.SelectedText("P9PopupList");
    // Two menus may share a nickname: the row's macro number says which.
    const ProgramPair row = ChosenProgram(answers, "P9PopupList");
    // The row's data holds the macro number as text. An empty or non-numeric text converts to 0,
    // which WizResult defines as the first menu of that name.
    out.Result.MenuMacro = std::atoi(row.Path.c_str());
  }
  return out;
}

std::string WithScheme(std::string_view address, std::string_view scheme) {
  // Only the full "://" counts as a scheme mark. It must have at least one character before it,
  // made up of letters, digits, plus, minus or dot; otherwise the given scheme is put in front.
  const auto colon = address.find("://");
  // The order of the tests matters: the not-found value has to be ruled out before it is added to
  // begin().
  const bool hasScheme =
      colon != std::string::npos && colon > 0 && std::all_of(address.begin(), address.begin() + colon, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
      });
  return hasScheme ? std::string(address) : std::string(scheme) + std::string(address);
}

}  // namespace editor::wizard
