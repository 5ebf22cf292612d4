#pragma once
// Input on a real X server: XTest synthesis through the live keyboard map,
// characters outside the map typed by binding a free keycode for the moment,
// the input stream from XInput 2 raw events, grabs with XGrabKey and
// XGrabButton, lock keys through XKB, idle time from MIT-SCREEN-SAVER.
//
// Runs on the program's thread with its own connection to the display. A
// connection that breaks under it (HoldWatch shut it, the server dropped
// it) is followed by a new one at the next call that needs it, with the
// grabs, the remap and the stream as they were.
// Events are read by Dispatch: on the Qt event loop when an application
// exists (the connection is watched), and from every pump of the windows
// service, which should call Dispatch too. Listeners and grab messages run
// only there.
//
// How events are told apart: the X server marks everything that XTest
// synthesised with the XTest device as its source (Injected). Which of those
// this program sent (Mine) we know by the number of the request that made
// them: the server makes an XTest event while it carries out the request,
// and numbers each event it sends us with our last request carried out, so
// an event of ours carries the number of the request that sent it and one
// that another program injected between ours carries the number of a
// request whose own event came before it (see MatchMine).
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/InputService.h"
#include "platform/Types.h"

class QObject;
class QSocketNotifier;
class QTimer;
typedef struct _XDisplay Display;
struct _XkbDesc;

namespace platform::x11 {

class X11Keymap;
class SpareKeyList;
struct PressedRecord;
class ServerGrab;
class HoldWatch;
struct SavedLayout;

// Posts a message to one of our windows (the windows service's PostMessage):
// how a grab reports a press.
using MessagePoster = std::function<bool(Hwnd, std::uint32_t msg, WParam, LParam)>;
// The tick count of the clock service.
using TickSource = std::function<std::uint32_t()>;

class X11Input final : public InputService {
 public:
  // Opens its own connection to `display` (null: $DISPLAY). Null when there
  // is no display or it lacks XTest, XInput 2.2 or XKB.
  static std::unique_ptr<X11Input> Open(TickSource ticks, MessagePoster post, const char* display = nullptr);
  ~X11Input() override;
  X11Input(const X11Input&) = delete;
  X11Input& operator=(const X11Input&) = delete;

  // The windows service may come later than the input service.
  void SetPoster(MessagePoster post) { post_ = std::move(post); }
  // Reads what the server sent and runs the listeners and grab messages.
  void Dispatch();
  int ConnectionFd() const;

  void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
  void MouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data) override;
  bool TypeChar(std::uint8_t c) override;
  void TypeAhead(std::string_view text) override;
  bool SetCursorPos(int x, int y) override;
  Point GetCursorPos() override;

