// The tokens the player carries out itself: keys, modifiers, Alt codes and
// lock keys, the mouse, timing and sounds, script control, and the text box.
// Every other recognised token moves the play past its text and does
// nothing here; closers met by the walk are skipped the same way.
#include <optional>
#include <array>
#include <cmath>

#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "player/DeviceCommands.h"
#include "player/Player.h"

namespace player {
namespace {

using foundation::TokenId;
namespace vk = platform::vk;

// One row of kNamedKeys, pairing a token with the virtual key that MakeNamedKeyTable stores at
// that token's index.
struct NamedKey {
  TokenId Id;
  std::uint8_t Key;
};

// The order of the rows is free, since each is placed by its Id; of two rows with the same Id, the
// later would win. F1 to F24 and the keypad digits are left out because MakeNamedKeyTable fills
// them by counting.
constexpr NamedKey kNamedKeys[] = {
    {TokenId::Tab, vk::TAB},          {TokenId::Enter, vk::RETURN},      {TokenId::RightWin, vk::RWIN},
    {TokenId::LeftWin, vk::LWIN},     {TokenId::App, vk::APPS},          {TokenId::Backspace, vk::BACK},
    {TokenId::Esc, vk::ESCAPE},       {TokenId::Space, vk::SPACE},       {TokenId::LeftArrow, vk::LEFT},
    {TokenId::RightArrow, vk::RIGHT}, {TokenId::UpArrow, vk::UP},        {TokenId::DownArrow, vk::DOWN},
    {TokenId::Home, vk::HOME},        {TokenId::End, vk::END},           {TokenId::Insert, vk::INSERT},
    {TokenId::Delete, vk::DELETE_},   {TokenId::PageDown, vk::NEXT},     {TokenId::PageUp, vk::PRIOR},
    {TokenId::Attn, 246},             {TokenId::CrSel, 247},             {TokenId::ExSel, 248},
    {TokenId::ErEof, 249},            {TokenId::Play, 250},              {TokenId::Zoom, 251},
    {TokenId::Pa1, 253},              {TokenId::PrtScr, vk::SNAPSHOT},   {TokenId::ScrLock, vk::SCROLL},
    {TokenId::PauseKey, vk::PAUSE},   {TokenId::CapLock, vk::CAPITAL},   {TokenId::NumLock, vk::NUMLOCK},
    {TokenId::KeyPDecimal, vk::DECIMAL}, {TokenId::KeyPDivide, vk::DIVIDE}, {TokenId::KeyPMultiply, vk::MULTIPLY},
    {TokenId::KeyPSubtract, vk::SUBTRACT}, {TokenId::KeyPAdd, vk::ADD},
};

// The virtual key of every named-key token, by token id (0: none).
constexpr std::array<std::uint8_t, foundation::kTokenCount> MakeNamedKeyTable() {
  // Starts as all zeros, so a token that none of the three loops reaches keeps 0.
  std::array<std::uint8_t, foundation::kTokenCount> keys{};
  for (const NamedKey& k : kNamedKeys) keys[static_cast<std::size_t>(k.Id)] = k.Key;
  // Relies on the 24 function keys being consecutive both in TokenId and in the virtual keys: f =
  // 4 stores vk::F1 + 4, which is F5, at the index of TokenId::F1 + 4. A token inserted between
  // them would shift the keys after it. The keypad digits below depend on the same order.
  for (int f = 0; f < 24; ++f)
    keys[static_cast<std::size_t>(TokenId::F1) + f] = static_cast<std::uint8_t>(vk::F1 + f);
  for (int d = 0; d < 10; ++d)
    keys[static_cast<std::size_t>(TokenId::KeyP0) + d] = static_cast<std::uint8_t>(vk::NUMPAD0 + d);
  return keys;
}
// Built at compile time, so an id outside kTokenCount stops the build instead of writing past the
// array.
constexpr auto kNamedKeyOf = MakeNamedKeyTable();

constexpr std::uint32_t kLeftDown = platform::MOUSEEVENTF_LEFTDOWN, kLeftUp = platform::MOUSEEVENTF_LEFTUP,
                        kRightDown = platform::MOUSEEVENTF_RIGHTDOWN, kRightUp = platform::MOUSEEVENTF_RIGHTUP,
                        kMiddleDown = platform::MOUSEEVENTF_MIDDLEDOWN, kMiddleUp = platform::MOUSEEVENTF_MIDDLEUP;

}  // namespace

// Cuts the field to `cap` characters; passing npos keeps it whole. Only text that contains "%T"
// goes through ExpandTextVariables, which then gets the cap itself, so the limit is not applied to
// the unexpanded text first.
std::string TPlayer::ExpandedField(const foundation::FieldValue& f, std::size_t cap) const {
  return f.Text.find("%T") == std::string::npos ? f.Text.substr(0, cap) : ExpandTextVariables(f.Text, cap);
}

// Carries out the token matched at `pos` and returns the position where the play goes on. There
// are three kinds of answer: `end` for a token finished here, the position a delegated routine
// returns, and text.size() to leave the rest of this text unplayed. The family is looked at first,
// then the id, and last the family again for the device, network and e-mail commands. `level`
// carries the modifier state from one token to the next.
std::size_t TPlayer::RunToken(PlayLevel& level, std::string_view text, std::size_t pos,
                              const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  const TokenId id = match.Id();
  switch (match.Def->Family) {
    // A token of this family without an entry in the table would be pressed as key 0, so a new one
    // needs a row in kNamedKeys.
    case foundation::TokenFamily::NamedKey: PressNamedKey(level, kNamedKeyOf[static_cast<std::size_t>(id)]); return end;
    case foundation::TokenFamily::Clipboard: return RunClipboardToken(text, pos, match);
    case foundation::TokenFamily::MacroText: return RunMacroToken(text, pos, match);
    case foundation::TokenFamily::Wait: return RunWaitToken(text, pos, match);
    case foundation::TokenFamily::File: return RunFileToken(text, pos, match);
    case foundation::TokenFamily::Repeat:
    case foundation::TokenFamily::Condition:
    case foundation::TokenFamily::Variable:
    case foundation::TokenFamily::DateTime:
    case foundation::TokenFamily::Window:
      return RunCommand(level, text, pos, match);
    case foundation::TokenFamily::Prompt:
      // TBox is the one prompt token handled in this method, so it goes on to the switch by id
      // below.
      if (id != TokenId::TBox) return RunCommand(level, text, pos, match);
      break;
    default:
      break;
  }

  // The fields, read only for the tokens that use them.
  // Read once, on first use, and kept for the whole switch: no token's
  // fields live as a temporary inside one of its cases.
  std::optional<foundation::TokenFields> read;
  // The result stays in `read` until the method returns, so the cases may hold references to it or
  // to its fields.
  auto fields = [&]() -> const foundation::TokenFields& {
    if (!read) read = foundation::ReadToken(text, pos, match);
    return *read;
  };
  // A mouse-move field: a number, or an integer variable's value when the
  // field names one of the bank (any other number is used as it stands).
  auto moveValue = [&](const foundation::FieldValue& f) -> double {
    if (!f.IsVariable) return f.Number;
    const std::int64_t v = f.Int();
    // The range is tested before the value is used as an index, so 0, negative numbers and
    // kNumberVariables itself fall back to the number.
    return v >= 1 && v < kNumberVariables ? State.IntegerVariables[v] : f.Number;
  };

  switch (id) {
    // ---- single key events and modifiers ----
    case TokenId::CtlD: PostVKey(vk::CONTROL, false); break;
    case TokenId::CtlU: PostVKey(vk::CONTROL, true); break;
    case TokenId::AltD: PostVKey(vk::MENU, false); break;
    case TokenId::AltU: PostVKey(vk::MENU, true); break;
    case TokenId::ShfD: PostVKey(vk::SHIFT, false); break;
    case TokenId::ShfU: PostVKey(vk::SHIFT, true); break;
    case TokenId::WinD: PostVKey(vk::LWIN, false); break;
    case TokenId::WinU: PostVKey(vk::LWIN, true); break;
    case TokenId::Shift:
      PostVKey(vk::SHIFT, false);
      // The key stays down after this token; the flag records that for the tokens that follow at
      // this level.
      level.ShiftPressed = true;
      break;
    case TokenId::Ctrl:
      PostVKey(vk::CONTROL, false);
      level.CtrlPressed = true;
      break;
    case TokenId::Alt:
      // Unlike Shift and Ctrl, this token toggles: the second argument means key up, so the first
      // Alt presses with false and the next one releases with true. The flag must be flipped after
      // the event, which needs its old value.
      PostVKey(vk::MENU, level.AltPressed);
      level.AltPressed = !level.AltPressed;
      break;
    case TokenId::AltCode:
    case TokenId::AltCode4: TypeAltCode(level, fields().Text("digits"), id == TokenId::AltCode4); break;
    case TokenId::Tog: SetLockKey(fields().Int32("lock")); break;
    case TokenId::RightMouse:
    case TokenId::MiddleMouse: {
      const std::uint8_t button = id == TokenId::RightMouse ? vk::RBUTTON : vk::MBUTTON;
      PostVKey(button, false);
      PostVKey(button, true);
      // Comes after both button events, so that modifiers held by this level still apply to the
      // click.
      ReleaseModifiers(level);
      break;
    }

    // ---- mouse ----
    case TokenId::LDn: MouseAction({kLeftDown}); break;
    case TokenId::LUp: MouseAction({kLeftUp}); break;
    case TokenId::LClk: MouseAction({kLeftDown, kLeftUp}); break;
    case TokenId::LDClk: MouseAction({kLeftDown, kLeftUp, kLeftDown, kLeftUp}); break;
    case TokenId::RDn: MouseAction({kRightDown}); break;
    case TokenId::RUp: MouseAction({kRightUp}); break;
    case TokenId::RClk: MouseAction({kRightDown, kRightUp}); break;
    case TokenId::RDClk: MouseAction({kRightDown, kRightUp, kRightDown, kRightUp}); break;
    case TokenId::MDn: MouseAction({kMiddleDown}); break;
    case TokenId::MUp: MouseAction({kMiddleUp}); break;
    case TokenId::MClk: MouseAction({kMiddleDown, kMiddleUp}); break;
    case TokenId::MDClk: MouseAction({kMiddleDown, kMiddleUp, kMiddleDown, kMiddleUp}); break;
    case TokenId::Wfw:
    case TokenId::Wbw: {
      const std::int32_t notches = fields().Int32("notches");
      // The sign gives the direction: 3 notches with Wbw send -3 * kWheelDelta, and a negative
      // count turns either token around.
      MouseAction({platform::MOUSEEVENTF_WHEEL}, (id == TokenId::Wfw ? 1 : -1) * notches * platform::kWheelDelta);
      break;
    }
    case TokenId::Mmp:
    case TokenId::Mms:
    case TokenId::Mmw: {
      // Where the move starts from is read before the fields.
      platform::Point origin;
      if (id == TokenId::Mmp) {
        origin = platform_.Input().GetCursorPos();
      } else if (id == TokenId::Mmw) {
        const std::optional<platform::Point> corner = ForegroundCorner();
        // Without a corner to measure from, nothing is moved and the play goes on after the token.
        if (!corner) break;
        origin = *corner;
      }
      const foundation::TokenFields& f = fields();
      // With Mmp and the pointer at 100, 200, fields of 10 and -5 move it to 110, 195.
      MoveMouseTo(origin.X + moveValue(f.Field("x")), origin.Y + moveValue(f.Field("y")));
      break;
    }
    case TokenId::Mmc: MoveMouseToCaret(); break;

    // ---- timing and sounds ----
    case TokenId::Delay: PauseFor(fields().Number("seconds")); break;
    case TokenId::TDelay: TimedPauseFor(fields().Number("seconds")); break;
    case TokenId::Speed: {
      const foundation::TokenFields& f = fields();
      const foundation::FieldValue& factor = f.Field("factor");
      // A factor not marked Whole leaves the current speed as it was.
      if (factor.Whole) State.SpeedFactor = factor.Number;
      break;
    }
    case TokenId::SpKey:
    case TokenId::SpMse: {
      // The delay and its switch are set together: 50 stores 50 and turns the delay on, 0 turns it
      // off.
      const auto ms = static_cast<std::uint16_t>(fields().Int32("milliseconds"));
      (id == TokenId::SpKey ? State.KeystrokeDelay : State.MouseDelay) = ms;
      (id == TokenId::SpKey ? State.KeystrokeDelayOn : State.MouseDelayOn) = ms != 0;
      break;
    }
    case TokenId::Msd: KeyDelay(fields().Int32("milliseconds")); break;
    case TokenId::WaitTime: {
      // Up to 99999999 seconds: counted in 64 bits.
      const std::int64_t seconds = std::max<std::int64_t>(fields().Int("seconds"), 0);
      // The largest count gives 99999999000 ms, more than 32 bits can hold.
      WaitForTimer(seconds * 1000);
      break;
    }
    case TokenId::Wav1:
    case TokenId::Wav2: DoWave(ExpandedField(fields().Field("file"), 255), id == TokenId::Wav1); break;

    // ---- script control and the error log ----
    case TokenId::MStop:
    case TokenId::TermE:
      State.AbortFlag = true;
      if (id == TokenId::TermE) State.CloseAfterMacro = true;
      // Skips what is left of this text, beyond setting the flag.
      return text.size();
    case TokenId::LogErr:
      State.LogErrors = true;
      // Showing errors is only ever turned off here; without logOnly the setting stays as it is.
      if (fields().Flag("logOnly")) State.ShowErrors = false;
      LogError("Start of Macro \"" + State.MacroNickname.Str() + "\"");
      break;

    // ---- the text box ----
    case TokenId::TBox: {
      const foundation::TokenFields& f = fields();
      // The caption is limited to 255 characters, while the text is passed at any length.
      MyMessage(ExpandedField(f.Field("caption"), 255), ExpandedField(f.Field("text"), std::string::npos));
      break;
    }

    default:
      switch (match.Def->Family) {
        case foundation::TokenFamily::System:
        case foundation::TokenFamily::Media:
        case foundation::TokenFamily::Network:
        case foundation::TokenFamily::Email: {
          // The computer's settings and devices, the network and e-mail.
          std::optional<CommandResult> r = RunSystemCommand(commandHost_, Devices, text, pos);
          // Each routine answers nothing when the text is not one of its commands, so the next is
          // tried only then and no command runs twice.
          if (!r) r = RunNetworkCommand(commandHost_, Devices, text, pos);
          if (!r) r = RunEmailCommand(commandHost_, Devices, text, pos);
          // The routine's own position is used, not `end`, since a command may reach beyond the
          // matched token. EndText drops the rest of the text, as when the user cancels a prompt
          // of an "<EMAIL:" command.
          if (r) return r->End == CommandEnd::EndText ? text.size() : r->Next;
          break;
        }
        default:
          // Remarks, disabled lines and "<TEST>" do nothing; so, for now, do
          // the commands carried out elsewhere, and the closers of blocks.
          break;
      }
      break;
  }
  // Reached by the cases that break, including tokens that did nothing.
  return end;
}

}  // namespace player
