#pragma once
// The keys and mouse buttons that a program's synthesis holds down, kept
// in memory it shares with a process of its own, the keeper, which lets go
// of them should the program end without doing so itself. The X server
// keeps a key pressed through XTest down after the client that pressed it
// is gone: a program killed between a key's press and its release would
// leave the key repeating into the focused window, or Shift down until the
// user presses it.
//
// The keeper is a copy of the program made before its first thread (it
// uses Xlib once the program has ended) that waits, in a session of its
// own, for the end of a pipe only the program holds. That end comes however
// the program ends, SIGKILL and a crash among them; the keeper then presses
// nothing and lets go only of what the record names. A keeper ended with
// the program (SIGKILL sent to both) lets go of nothing. A keeper that ends
// while the program runs is followed by another (ReviveEndedKeeper), which
// runs the program's file afresh.
#include <atomic>
#include <cstdint>

namespace platform::x11 {

struct PressedRecord {
  // Non-zero for each keycode and button (1 … 31) our synthesis holds down
  // as far as the server has been told.
  std::atomic<std::uint8_t> Keys[256];
  std::atomic<std::uint8_t> Buttons[32];
};

// Starts the keeper; first thing in main(), before any thread exists. One
// per process; without it (never started, or the system refused) nothing
// is kept.
void StartPressedKeysKeeper();
// Asks the keeper to let go now of what the record names, the program
// living on (a hold it hangs in was ended under it). Any thread may call it.
void LetGoOfPressedNow();
// The program's end of the socket to the keeper (-1 without one): it reads
// as ended when the keeper ends.
int PressedKeysKeeperSocket();
// When the keeper has ended (killed), reaps it, starts another with the
// same record and returns true: the socket is then another.
bool ReviveEndedKeeper();
// The shared record, null without a keeper.
PressedRecord* PressedKeysRecord();

}  // namespace platform::x11
