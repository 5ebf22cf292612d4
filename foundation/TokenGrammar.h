#pragma once
// The script token language as one table: every token's name, its family,
// where its closing ">" stands when that place is fixed, and the layout of its
// fields. The player recognises and reads tokens from this table and the
// script editor writes them from it, so the table holds layouts only; what a
// token does belongs to the player.
//
// Positions count from the "<" as 0. A token is "<", its name in capitals
// (case counts), then ">" at once or ":" with fields and a final ">". The
// date and time tokens are "<", a format name and "{" (DateTimeFormats.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace foundation {

// One id per row of the table, in table order.
enum class TokenId : std::uint16_t {
  // named keys
  Tab, Enter, RightWin, LeftWin, App, Backspace, Esc, Space, LeftArrow, RightArrow, UpArrow, DownArrow,
  Home, End, Insert, Delete, PageDown, PageUp,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
  Attn, CrSel, ExSel, ErEof, Play, Zoom, Pa1, PrtScr, ScrLock, PauseKey, CapLock, NumLock,
  KeyP0, KeyP1, KeyP2, KeyP3, KeyP4, KeyP5, KeyP6, KeyP7, KeyP8, KeyP9,
  KeyPDecimal, KeyPDivide, KeyPMultiply, KeyPSubtract, KeyPAdd,
  // key down, key up, modifiers, Alt codes, lock states
  CtlD, CtlU, AltD, AltU, ShfD, ShfU, WinD, WinU, Shift, Ctrl, Alt, AltCode, AltCode4, Tog,
  // mouse
  LDn, LUp, LClk, LDClk, RDn, RUp, RClk, RDClk, MDn, MUp, MClk, MDClk, RightMouse, MiddleMouse,
  Wfw, Wbw, Mmp, Mms, Mmw, Mmc,
  // timing and sounds
  Delay, TDelay, Speed, SpKey, SpMse, Msd, WaitTime, Wav1, Wav2,
  // repeat loops and counters
  Repeat, Rep, Rep3, PromptRep, EndRep, I, II, III, IIII,
  // conditions
  IfVar, IfOth, IfMess, Else, EndIf,
  // clipboard
  ClipF, ClipB, ClipC, ClipP, BegClip, EndClip, ClipType, ClipTypeI, ClipSG, ClipST, ClipAT,
  // macros, macro file, text sources
  MacRun, MacDel, MacAct, MacDeact, Swap, DoHook, TFile, EText, EText2,
  // script control and error log
  MStop, TermE, LogErr, Rem, Dis, Test,
  // messages and prompts
  TBox, PauseAt, Pause, Menu, PassP,
  // variables
  TVar, IVar, DVar, TMVar, NMVar, DMVar,
  // windows and programs
  Activate, WShut, WHide, WShow, WMax, WMin, WCls, WRes, WSize, WSizePix, WSizePer,
  WPos, WPos2, WPos2Pix, WPos2Per, WPos2TL, WPos2TC, WPos2TR, WPos2LC, WPos2CC, WPos2RC, WPos2BL, WPos2BC,
  WPos2BR, Launch, LaunchDel, LaunchNo, LaunchYes, LaunchNo2, LaunchYes2, Http, Ftp,
  // waits
  WaitWin, WaitWlf, WaitProg, WaitTxtY, WaitTxtN, WaitPB, WaitKey, WaitLM, WaitMM, WaitRM,
  // network drives and dial-up
  Nwt, Nwc, Nwd, Dial, Hang,
  // system settings, desktop and shell
  Screen, KeyDel, KeySpd, SsTime, WbSize, WallT, WallC, WallS, WallP, CpOpen, CpRun, Beep, DefPrt, Explore,
  LogOff, Reboot, Shutdown, PowerOff, SsOn, SsOff, CascDesk, TilHDesk, TilVDesk, MiniDesk, RestDesk, Suspend,
  Undock, RunDT, RunFC, RunFF, RunRP, ExpCP, ExpDT, ExpDP, ExpFV, ExpFT, ExpMC, ExpNW, ExpPR, ExpPF, ExpRD,
  ExpRB, ExpSM, ExpSU, ExpUD, EmptyBin,
  // sound volume, CD and video
  AudOff, AudOn, AudUp, AudDown, AudMute, AudLeft, AudRight, AudCenter, TrebUp, TrebDown, BassUp, BassDown,
  MidiOff, MidiOn, MidiUp, MidiDown, MidiMute, MidiLeft, MidiRight, MidiCenter,
  CdPlay, CdStop, CdPause, CdNext, CdPrev, CdGoto, CdStep, CdBack, CdEject, CdClose, Avi, AviI, AviE,
  // files, file loops and logs
  ChDir, MkDir, DelFile, CopyFile, RenFile, AdfBeg, AdfEnd, BtfBeg, BtfEnd, LogFile,
  // e-mail
  Email,
  // date and time: "<" + a format name + "{", tried after every other name
  Date, Time,
  Count_
};
inline constexpr std::size_t kTokenCount = static_cast<std::size_t>(TokenId::Count_);

