/*
 * Runs three modal pickers that hand back a name, and builds the rows they show. Titles and
 * program names become entries that carry their own refusal, so what a macro can hold is tested
 * while the list is built and looked at when the user chooses. Each list row stores the index of
 * its entry as its object, which ties the list box to the vectors behind it. FormShow refills the
 * list and resets the result; the result members are read once the dialog has closed.
 */
#include "editor/commands/Pickers.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>
#include <algorithm>
#include <functional>

#include "base/Text1252.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "platform/Platform.h"

namespace editor::commands {

namespace {

constexpr std::string_view kOutsideCodePage =
    "This window title holds characters that macros cannot store.  Please choose another one.";

// The reason a name cannot go into a macro, "" when it can.
std::string RefusalOf(std::string_view text) {
  // The pieces are tried in this order and the first one found picks the message, so a name with
  // both ">" and \x01 is refused for the ">".
  for (const char* piece : {">", "\x01", "\x02"})
    if (text.find(piece) != std::string_view::npos) return CommandDialog::SplitMessage(piece);
  return {};
}

bool LessNoCase(const PickEntry& a, const PickEntry& b) {
  return base::UpperCase1252(a.Text) < base::UpperCase1252(b.Text);
}

// Sorts the caller's vector in place and gives each row its entry's index as object. The vector
// must then stay as it is while the list is shown: reordering it would make Chosen return another
// entry than the one on screen.
void Fill(forms::ListBox& list, std::vector<PickEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), LessNoCase);
  list.Clear();
  for (std::size_t i = 0; i < entries.size(); ++i) list.AddObject(entries[i].Text, static_cast<std::int64_t>(i));
  list.SetItemIndex(-1);
}

// The selected entry when it may be chosen; else the refusal is shown, the
// list focused, and nothing given.
const PickEntry* Chosen(forms::Form& form, forms::ListBox& list, const std::vector<PickEntry>& entries, int index) {
  if (index < 0 || index >= list.Count()) return nullptr;
  // A negative object turns into a huge unsigned number here, so the one test against the size
  // below covers both ends.
  const auto at = static_cast<std::size_t>(list.Objects(index));
  if (at >= entries.size()) return nullptr;
  const PickEntry& e = entries[at];
  if (e.Refusal.empty()) return &e;
  form.MessageBox(e.Refusal, "Error");
  list.SetFocus();
  return nullptr;
}

QString Shown(std::string_view text) { return QString::fromStdString(base::Cp1252ToUtf8(text)); }

}  // namespace

// Tries the exact conversion first. A title that fits Windows-1252 can still be refused for a
// character RefusalOf finds; one that does not fit is listed in its lossy form with a refusal,
// since that altered text is not the window's real title.
PickEntry TitleEntry(std::string_view utf8Title) {
  if (std::optional<std::string> exact = base::Utf8ToCp1252Exact(utf8Title)) {
    PickEntry e{*exact, {}};
    e.Refusal = RefusalOf(e.Text);
    return e;
  }
  return {base::Utf8ToCp1252(utf8Title), std::string(kOutsideCodePage)};
}

PickEntry NameEntry(std::string_view name) { return {std::string(name), RefusalOf(name)}; }

std::vector<PickEntry> RunningEntries(platform::Platform& platform, bool windows) {
  std::vector<PickEntry> out;
  if (windows) {
    platform::WindowService& desktop = platform.Windows();
    for (platform::Hwnd w : desktop.EnumWindows()) {
      if (!desktop.IsWindowVisible(w)) continue;
      const std::string title = desktop.GetWindowTextUtf8(w);
      // Trimming serves this test alone; the entry keeps the title with its leading and trailing
      // blanks.
      if (TrimBlanks(title).empty()) continue;
      out.push_back(TitleEntry(title));
    }
  } else {
    for (const platform::ProcessInfo& p : platform.Processes().ListProcesses()) {
      // A process we may not look into (or one of the kernel's) is left out.
      if (p.ExeName.empty() || p.Path.empty() || p.ExeName.front() == '?') continue;
      out.push_back(NameEntry(p.ExeName));
    }
  }
  std::stable_sort(out.begin(), out.end(), LessNoCase);
  return out;
}

