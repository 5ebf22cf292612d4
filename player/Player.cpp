#include "player/Player.h"

#include <fstream>

#include "base/DateTime.h"
#include "base/Number.h"
#include "base/OsPath.h"
#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "foundation/TaskIcon.h"
#include "foundation/TokenFields.h"
#include "foundation/ScriptWalk.h"
#include "foundation/TokenGrammar.h"
#include "player/FileOps.h"

namespace player {
namespace {

// Digits read up to the first character that is not one; none reads as 0.
// Numbers beyond any variable saturate.
std::int64_t LeadingDigits(std::string_view text) {
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n < 100000000 ? n * 10 + (c - '0') : n;
  }
  return n;
}

}  // namespace

TPlayer::TPlayer(forms::Context& forms, foundation::TProgramContext& program)
    : forms_(forms), program_(program), platform_(forms.Platform()) {}

TPlayer::~TPlayer() = default;

void TPlayer::SetTrayIcon(foundation::TTaskIcon* icon, std::string loaded, std::string running) {
  trayIcon_ = icon;
  loadedPicture_ = std::move(loaded);
  runningPicture_ = std::move(running);
}

// ---- top-level play ---------------------------------------------------------

bool TPlayer::PlayMacro(const foundation::TMacroRec& macro, std::int32_t macroNumber) {
  if (State.MacroRunning) return false;
  State.AbortFlag = false;
  abortShown_ = false;
  State.CurrentRecord = macro;
  State.CurrentMacro = macroNumber;
  State.MacroNickname = macro.Nickname.View();
  StartOfPlay();
  // The play's own copy: commands may replace the record while it plays.
  const std::string script = macro.Script;
  DoMacro(script, 1, 1, 1, true, false, 0);
  EndOfPlay();
  return true;
}

void TPlayer::StartOfPlay() {
  State.LogErrors = false;
  State.ShowErrors = true;
  State.PauseWindowOpen = false;
  State.MouseDelayOn = false;
  State.KeystrokeDelayOn = false;
  State.SpeedFactor = 1.0;
  ReadLockStates();
  // Typed text must not come out inverted: Caps Lock goes off for the play
  // and comes back on at its end (see DoMacro).
  State.CapsWasOn = State.CapsLockOn;
  if (State.CapsWasOn) PressLockKey(platform::vk::CAPITAL);
  const platform::Size screen = platform_.Windows().ScreenSize();
  forms_.SetScreenSize(screen.Width, screen.Height);
  State.AbortFlag = false;
  State.MacroRunning = true;
  // No window of the player is over a play that starts, and no click of an
  // earlier play is still to be answered.
  windowsOverPlay_ = 0;
  typedInto_ = platform::kNoWindow;
  clickedAt_.reset();
  if (keysHeld_)
    runningIconDue_ = true;
  else
    ShowRunningIcon();
}

void TPlayer::ShowRunningIcon() {
  if (!trayIcon_) return;
  trayIcon_->SetIcon(runningPicture_);
  trayIcon_->SetToolTip(kRunningTip);
  trayIcon_->SetActive(true);
}

void TPlayer::EndOfPlay() {
  runningIconDue_ = false;
  LetUserKeysGo();
  if (State.LogErrors) LogError("Finished Macro " + State.MacroNickname.Str());
  State.MacroRunning = false;
  if (trayIcon_) {
    trayIcon_->SetIcon(loadedPicture_);
    trayIcon_->SetToolTip(kIdleTip);
    if (!program_.Settings.UseTray) trayIcon_->SetActive(false);
  }
  if (State.CloseAfterMacro && OnCloseAfterMacro) OnCloseAfterMacro();
  if (OnPlayOver) OnPlayOver();
}

int TPlayer::HoldUserKeys(std::uint32_t afterTick, std::uint8_t afterChar) {
  if (keysHeld_ || State.MacroRunning) return -1;
  const int typedSince = platform_.Input().HoldUserKeys(afterTick, afterChar);
  keysHeld_ = typedSince >= 0;
  heldSince_ = platform_.Clock().TickCount();
  return typedSince;
}

void TPlayer::LetUserKeysGo() {
  if (!keysHeld_) return;
  keysHeld_ = false;
  platform_.Input().ReleaseUserKeys();
  if (runningIconDue_) {
    runningIconDue_ = false;
    ShowRunningIcon();
  }
}

// ---- the walk ---------------------------------------------------------------