enum class TokenFamily : std::uint8_t {
  NamedKey, KeyEvent, Mouse, Timing, Repeat, Condition, Clipboard, MacroText, ScriptControl, Prompt,
  Variable, DateTime, Window, Wait, Network, System, Media, File, Email
};

// One piece of a layout: a field, or characters written between fields.
enum class ItemKind : std::uint8_t {
  Literal,     // written as they stand; the reader steps over their length whatever stands there
  OptLiteral,  // as Literal, but the reader steps over it only when it is there
  // The four number kinds stand together, Int first and RealOrVar last.
  Int,         // Width characters, zero-padded, a minus sign in the first place
  IntOrVar,    // as Int, or Width - 1 digits and "N": the number of an integer variable
  Real,        // Width characters with Decimals places after a point, zero-padded
  RealOrVar,   // as Real, or Width - 1 digits and "N" (the mouse moves)
  Chars,       // Width characters taken as they stand (flags, kinds, Alt-code digits)
  Text,        // free text up to Term; StopsAtClose: up to ">" as well, when that comes first
  Program,     // a launch program: up to ">", except the ">" of one "<PARAM>"
};

inline constexpr std::uint8_t kExpands = 1;       // "%T" references in it are expanded before use
inline constexpr std::uint8_t kStopsAtClose = 2;  // a Text with another Term still ends at ">"

inline constexpr char kSoh = '\x01';  // ends each text of the multi-text tokens
inline constexpr char kStx = '\x02';  // ends the disabled-line wrapper "<DIS:"

// A field name as a number, so that finding a field by name compares one
// number per field (FNV-1a over the name's characters).
constexpr std::uint64_t FieldKey(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

struct LayoutItem {
  ItemKind Kind = ItemKind::Literal;
  std::string_view Name;  // the field's name, by which callers reach it; for literals, the characters themselves
  std::uint8_t Width = 0;
  std::uint8_t Decimals = 0;
  char Term = '>';
  std::uint8_t Flags = 0;
  std::uint64_t Key = 0;  // FieldKey(Name) of a field

  constexpr bool IsField() const { return Kind != ItemKind::Literal && Kind != ItemKind::OptLiteral; }
  constexpr bool IsFixed() const {
    return Kind != ItemKind::Text && Kind != ItemKind::Program && Kind != ItemKind::OptLiteral;
  }
  constexpr bool Expands() const { return (Flags & kExpands) != 0; }
};

// How a row's fields are laid out: most rows by their item list; the e-mail
// token's parts depend on its codes, and the date and time tokens have a short
// and a long form.
enum class LayoutKind : std::uint8_t { Items, Email, Date, Time };

struct TokenDef {
  TokenId Id;
  std::string_view Name;  // with its ":" or ">"; empty for Date and Time
  TokenFamily Family;
  // Where ">" stands when the token's length is fixed by its fields; -1 for
  // tokens whose name ends in ">" and for tokens with free text.
  std::int16_t CloseAt;
  // The token is recognised only when ">" stands at CloseAt.
  bool CloseChecked;
  LayoutKind Kind;
  std::span<const LayoutItem> Items;  // the layout after the name
};

// Every row, indexed by TokenId.
std::span<const TokenDef> TokenTable();
const TokenDef& Token(TokenId id);

struct TokenMatch {
  const TokenDef* Def = nullptr;  // null: the "<" is plain text
  std::size_t Length = 0;         // characters from the "<" up to the end of the token
  std::uint8_t Format = 0;        // date (1 … 51) or time (1 … 26) format of a Date or Time token

  explicit operator bool() const { return Def != nullptr; }
  TokenId Id() const { return Def->Id; }
};

// The token that starts at text[pos] (which should be "<"), or an empty match
// when the text there is typed as plain characters: no name matches, or a
// token whose ">" must stand in place has it elsewhere. The date and time
// formats are tried after every name, dates first. A token recognised by its
// name covers its fields whatever stands in them; its length stops at the end
// of the text when the text ends inside it.
TokenMatch MatchToken(std::string_view text, std::size_t pos);

}  // namespace foundation