// ------------------------------------------------------------------ TDoAllProgs

TDoAllProgs::TDoAllProgs(forms::Owner owner, ProgramCache& cache) : Form(owner), cache_(cache) {
  SetCaption("List of Installed Programs");
  SetClientSize(440, 330);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  ProgBox.SetOwnerDraw(18);
  ProgBox.OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect, bool selected) {
    ProgBoxDrawItem(canvas, index, rect, selected);
  };
  ProgBox.OnDblClick = [this] { OkButtonClick(); };
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

// Clears the result on each show, so a picker closed without OK does not report a program chosen
// earlier.
void TDoAllProgs::FormShow() {
  CenterOnScreen();
  LoadProgName();
  Accepted = false;
  ProgramName.clear();
}

// Name and program are sorted as one pair and split into entries_ and exes_ afterwards. Both
// vectors are filled in step, so the same index reaches the name in one and the program in the
// other.
void TDoAllProgs::LoadProgName() {
  entries_.clear();
  exes_.clear();
  // The entry's name is what the list shows and sorts by; its program is
  // what the picker gives back, so that is what must fit a macro.
  std::vector<std::pair<PickEntry, std::string>> rows;
  for (const InstalledProgram& p : cache_.Programs()) rows.push_back({{p.Name, RefusalOf(p.Program)}, p.Program});
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return LessNoCase(a.first, b.first); });
  ProgBox.Clear();
  for (auto& [entry, exe] : rows) {
    // The size before the push is the index this entry is about to get. The text must be handed
    // over before the entry is moved from.
    ProgBox.AddObject(entry.Text, static_cast<std::int64_t>(entries_.size()));
    entries_.push_back(std::move(entry));
    exes_.push_back(std::move(exe));
  }
  ProgBox.SetItemIndex(-1);
}

