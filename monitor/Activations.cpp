// The activations that are no hot keys: typed Snipwords, window titles and
// programs coming to the front, mouse clicks in a screen area or on a window
// part, and the clock (schedules and idle time).
#include <algorithm>

#include "base/Text1252.h"

#include "foundation/MacroStore.h"
#include "foundation/Settings.h"
#include "hook/EventEngine.h"
#include "hook/HookLibrary.h"
#include "monitor/CommandText.h"
#include "monitor/MainWin.h"

namespace monitor {
namespace {

using namespace hook::gd;
namespace vk = platform::vk;

// The window part a hit-test code selects; 0 none.
int PartOfHitTest(int code) {
  namespace hit = platform::hit;
  switch (code) {
    case hit::MaxButton: return 1;
    case hit::MinButton: return 2;
    case hit::SysMenu: return 3;
    case hit::VScroll: return 4;
    case hit::HScroll: return 5;
    case hit::Caption: return 6;
    case hit::MenuBar: return 7;
    default: return code >= hit::Left && code <= hit::Border ? 8 : 0;  // any edge or corner of the border
  }
}

}  // namespace

int TMainWin::MacrosInTable() const { return std::clamp(glob_->Get(MacroCount), 0, hook::kMaxMacros); }

bool TMainWin::ActiveBy(int n, int activation) const {
  return glob_->Get(MacroActivation, n) == activation && glob_->Get(MacroEnabled, n) != 0;
}

// ---- Snipwords ------------------------------------------------------------------

void TMainWin::LoadSnipwords() {
  const foundation::TSettingsRec& s = program_.Settings;
  hook::TSnipwordOptions o;
  o.SolitaryUsage = s.SolitaryUsage;
  o.UsePunctuation = s.UsePunctuation;
  o.UseSuffix = s.UseSuffix;
  o.RetypeSuffix = s.RetypeSuffix;
  o.PrefixKeys = std::string(s.PrefixKeys.View());
  std::vector<hook::TSnipwordEntry> entries;
  const int count = MacrosInTable();
  for (int n = 1; n <= count; ++n) {
    if (!ActiveBy(n, foundation::acSnipword)) continue;
    const foundation::TMacroSummary& m = s.Macros[static_cast<std::size_t>(n - 1)];
    entries.push_back({n, std::string(m.Snipword.View()), m.SnipCase, m.SnipKeep, glob_->Get(MacroScope, n),
                       std::string(glob_->Get(MacroScopeText, n).View())});
  }
  Snipwords.SetOptions(o);
  Snipwords.SetEntries(std::move(entries));
}

void TMainWin::WMSnipwordChar(platform::WParam wp, platform::LParam lp) {
  if (glob_->Get(MacroCount) <= 0 || glob_->Get(SnipwordsExist) == 0) return;
  SnipwordKeyTime = static_cast<std::uint32_t>(lp) >> 8;
  SnipwordKeyChar = static_cast<std::uint8_t>(lp & 0xFF);
  Snipwords.Feed(static_cast<std::uint32_t>(wp), static_cast<std::uint8_t>(lp & 0xFF), [this] { return TestIt(); });
}

bool TMainWin::TestIt() {
  // What a playing macro types is no Snipword of the user's.
  if (player_.State.MacroRunning) return false;
  const std::vector<int> matches = Snipwords.Matches();
  if (matches.empty()) return false;
  if (PopupMenuShown) return Warn(kPopupShownText), false;
  if (glob_->Get(CaptureOn) != 0) return Warn(kCaptureRunningText), false;
  if (player_.State.PauseWindowOpen) return Warn(kPausedText), false;
  platform::WindowService& windows = platform_.Windows();
  const std::string title = UpperAscii(windows.TitleToCompare(windows.GetForegroundWindow()));
  const std::string program = UpperAscii(glob_->Get(TopProgram).View());
  int macro = hook::ChooseSnipwordMacro(Snipwords.Entries(), matches, title, program);
  if (macro == 0) return false;
  for (const int e : matches)
    if (Snipwords.Entries()[static_cast<std::size_t>(e)].Macro == macro) {
      // Copies: the list may be rebuilt while the macro plays.
      hook::TSnipwordEntry entry = Snipwords.Entries()[static_cast<std::size_t>(e)];
      const std::string typed(Snipwords.TypedWord(e));
      // The file moved since LoomRun read it: the word plays the macro that
      // holds it in the file now, or none.
      std::vector<std::string> words;
      for (const int m : matches) words.push_back(Snipwords.Entries()[static_cast<std::size_t>(m)].Word);
      if (ReadFileAgainIfMoved()) {
        std::vector<int> now;
        const std::vector<hook::TSnipwordEntry>& entries = Snipwords.Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
          if (std::find(words.begin(), words.end(), entries[i].Word) != words.end()) now.push_back(static_cast<int>(i));
        macro = hook::ChooseSnipwordMacro(entries, now, title, program);
        const auto it = std::find_if(now.begin(), now.end(),
                                     [&](int i) { return entries[static_cast<std::size_t>(i)].Macro == macro; });
        if (macro == 0 || it == now.end()) return false;
        entry = entries[static_cast<std::size_t>(*it)];
      }
      RunSnipwordMacro(entry, typed);
      return true;
    }
  return false;
}

void TMainWin::RunSnipwordMacro(const hook::TSnipwordEntry& entry, const std::string& typedWord) {
  const std::uint8_t terminator = Snipwords.Terminator();
  CurrentMacro = entry.Macro;
  if (!store_->GetMacroRec(entry.Macro, MacroBuffer)) return;
  SetMacroInUse(true);
  CapitaliseFirst = entry.Case == 1;
  const auto first = typedWord.empty() ? 0 : static_cast<unsigned char>(typedWord.front());
  FirstWasUpper = base::LowerChar1252(first) != first;
  AppendTerminator = program_.Settings.UseSuffix && program_.Settings.RetypeSuffix;
  SnipwordTerminator = static_cast<char>(terminator);
  LastActivatedWindow = platform_.Windows().GetForegroundWindow();
  // What the user types on is held back from here to the end of the text
  // the macro types, and comes after it: a quick typist's next keys would
  // otherwise land amid the erasing and the text. Those that reached the
  // window before the hold (the program came late to the Snipword's last
  // key) are erased with the Snipword and typed again after the text.
  // Everything that asks the desktop is done before; the keys go whatever
  // ends the play.
  struct LetGo {
    player::TPlayer& Player;
    ~LetGo() { Player.LetUserKeysGo(); }
  } letGo{player_};
  const int typedSince = player_.HoldUserKeys(SnipwordKeyTime, SnipwordKeyChar);
  if (typedSince == platform::InputService::kTypedPastErasing) {
    // The user typed on past a key that no Backspace takes back (Enter, Tab)
    // before we came to the Snipword: erasing would eat it, or keys on the
    // other side of it. The Snipword stays as typed.
    SetMacroInUse(false);
    Snipwords.Clear();
    return;
  }
  if (typedSince < 0) {
    // The user lets go of the keys first: of Shift, or the backspaces would
    // select, and of the Snipword's last key, which the desktop does not
    // press again for the macro while it is still held.
    platform::InputService& input = platform_.Input();
    const auto held = [&input] {
      const platform::KeyboardState keys = input.GetKeyboardState();
      for (int k = vk::BACK; k < static_cast<int>(keys.size()); ++k)
        if ((keys[static_cast<std::size_t>(k)] & 0x80) != 0) return true;
      return false;
    };
    for (int i = 0; i < 500 && held(); ++i) player_.PauseForNoSpeed(0.01);
  }
  const int erased = std::max(typedSince, 0) + (entry.Keep != 2 ? Snipwords.BackspaceCount(entry) : 0);
  for (int i = erased; i > 0; --i) {
    player_.PostVKey(vk::BACK, false);
    player_.PostVKey(vk::BACK, true);
  }
  IntoProgram();
  player_.LetUserKeysGo();
  PressMarkerKey();
  ClearTimer.SetEnabled(false);
  ClearTimer.SetEnabled(true);
  Snipwords.Clear();
}

// ---- window titles and programs ------------------------------------------------

void TMainWin::CheckForWindowMacros(std::string_view titleUpper) {
  if (!player_.State.MacroRunning) ReadFileAgainIfMoved();
  const int count = MacrosInTable();
  const std::string program = UpperAscii(glob_->Get(TopProgram).View());
  const auto play = [&](int n, const foundation::TMacroRec& rec) {
    CurrentMacro = n;
    player_.State.LastActivatedWindow = platform_.Windows().GetForegroundWindow();
    player_.PlayMacro(rec, n);
  };
  // Macros bound to the title and to the program in front come first; each one that fits plays.
  bool played = false;
  for (int n = 1; n <= count && !player_.State.MacroRunning; ++n) {
    if (!ActiveBy(n, foundation::acWindowTitle) || glob_->Get(MacroScope, n) != foundation::scProgram ||
        !ScopeHolds(titleUpper, glob_->Get(MacroScopeText, n).View()))
      continue;
    foundation::TMacroRec rec;
    if (!store_->GetMacroRec(n, rec) || !ScopeHolds(program, rec.ProgramName())) continue;
    play(n, rec);
    played = true;
  }
  if (played) return;
  for (int n = 1; n <= count && !player_.State.MacroRunning; ++n) {
    if (!ActiveBy(n, foundation::acWindowTitle) || glob_->Get(MacroScope, n) == foundation::scProgram ||
        !ScopeHolds(titleUpper, glob_->Get(MacroScopeText, n).View()))
      continue;
    foundation::TMacroRec rec;
    if (store_->GetMacroRec(n, rec)) play(n, rec);
  }
}

// ---- mouse clicks ----------------------------------------------------------------

void TMainWin::ClearMouse() { MouseList.clear(); }

void TMainWin::LoadUpMouse() {
  glob_->Set(MouseKindInUse, 0);
  glob_->Set(MouseKind3InUse, 0);
  glob_->Set(MouseKind2InUse, 0);
  MouseList.clear();
  const int count = MacrosInTable();
  for (int n = 1; n <= count; ++n) {
    // Switched-off macros mark their button too: switching one on needs no rebuild of the library's side.
    if (glob_->Get(MacroActivation, n) != foundation::acMouseClick) continue;
    foundation::TMacroRec rec;
    if (!store_->GetMacroRec(n, rec)) continue;
    switch (rec.MouseButton) {
      case 1: glob_->Set(MouseKindInUse, 1); break;
      case 3: glob_->Set(MouseKind3InUse, 1); break;
      case 2: glob_->Set(MouseKind2InUse, 1); break;
      default: break;
    }
    MouseList.push_back({rec.AreaTop, rec.AreaLeft, rec.AreaBottom, rec.AreaRight, rec.MouseButton, rec.MouseByPart,
                         static_cast<std::int16_t>(n)});
  }
  klx_->KlxUpMouseClk(*glob_);
}

void TMainWin::CheckForMouseMacros(int kind, int x, int y, int hitTest) {
  if (player_.State.MacroRunning) return;
  ReadFileAgainIfMoved();
  platform::WindowService& windows = platform_.Windows();
  const std::string title = UpperAscii(windows.TitleToCompare(windows.GetForegroundWindow()));
  const std::string program = UpperAscii(glob_->Get(TopProgram).View());
  const int count = MacrosInTable();
  const int part = PartOfHitTest(hitTest);
  int chosen = 0;
  // Pass 1: bound to the window or program in front ("topmost only"); pass 2:
  // bound to one that can be brought up; pass 3: global.
  for (int pass = 1; pass <= 3 && chosen == 0; ++pass) {
    for (const TMouseNode& node : MouseList) {
      const int n = node.Macro;
      if (n < 1 || n > count || glob_->Get(MacroEnabled, n) == 0 || node.Button != kind) continue;
      const bool hit = node.ByPart == 1 ? part != 0 && node.AreaTop == part
                                        : node.AreaLeft <= x && x <= node.AreaRight && node.AreaTop <= y &&
                                              y <= node.AreaBottom;
      if (!hit) continue;
      const std::int16_t scope = glob_->Get(MacroScope, n);
      const bool topmost = glob_->Get(MacroTopmostOnly, n) != 0;
      const std::string scopeText(glob_->Get(MacroScopeText, n).View());
      if (pass == 3) {
        if (scope != foundation::scGlobal) continue;
      } else {
        if (scope == foundation::scGlobal || topmost != (pass == 1)) continue;
        const bool fits = pass == 1 ? ScopeHolds(scope == foundation::scWindow ? title : program, scopeText)
                          : scope == foundation::scWindow ? ActivateWindowTitled(scopeText)
                                                          : ActivateProgram(scopeText);
        if (!fits) continue;
      }
      chosen = n;
      break;
    }
  }
  if (chosen == 0) return;
  foundation::TMacroRec rec;
  if (!store_->GetMacroRec(chosen, rec)) return;
  CurrentMacro = chosen;
  player_.State.LastActivatedWindow = windows.GetForegroundWindow();
  player_.PlayMacro(rec, chosen);
}

// ---- schedules and idle time ----------------------------------------------------

void TMainWin::CheckAndSetTime() {
  const platform::ClockService::ZonedTime now = platform_.Clock().NowWithOffset();
  const std::int64_t elapsed = platform_.Clock().ElapsedMs();
  // While the table was empty nothing was checked: the times that went by
  // meanwhile were never due, and checking starts over from now.
  if (LastCheck.Local == 0 || Schedules.empty())
    LastCheck = foundation::FirstCheck(now.Local, elapsed, now.UtcOffsetSeconds);
  std::vector<foundation::TScheduleEntry> before = std::move(Schedules);
  Schedules.clear();
  bool idle = false;
  const int count = MacrosInTable();
  for (int n = 1; n <= count && Schedules.size() < foundation::kMaxSchedules; ++n) {
    if (!ActiveBy(n, foundation::acTimedMacro)) continue;
    foundation::TMacroRec rec;
    if (!store_->GetMacroRec(n, rec) || rec.SchedKind == foundation::skAtStartUp) continue;
    if (rec.SchedKind == foundation::skAfterIdle) idle = true;
    Schedules.push_back(foundation::ScheduleEntryOf(n, rec, elapsed));
    Schedules.back().File = program_.Settings.CurrentFile.Str();
  }
  // Whatever made the rebuild, a schedule that did not change keeps its time.
  foundation::KeepScheduleTimes(Schedules, before);
  MyTimer.OnTimer = [this] { CheckOutTimerMacros(); };
  MyTimer.SetEnabled(!Schedules.empty());
  glob_->Set(IdleSeconds, 0);
  if (idle != IdleScheduled) {
    IdleScheduled = idle;
    glob_->Set(hook::gd::IdleSchedule, idle ? 1 : 0);
    klx_->KlxUpIdle(*glob_);
  }
}

void TMainWin::CheckOutTimerMacros() {
  if (IdleScheduled) {
    hook::GetGlobDataItem(*klx_, *glob_, hook::ggIdle);
    glob_->Set(IdleSeconds, glob_->Get(IdleSeconds) + program_.Settings.TimerSeconds);
    klx_->KlxUpIdle(*glob_);
  }
  // A macro played by a check pumps messages, and with them the next tick.
  if (CheckingTimers) return;
  CheckingTimers = true;
  const platform::ClockService::ZonedTime local = platform_.Clock().NowWithOffset();
  const foundation::TScheduleCheck now =
      foundation::NextCheck(LastCheck, local.Local, platform_.Clock().ElapsedMs(), local.UtcOffsetSeconds);
  // The table may be rebuilt by a play: go by macro numbers taken now.
  std::vector<int> due;
  for (foundation::TScheduleEntry& e : Schedules) {
    if (e.Kind == foundation::skAfterIdle) {
      if (!foundation::IdleDue(e, glob_->Get(IdleSeconds))) continue;
      glob_->Set(IdleFired, 1);
      klx_->KlxUpIdle(*glob_);
    } else if (!foundation::ScheduleDue(e, LastCheck, now)) {
      continue;
    }
    due.push_back(e.Macro);
  }
  // The file moved since LoomRun read it: each macro due is found again by
  // what it held (the schedules are rebuilt with their times kept), or none
  // plays.
  if (!due.empty()) {
    std::vector<std::uint64_t> prints;
    for (const int n : due) prints.push_back(store_->PrintOfMacro(n));
    if (ReadFileAgainIfMoved())
      for (std::size_t i = 0; i < due.size(); ++i) due[i] = store_->MacroOfPrint(prints[i]);
  }
  for (const int n : due)
    if (n != 0) PlayTimedMacro(n);
  LastCheck = now;
  CheckingTimers = false;
}

bool TMainWin::PlayTimedMacro(int n) {
  if (player_.State.MacroRunning) return true;
  foundation::TMacroRec rec;
  if (!store_->GetMacroRec(n, rec)) return true;
  if (rec.Scope == foundation::scWindow && !ActivateWindowTitled(rec.Title.View())) return false;
  if (rec.Scope == foundation::scProgram && !ActivateProgram(rec.Title.View())) return false;
  const foundation::TSettingsRec& s = program_.Settings;
  if (s.UseWaveFile) player_.DoWave(s.WaveFile.View(), s.WaveFileWait);
  CurrentMacro = n;
  player_.State.LastActivatedWindow = platform_.Windows().GetForegroundWindow();
  player_.PlayMacro(rec, n);
  return true;
}

}  // namespace monitor