  std::int16_t VkKeyScan(char c) override;
  std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) override;
  std::string ToAscii(std::uint8_t vk, std::uint8_t scan, const KeyboardState& keys) override;

  std::int16_t GetKeyState(int vk) override;
  std::int16_t GetAsyncKeyState(int vk) override;
  KeyboardState GetKeyboardState() override;
  bool SetLockState(std::uint8_t vk, bool on) override;
  bool MouseButtonsSwapped() override;
  std::uint32_t LastInputTick() override;

  int AddInputListener(InputListener listener) override;
  void RemoveInputListener(int id) override;
  // Through RECORD, on a connection of its own: the device events as the
  // server carries them out, its repeats of held keys and every pointer
  // move among them, which the raw events of the devices do not tell.
  void FollowClosely(bool on) override;

  bool GrabKey(int id, std::uint8_t vk, std::uint32_t modifiers, Hwnd notify) override;
  bool UngrabKey(int id) override;
  bool GrabButton(int id, std::uint8_t button, std::uint32_t modifiers, Hwnd notify) override;
  bool UngrabButton(int id) override;
  std::vector<int> TakeLostGrabs() override;
  bool KeptByDesktop(std::uint8_t vk, std::uint32_t modifiers) override;

  bool SetKeyRemap(const KeyRemapTable& table) override;
  void ClearKeyRemap() override;

  // The server grabbed, so the keys of other programs' synthesis wait
  // where they are, and every keyboard grabbed, so its keys come to us; the
  // keys down are let go first. At the end what the keyboards typed goes
  // out as they typed it, then the server lets the rest through.
  int HoldUserKeys(std::uint32_t afterTick, std::uint8_t afterChar) override;
  void ReleaseUserKeys() override;
  // Grabs the enabled keyboards, XTest's or the others: their keys come to
  // us and reach no window. The ids grabbed.
  std::vector<int> GrabKeyboards(bool xtest);
  std::uint32_t HoldWaitMs() const override { return holdWaitMs_; }

 private:
  X11Input(Display* dpy, std::string display, TickSource ticks, MessagePoster post);
  // What a connection carries for us: the event selections, the XTest
  // devices, the server's clock, our spare-keycode list (with our bindings;
  // the keycodes a dead program of ours left bound freed), the remap (the one
  // of `oldOwner`, our connection before this one, made ours; one of a dead
  // program undone).
  void Attach(unsigned long oldOwner, unsigned long oldMark);
  // A new connection when the one we had broke, with our grabs taken again
  // (those another client took meanwhile are lost: TakeLostGrabs).
  void Live();
  void Reconnect();
  // Xlib's word that the connection broke (XSetIOErrorExitHandler).
  static void ServerLost(Display* dpy, void* input);
  void ConnectionBroke();
  void WatchConnection();

  // What we sent, waiting to come back through the stream.
  enum class Sent { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion };
  struct Expected {
    Sent What;
    unsigned Detail;       // keycode or button
    std::uint8_t Char;     // the character typed by TypeChar
    std::uint32_t Tick;
    bool User = false;     // a key of the user's passed on after a hold
    unsigned long Serial = 0;  // the request that sent it
  };
  struct Grab {
    bool Button = false;
    std::uint8_t Vk = 0;
    std::uint32_t Modifiers = 0;
    Hwnd Notify = kNoWindow;
    unsigned Detail = 0;  // keycode or button while grabbed
    unsigned Mods = 0;    // the real modifiers
  };
  // A character on a level of a spare keycode.
  struct Binding {
    unsigned char Code;   // keycode
    unsigned char Level;  // 0 ... SpareLevels() - 1
    unsigned long Sym;    // keysym
    std::uint32_t LastUse;
  };
  struct Slot {
    unsigned char Code = 0;  // none: no keycode free
    unsigned char Level = 0;
  };
  struct Listener {
    int Id;
    std::shared_ptr<InputListener> Fn;
  };

  X11Keymap& Keymap();
  void KeymapChanged();
  void FakeKey(unsigned char code, bool down, std::uint8_t ch = 0, bool user = false);
  void FakeButton(unsigned button, bool down);
  void SendHeldMarkerPress();
  // The X screen saver is on (shown) now.
  bool SaverShown();
  // At the end of a play: the modifiers the user holds down again.
  void KeepUsersModifiers();
  // Reads what the server sent into the stream, telling no listener.
  void ReadEvents();
  // The keys down as the user's events in the stream have them.
  std::bitset<256> userDown_;
  void Flush();
  Slot BindFree(unsigned long sym);
  // Spare keycodes carry a character on each level of a key type of ours,
  // chosen only by Lock, a modifier the layout leaves unused and Num Lock's
  // (levelMods_, those there are): no client reads those as a command (Num
  // Lock's only for the keypad, which carries none of these characters),
  // Shift held by the user changes no level, and the type takes Lock for
  // itself so no client upper-cases. TypeChar locks the level's modifiers
  // for the press alone.
  int SpareLevels() const { return 1 << levelMods_.size(); }
  unsigned SpareMask() const;
  unsigned LevelMods(int level) const;
  std::vector<unsigned> levelMods_{1u << 1};  // chosen with the first binding, kept while any lasts
  void ChooseLevelMods();
  // The levels in the order they are taken: first the one the locks in
  // effect choose (its characters are typed with no lock changed).
  std::vector<int> levelOrder_;
  // Until the client in front has read the keys sent so far (it answered a
  // ping), or the last of them, sent at `lastUse`, has had its time
  // (kBindingLifeMs); in a hold of the user's keys, the server is let go
  // for the wait and their keyboards stay held.
  void WaitTillKeysRead(std::uint32_t lastUse);
  // Whether the client of the window in front answered a ping within `ms`.
  bool FocusReadItsKeys(std::uint32_t ms);
  unsigned long pings_ = 0;
  std::uint32_t holdWaitMs_ = 0;  // see HoldWaitMs
  // Makes every client reload the whole keyboard map (see the definition).
  void ReloadClientsKeymaps(_XkbDesc* xkb);
  struct ReloadKeys {
    int Device = -1;
    unsigned Code = 0;
    int Left = 0;  // of its press and release, those not heard yet
  } reloadKeys_;
  int lastKeyboard_ = -1;  // the keyboard (not XTest's) whose key we heard last
  // Puts `sym` on `level` of `code`; a `fresh` key gets the type first, with
  // `sym` on every level.
  // Puts each binding's Sym (those at `batch`, indices into bindings_) on
  // its key and level in one change of the map. A key that carries none but
  // these gets the type first, its levels renumbered from the first, and its
  // levels left over carry the first level's character.
  bool Bind(const std::vector<std::size_t>& batch);
  // The index of our key type in `xkb`, added to the server's map when no
  // program of ours has yet; -1 when it cannot be.
  int SpareType(_XkbDesc*& xkb);
  bool OnlyFreeKeycodes(int first, int count);
  void RestoreBindings();
  // Gives the bindings back once they have lived their time, or sets the
  // timer for the moment they will have.
  void EndBindingsInTime();
  // The clients can read the presses of every binding only from now (a
  // hold of the user's keys ended): their time starts again.
  void BindingsReadFromNow();
  void WatchWithQt();
  void WatchKeeper();
  void ScheduleDispatch();

  // The locked real modifiers (one round trip), and whether a lock key is
  // on with them.
  unsigned LockedMods();
  // The locked modifiers as we know them without a round trip: from the
  // last state the server told (its events, read by ReadEvents, or an
  // answer) and our own changes since; unknown again after a key of ours
  // that may turn a lock. Only where a few milliseconds' difference does no
  // harm: a lock the user set whose news has not reached us yet is set back
  // (as with an answer, which is that old by the time we act on it).
  struct Locks {
    unsigned Mods = 0;
    unsigned long Serial = 0;  // the last request of ours the state follows
    bool Known = false;
  } locks_;
  void TakeLocks(unsigned mods, unsigned long serial);
  unsigned KnownLocks();
  // Locks `mods` of `mask` (the others of `mask` unlocked).
  void SetLocks(unsigned mask, unsigned mods);
  bool IsLocked(std::uint8_t vk, unsigned lockedMods);
  bool KeyDown(std::uint8_t vk, const char keys[32], unsigned buttons);
  Rect PrimaryOutput();

  // Grabs.
  std::vector<unsigned> LockCombos();
  unsigned RealModifiers(std::uint32_t modifiers);
  // Where the grab goes in the present keymap: its keycode or button and real modifiers.
  void Place(Grab& g);
  bool Take(Grab& g);
  void Release(const Grab& g);
  void Release(const Grab& g, const std::vector<unsigned>& locks);
  bool AddGrab(int id, Grab g);
  void PostGrab(bool button, unsigned detail, unsigned state, unsigned long time);
  void ReleaseChord(unsigned key, unsigned mods);
  // Lets go, in the stream, of the keys that went up while our grab held the
  // keyboard (see ReleaseChord).
  void LetGoKeysUpDuringGrab(std::uint32_t timeMs);
  // A key event of the stream for `code`, its key and flags filled in.
  InputEvent KeyEventOf(unsigned code, bool up, bool mine, std::uint8_t ch);
  bool KeyGrabbed(unsigned keycode) const;
  // Whether the event of our grab for the press of `keycode` at server time
  // `time` is in Xlib's queue; it stays there.
  bool GrabEventQueued(unsigned keycode, unsigned long time);
  // The grab that a press of `detail` with modifier `state` sets off.
  const Grab* GrabOf(bool button, unsigned detail, unsigned state, int* id = nullptr);

  // The stream.
  void HandleRaw(int type, const void* raw);
  void RefreshXTestDevices();
  // Whether the event that came numbered `serial` is one we sent; `user`
  // tells one we passed on for the user.
  bool MatchMine(Sent what, unsigned detail, unsigned long serial, std::uint8_t* ch, bool* user = nullptr);
  void ForgetExpired();
  void Deliver();

  Display* dpy_;
  const std::string display_;  // as given to Open
  bool broken_ = false;        // the connection ended under us
  bool lost_ = false;          // and no new one could be had
  unsigned long root_;
  TickSource ticks_;
  MessagePoster post_;
  int xiOpcode_ = 0;
  int xkbEventBase_ = 0;
  int rrEventBase_ = -1;
  bool hasScreenSaver_ = false;
  std::int64_t serverTimeOffset_ = 0;

  std::unique_ptr<X11Keymap> keymap_;
  std::vector<Binding> bindings_;
  std::unique_ptr<SpareKeyList> spares_;  // our bindings as listed for the other programs
  std::uint32_t lastBindingUse_ = 0;
  // The characters that TypeChar is to be asked for next (TypeAhead), the
  // next one at aheadPos_: bound with the one asked for when it needs a key.
  std::string ahead_;
  std::size_t aheadPos_ = 0;

  std::deque<Expected> expected_;
  std::set<int> xtestDevices_;
  std::deque<InputEvent> pending_;
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  bool scrollLock_ = false;
  int wheelRest_ = 0;
  bool haveOutput_ = false;
  Rect output_{};

  std::map<int, Grab> grabs_;
  // The hot-key press whose chord the stream already let go (keycode and
  // server time): the grab's own event for it need not do it again.
  unsigned releasedKey_ = 0;
  unsigned long releasedTime_ = 0;
  // The keys the stream has told the listeners are down, and the keyboard
  // as the server had it right after our grab ended (to be compared once
  // the press that set the grab off is in the stream).
  std::bitset<256> streamDown_;
  std::optional<std::array<char, 32>> keysAfterGrab_;
  std::vector<int> lostGrabs_;  // taken no more after a layout change, not yet told

  // Holding the user's keys back: the keyboards grabbed and what they
  // typed meanwhile, in order.
  struct HeldKey {
    unsigned Code;
    bool Up;
    std::uint32_t TimeMs = 0;
  };
  bool holding_ = false;
  // The marker key whose press waits to go with its release (KeybdEvent).
  unsigned char heldMarkerPress_ = 0;
  // A keystroke: the keys of one press of the program's (a character with
  // its Shift, a named key, a chord), from a press while none of its keys is
  // down to the release that lets the last of them go, and the locks a
  // character of a spare keycode takes for its press. It is kept here until
  // it is whole and then written and sent in one go, so that no point where
  // the program may stall (stopped, or waiting on anything) falls between a
  // key's press and its release: a key left down would repeat into the
  // window. A press the program holds on purpose (its play holds Shift down)
  // goes when the program next pumps its messages, or asks anything else of
  // the connection, whichever comes first.
  struct StrokeStep {
    unsigned char Code = 0;  // 0: the locks `Mask` set to `Mods`
    bool Down = false;
    std::uint8_t Char = 0;   // the character typed by TypeChar
    unsigned Mask = 0, Mods = 0;
  };
  std::vector<StrokeStep> stroke_;
  std::bitset<256> strokeDown_;
  bool strokeScheduled_ = false;
  bool sendingStroke_ = false;
  // Sends the keystroke begun, whole or not. A connection that broke under
  // its write took none of it to the server: it goes again, whole, on a new
  // one (the hold's watch shut the connection while the program stood still).
  void SendStroke();
  void WriteStroke();
  void AddToStroke(const StrokeStep& step);
  // The user's last keys as the stream had them, and of them those that
  // reached a window after the key a hold answers: typed again at its end.
  std::deque<HeldKey> recentUserKeys_;
  std::vector<HeldKey> typedBeforeHold_;
  // The characters the user typed after the key of `afterChar` at
  // `afterTick` that reached a window; those keys go into typedBeforeHold_.
  // -1, and none, when one cannot be taken back (Enter, a chord).
  int TypedAfter(std::uint32_t afterTick, std::uint8_t afterChar);
  std::unique_ptr<ServerGrab> serverHeld_;
  std::unique_ptr<HoldWatch> holdWatch_;
  std::vector<int> heldKeyboards_;
  std::vector<HeldKey> heldKeys_;
  // Keys the core keyboard has down from before a hold that did not let
  // them go: a keyboard's release of one, held meanwhile, goes on.
  std::bitset<256> coreDown_;
  // The modifiers to press again when the keys go on (Shift held through a
  // Snipword), those of them a keyboard held when the hold began, and those
  // we pressed again for a keyboard that still holds them.
  std::vector<unsigned> downAgain_;
  std::bitset<256> modifiersOnKeyboard_;
  std::bitset<256> keptDown_;
  // Whether the key sets a modifier for the keys typed with it (Shift,
  // Ctrl, Alt, AltGr …), a lock key not.
  bool IsHeldModifier(unsigned code);
  // A key event of a grabbed keyboard (an XI device event): kept for the
  // end of the hold.
  void TakeHeldKey(int type, const void* deviceEvent);
  // Takes the grabbed keyboards' events out of what Xlib has read.
  void CollectHeldKeys();
  void PassHeldKeysOn();

  bool remapped_ = false;  // this program installed the remap table

  // Following the stream closely (FollowClosely): a RECORD context of the
  // key and motion events the server carries out, read on a connection of
  // its own. Its events come into the stream by their time among the raw
  // events: the server sends one of them no later than a raw event it made
  // afterwards, so what was read of it before the raw events were read has
  // its place among them (recordedSafe_ of recorded_); the rest waits for
  // the next reading unless it is older than the newest raw event.
  friend struct RecordReader;
  void StartRecording();
  void StopRecording();
  void ReadRecorded();
  void Recorded(const unsigned char* event);
  void MergeRecorded(std::size_t safe);
  bool following_ = false;
  Display* recordDpy_ = nullptr;
  unsigned long recordContext_ = 0;
  QSocketNotifier* recordNotifier_ = nullptr;
  std::bitset<256> recordedDown_;  // keys whose press the record told, not yet their release
  std::deque<InputEvent> recorded_;
  // Puts back the keysyms a remap replaced, and drops their record.
  void Restore(const SavedLayout& saved);

  // The keys and buttons our synthesis holds down, for the process that
  // lets go of them should the program end without doing so (PressedKeys.h;
  // null without one). Keep marks a press before it goes and notes the
  // request of a release; KeptUp, once the server has carried that request
  // out, unmarks them.
  PressedRecord* pressed_ = nullptr;
  std::bitset<288> goingUp_;     // keys 0 … 255, then buttons
  std::bitset<288> upListed_;    // in goneUp_
  std::array<unsigned long, 288> upRequest_{};
  std::vector<unsigned> goneUp_;
  void Keep(unsigned index, bool down);
  void KeptUp();

  std::unique_ptr<QObject> qt_;  // the connection's watcher and timers
  QSocketNotifier* notifier_ = nullptr;  // the connection's watcher (a child of qt_)
  QTimer* bindingsTimer_ = nullptr;  // ends the bindings (a child of qt_)
  bool dispatchScheduled_ = false;
};

}  // namespace platform::x11