void TDoAllProgs::ProgBoxDrawItem(QPainter& canvas, int index, const QRect& rect, bool selected) {
  const auto at = static_cast<std::size_t>(ProgBox.Objects(index));
  if (at >= entries_.size()) return;
  const QPalette palette = ProgBox.Widget()->palette();
  if (selected) canvas.fillRect(rect, palette.highlight());
  canvas.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  // Three fifths go to the name, the proportion ExeHeading is placed by. In a row 420 wide, split
  // lies 252 from the left edge and the name gets 252 - 4 = 248.
  const int split = rect.left() + rect.width() * 3 / 5;
  canvas.drawText(QRect(rect.left() + 2, rect.top(), split - rect.left() - 4, rect.height()),
                  Qt::AlignVCenter | Qt::AlignLeft, Shown(entries_[at].Text));
  canvas.drawText(QRect(split + 2, rect.top(), rect.right() - split - 2, rect.height()),
                  Qt::AlignVCenter | Qt::AlignLeft, Shown(exes_[at]));
  // The pen also colours text, so it turns gray only after both texts are drawn.
  canvas.setPen(QColor(Qt::gray));
  canvas.drawLine(split, rect.top(), split, rect.bottom());
  canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

// Serves the button and a double-click alike. A missing selection or a refused entry leaves the
// picker open, with focus back on the list and Accepted still false.
void TDoAllProgs::OkButtonClick() {
  const int index = ProgBox.ItemIndex();
  if (index < 0) {
    MessageBox("No program selected.  Please select one.", "Error");
    ProgBox.SetFocus();
    return;
  }
  const auto at = static_cast<std::size_t>(ProgBox.Objects(index));
  if (at >= entries_.size()) return;
  if (!entries_[at].Refusal.empty()) {
    MessageBox(entries_[at].Refusal, "Error");
    ProgBox.SetFocus();
    return;
  }
  Accepted = true;
  ProgramName = exes_[at];
  SetModalResult(forms::mrOk);
}

// ------------------------------------------------------------------ TDoSpecWind

namespace {

// The installed-program picker over the main window's cache: its program, or
// nothing when it was cancelled.
std::optional<std::string> PickInstalled(forms::Form& owner, MainLink* link) {
  if (!link) return std::nullopt;
  TDoAllProgs picker(owner, link->InstalledPrograms());
  picker.ShowModal();
  if (!picker.Accepted) return std::nullopt;
  return picker.ProgramName;
}

// What both running-list pickers do: OK and Cancel (which empties the
// result), and at show the mode's caption and list label, the list's height
// (20 less for programs, which leave room for the installed-program button,
// offered only with a main window to ask), and what runs now.
void WireButtons(forms::Form& form, forms::Button& ok, forms::Button& cancel, std::function<void()> accept,
                 std::string& result) {
  ok.SetDefault(true);
  cancel.SetCancel(true);
  ok.OnClick = std::move(accept);
  // The handler keeps references to the form and the result, so both must outlive the button; the
  // two dialogs pass themselves and their own member.
  cancel.OnClick = [&form, &result] {
    result.clear();
    form.SetModalResult(forms::mrCancel);
  };
}

void ShowRunning(forms::Form& form, forms::Label& label, forms::ListBox& list, forms::Button& installed, bool windows,
                 bool linked, int windowsHeight, std::vector<PickEntry>& entries) {
  form.SetColors();
  form.SetCaption(windows ? "Set Title" : "Set Program");
  label.SetCaption(windows ? "List of Windows currently running" : "List of Programs currently running");
  // With windowsHeight 97 the list is 97 high for windows and 77 for programs; with 161 it is 161
  // or 141.
  const int height = windows ? windowsHeight : windowsHeight - 20;
  list.SetHeight(height);
  installed.SetVisible(!windows && linked);
  installed.SetEnabled(!windows && linked);
  installed.SetTop(list.Top() + height + 4);
  entries = RunningEntries(form.Ctx().Platform(), windows);
  Fill(list, entries);
}

}  // namespace

TDoSpecWind::TDoSpecWind(forms::Owner owner) : Form(owner) {
  SetClientSize(316, 306);
  // Typed text is held to 20 characters; ProgListDblClick cuts to the same length, so the two
  // numbers must change together.
  TheTitle.SetMaxLength(20);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); }, TitleText);
  ProgList.OnDblClick = [this] { ProgListDblClick(); };
  ListProgs.OnClick = [this] { ListProgsClick(); };
  // ListWindows is read at the click, not here: the opener sets it after construction.
  HelpButton.OnClick = [this] { ShowHelp(*this, ListWindows ? "Set Window Title" : "Set Program Name"); };
  Created();
}

void TDoSpecWind::FormShow() {
  const bool w = ListWindows;
  ShowRunning(*this, Label2, ProgList, ListProgs, w, Link != nullptr, 97, entries_);
  TopLabel.SetCaption(w ? "Window Title (may be partial title)" : "Program Name (may be partial name)");
  OnTop.SetCaption(w ? "&Run Macro If Window On Top" : "&Run Macro If Program On Top");
  Running.SetCaption(w ? "R&un Macro If Window Running" : "R&un Macro If Program Running");
  // The list's height again, equal to what ShowRunning computed from 97. For programs, with the
  // list at 120, below is 197: the label goes to 199 and the button to 217, overriding the place
  // ShowRunning gave it.
  const int below = ProgList.Top() + (w ? 97 : 77);
  DblLabel.SetTop(below + 2);
  ListProgs.SetTop(below + 20);
  (OnTopOnly == 1 ? OnTop : Running).SetChecked(true);
  // The opener's text must reach the edit before TitleText is emptied. From there on TitleText is
  // the result, so closing the dialog by another way than OK gives back nothing.
  TheTitle.SetText(TitleText);
  TheTitle.SetFocus();
  TitleText.clear();
  CenterOnScreen();
}