void TPlayer::DoMacro(std::string_view text, std::int32_t passCount, std::int32_t counterStart,
                      std::int32_t counterStep, bool topLevel, bool storeIteration, std::int32_t counterVariable) {
  // Caps Lock, turned off for a top-level play, is turned on again exactly
  // once however the play ends: after its last pass, after "<MSTOP>" in an
  // earlier pass, or after an abort.
  struct CapsRestore {
    TPlayer* Player;
    ~CapsRestore() {
      if (Player && Player->State.CapsWasOn) Player->PressLockKey(platform::vk::CAPITAL);
    }
  } capsRestore{topLevel ? this : nullptr};

  // A text variable that refers to itself (or a chain of plays that comes
  // back to its start) would nest without end: the play is aborted instead.
  struct Nesting {
    int& Depth;
    ~Nesting() { --Depth; }
  } nesting{++depth_};
  if (depth_ > kMaxNesting) State.AbortFlag = true;

  if (State.AbortFlag) return;
  for (std::int32_t pass = 1; pass <= passCount; ++pass) {
    if (State.AbortFlag) return;
    if (storeIteration && counterVariable >= 0 && counterVariable < kNumberVariables)
      State.IntegerVariables[counterVariable] = pass;
    PlayLevel level;
    level.Counter = static_cast<std::int32_t>(static_cast<std::int64_t>(pass - 1) * counterStep + counterStart);
    std::size_t pos = 0;
    platform_.Input().TypeAhead(text);
    while (pos < text.size()) {
      // Only typed text goes out while the user's keys are held back: the
      // first step of another kind (an abort's message among them) lets
      // them go first, and so does a long text (the time the desktop waited
      // for the window to read its keys is not the text's).
      if (keysHeld_ && (State.AbortFlag || text[pos] == '<' || text[pos] == '%' ||
                        platform_.Clock().TickCount() - heldSince_ - platform_.Input().HoldWaitMs() > kHoldLimitMs))
        LetUserKeysGo();
      if (State.AbortFlag) {
        // Each level that sees the abort ends here, but the user hears of it
        // once per play, not once per level.
        if (!abortShown_) {
          abortShown_ = true;
          DoAMessage(kAbortCaption, kAbortText);
        }
        return;
      }
      pos = Step(level, text, pos);
      if (!keysHeld_) platform_.Windows().ProcessMessages();
    }
  }
}

std::size_t TPlayer::Step(PlayLevel& level, std::string_view text, std::size_t pos) {
  const char c = text[pos];
  if (c == '%') return PlayReference(level, text, pos);
  if (c == '<') {
    if (const foundation::TokenMatch match = foundation::MatchToken(text, pos))
      return RunToken(level, text, pos, match);
    TypeChar(level, '<');
    return pos + 1;
  }
  TypeChar(level, static_cast<unsigned char>(c));
  // A line break types one Enter.
  if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

std::size_t TPlayer::PlayReference(PlayLevel& level, std::string_view text, std::size_t pos) {
  const char kind = pos + 1 < text.size() ? text[pos + 1] : '\0';
  if (kind != 'T' && kind != 'N' && kind != 'D') {
    TypeChar(level, '%');
    return pos + 1;
  }
  const std::size_t start = pos + 2;
  const std::size_t next = pos + foundation::ReferenceLength(text, pos);
  const std::size_t end = text[next - 1] == '%' && next - 1 >= start ? next - 1 : next;
  const std::int64_t n = LeadingDigits(text.substr(start, end - start));
  // Numbers outside the banks (and number 0) play nothing.
  if (kind == 'T') {
    if (n >= 1 && n < kTextVariables) {
      // A copy: the text played may change the variable it came from.
      const std::string value = State.TextVariables[n];
      DoMacro(value);
    }
  } else if (n >= 1 && n < kNumberVariables) {
    const std::string value = kind == 'N' ? std::to_string(State.IntegerVariables[n])
                                          : base::FormatFixed(State.DecimalVariables[n], 0, 4);
    DoMacro(value);
  }
  return next;
}

// ---- variables in parameters ------------------------------------------------

std::string TPlayer::ExpandTextVariables(std::string_view text, std::size_t cap) const {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find("%T", from);
    std::size_t digits = 0;
    if (at != std::string_view::npos) {
      if (at + 3 < text.size() && text[at + 3] == '%') digits = 1;
      else if (at + 4 < text.size() && text[at + 4] == '%') digits = 2;
    }
    int n = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      const char d = text[at + 2 + i];
      if (d < '0' || d > '9') {
        n = 0;
        break;
      }
      n = n * 10 + (d - '0');
    }
    // No further reference, or one that is not one or two digits from 1 to
    // 99 followed by "%": the rest stays as it is.
    if (at == std::string_view::npos || n < 1 || n >= kTextVariables) {
      out.append(text.substr(from));
      break;
    }
    out.append(text.substr(from, at - from));
    out.append(State.TextVariables[n]);
    from = at + 3 + digits;
    if (cap != std::string::npos && out.size() > 255) out.resize(255);
  }
  if (out.size() > cap) out.resize(cap);
  return out;
}

std::string TPlayer::ProcessAnsiStringVar(std::string_view text) const {
  return ExpandTextVariables(text, std::string::npos);
}

// ---- errors -----------------------------------------------------------------

void TPlayer::LogError(std::string_view text) {
  const std::string path = program_.Settings.ErrorLogPath.Str();
  if (path.empty()) return;
  const double now = platform_.Clock().Now();
  // Appends, creating the file when there is none; a line that can be
  // written nowhere is lost.
  AppendLogLine(path, base::ShortDateText(now) + ' ' + base::LongTimeText(now) + ' ' + std::string(text));
}

void TPlayer::ReportError(std::string_view caption, std::string_view text) {
  if (State.LogErrors) LogError(text);
  if (State.ShowErrors) DoAMessage(caption, text);
}

void TPlayer::ReportErrorInTurn(std::string_view caption, std::string_view text) {
  if (State.LogErrors) LogError(text);
  if (State.ShowErrors) DoAMessageInTurn(caption, text);
}

}  // namespace player