void TDoSpecWind::ProgListDblClick() {
  if (const PickEntry* e = Chosen(*this, ProgList, entries_, ProgList.ItemIndex())) TheTitle.SetText(e->Text.substr(0, 20));
}

void TDoSpecWind::ListProgsClick() {
  if (std::optional<std::string> program = PickInstalled(*this, Link)) TheTitle.SetText(*program);
}

// Takes the typed text first. With an empty edit it offers the highlighted row, and the question
// doubles as the message that nothing was typed.
void TDoSpecWind::OkButtonClick() {
  std::string title = TrimBlanks(TheTitle.Text());
  const std::string what = ListWindows ? "No window title has been entered.  " : "No program name has been entered.  ";
  if (title.empty()) {
    const int index = ProgList.ItemIndex();
    if (index < 0) {
      MessageBox(what + "Please correct.", "Error");
      TheTitle.SetFocus();
      return;
    }
    const std::string entry = ProgList.Item(index);
    if (MessageBox(what + "\"" + entry + "\" is currently highlighted.  Would you like to use it?", "Error",
                   forms::MessageButtons::YesNo) != forms::mrYes) {
      TheTitle.SetFocus();
      return;
    }
    const PickEntry* e = Chosen(*this, ProgList, entries_, index);
    if (!e) return;
    title = e->Text;  // the whole entry, even beyond what the edit takes
  } else if (!TextsKept(*this, {{&TheTitle, ListWindows ? Keeping::Title : Keeping::Path}})) {
    // A typed title or program is looked for at play as written.
    return;
  }
  TitleText = title;
  OnTopOnly = OnTop.Checked() ? 1 : 0;
  SetModalResult(forms::mrOk);
}

// ----------------------------------------------------------------- TDoSpecWind2

TDoSpecWind2::TDoSpecWind2(forms::Owner owner) : Form(owner) {
  SetClientSize(316, 262);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); }, ResultText);
  ListProgs.OnClick = [this] { ListProgsClick(); };
  Created();
}

void TDoSpecWind2::FormShow() {
  ShowRunning(*this, Label1, ProgList, ListProgs, ListWindows, Link != nullptr, 161, entries_);
  // Emptied at show, because PickRunning returns this text without looking at how the dialog was
  // closed.
  ResultText.clear();
  ProgList.SetFocus();
  CenterOnScreen();
}

// Ends this picker along with the inner one: a chosen program is returned at once without going
// through the list, and cancelling the inner picker cancels this one too.
void TDoSpecWind2::ListProgsClick() {
  const std::optional<std::string> program = PickInstalled(*this, Link);
  ResultText = program.value_or(std::string());
  SetModalResult(program ? forms::mrOk : forms::mrCancel);
}

void TDoSpecWind2::OkButtonClick() {
  const int index = ProgList.ItemIndex();
  // Tested here because Chosen stays silent when nothing is selected.
  if (index < 0) {
    MessageBox("No selection made.  Please correct or hit the cancel button.", "Error");
    ProgList.SetFocus();
    return;
  }
  const PickEntry* e = Chosen(*this, ProgList, entries_, index);
  if (!e) return;
  ResultText = e->Text;
  SetModalResult(forms::mrOk);
}

std::string PickRunning(forms::Form& owner, bool windows, MainLink* link) {
  TDoSpecWind2 picker(owner);
  // Both members must be set before ShowModal, as FormShow reads them to choose the list and to
  // decide whether the installed-program button appears.
  picker.ListWindows = windows;
  picker.Link = link;
  picker.ShowModal();
  return picker.ResultText;
}

}  // namespace editor::commands
