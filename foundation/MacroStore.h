#pragma once
// The macro file store: reads, writes, appends, deletes and activates the
// records of the current macro file while keeping three mirrors in step with
// it: the per-macro summaries of the settings record, the per-macro entries of
// the activation table (pushed to the hook library) and the other program,
// which is told by WM_USER+11 codes and re-reads the record from the file.
//
// Both programs use this one store; its role says which program it serves:
// the editor tells the tray program only when a caller asks for it, the tray
// program always tells the editor, and the two name the system macros a
// little differently.
//
// Every call opens the file and closes it again; writes hold an exclusive OS
// lock on the file and reads a shared one, so the two programs never see half
// of each other's changes. A record reaches the file before any message
// announces it.
//
// A macro's number is where it stood when this program last read the file:
// the other program may have removed an earlier macro since, and then every
// later one stands one lower. So the store remembers what each record held
// when this program last read or wrote it, and every change of a record
// (write, activation, removal) checks under the lock that the record is
// still the one meant. When the file changed, the store finds that record
// again (it must have been the only one with those bytes in what this
// program read, and be the only one in the file now) and changes it there,
// or refuses and says why (changed, removed, or no longer told apart from
// its copy); it never changes another macro. Reads find a record the same
// way, and fail where a change would be refused, so what a command reads is
// what it later writes. A change that found the file other than this
// program's numbers say reads the whole file, as a load does, once it is
// made: from then on the numbers, the mirrors and the hook library's table
// are the file's (ReadAgain()). So does the other program when it hears of
// the change and finds the file other than its own numbers say. Otherwise
// the program keeps its numbers until it reads the file again (the other
// program tells it to after a removal; a caller whose change was refused
// does so at once).
//
// Whether the file changed is told without reading it: every write of our
// programs raises a count kept with the file (an extended attribute) under
// the lock, and the store remembers that count with the file's identity,
// size and times as it last read or wrote the file. Only when one of them
// moved does a change read the whole file to find its record.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/MacroRec.h"

namespace hook {
class TGlobData;
class THookLibrary;
}  // namespace hook
namespace platform {
class ClockService;
}

namespace foundation {

class TProgramContext;
class TMacroFile;

// What tells the macro file's states apart: its identity, size and times,
// and the count of writes our programs keep with it (0: none kept).
struct TMacroFileStamp {
  std::uint64_t Device = 0, Inode = 0;
  std::int64_t Size = -1;
  std::int64_t ModifiedSec = 0, ModifiedNsec = 0, ChangedSec = 0, ChangedNsec = 0;
  std::uint64_t Writes = 0;
  friend bool operator==(const TMacroFileStamp&, const TMacroFileStamp&) = default;
};

enum class TStoreRole { Editor, Tray };

// WM_USER+11 codes the store sends to the other program.
inline constexpr std::uint32_t kCodeReadGroup = 6;   // pull one group of the table (argument: the group)
inline constexpr std::uint32_t kCodeReadItem = 8;    // pull one macro's entries (argument: the macro)
inline constexpr std::uint32_t kCodeReadRecord = 20;  // re-read one record from the file

inline constexpr std::string_view kSavingFailedText = "Saving of keystrokes failed.";
inline constexpr std::string_view kNewFileFailedText = "New file could not be created.";
inline constexpr std::string_view kTooManyMacrosText =
    "The macro file holds more than 500 macros.  Only the first 500 have been loaded.";
inline constexpr std::string_view kPartialRecordText =
    "The macro file ends with an incomplete macro.  It has been ignored.";
// Followed by the file name, then kUnreadableTail.
inline constexpr std::string_view kUnreadableText = "The macro file ";
inline constexpr std::string_view kUnreadableTail = " could not be read.  It has been left as it is.";
inline constexpr std::string_view kMacroChangedText =
    "The macro file has been changed by another program, and the macro could not be found in it any more.  "
    "Nothing has been changed.";
// The extended attribute of the macro file that holds the count of writes
// (8 bytes, little-endian), raised under the file's lock before each write.
inline constexpr const char* kMacroFileWritesAttribute = "user.keyloom.writes";
// Why a change of a macro was refused; the texts name the macro where the
// quotes are empty.
enum class TRefusal { None, Changed, Removed, Alike, Damaged };
inline constexpr std::string_view kMacroChangedByOtherText =
    "The macro \"\" has been changed by another program since it was read here.";
inline constexpr std::string_view kMacroRemovedByOtherText = "The macro \"\" has been removed by another program.";
inline constexpr std::string_view kMacroAlikeText =
    "The macro file has been changed by another program, and the macro \"\" can no longer be told apart from an "
    "identical copy of it.";
// A change refused because the file ends with a piece of a record: a file
// that is not a whole number of records is not one of ours, or another
// program is still writing it, and is never written.
inline constexpr std::string_view kDamagedFileText =
    "The macro file ends with an incomplete macro, so nothing has been saved in it.  Every byte of the file has been "
    "left as it is.";
// What the store adds when it tells a refusal itself.
inline constexpr std::string_view kNothingChangedText = "  Nothing has been changed.";
// Followed by the system macro's name.
inline constexpr std::string_view kNoRoomForSystemMacroText =
    "The macro file holds 500 macros, so there is no room for the system macro ";

// Default hot keys of the system macros "1" … "5".
inline constexpr std::array<int, 5> kSystemMacroHotKeys = {262, 263, 264, 265, 261};
// The order in which missing system macros are added: "5" first.
inline constexpr std::array<int, 5> kSystemMacroAddOrder = {5, 1, 2, 3, 4};
// The fixed names of system macros "1" … "5" in each program.
const std::array<std::string_view, 5>& SystemMacroNames(TStoreRole role);

// The picture a macro shows: one of the program's two default pictures, or an
// icon file of the data folder's "Icons" folder.
struct TMacroIcon {
  enum TKind { DefaultMacro, DefaultMenu, File };
  TKind Kind = DefaultMacro;
  std::string Path;  // the icon file, for File
  friend bool operator==(const TMacroIcon&, const TMacroIcon&) = default;
};

// True for a name that stays inside the folder it is looked up in.
bool IsPlainFileName(std::string_view name);

class TMacroStore {
 public:
  TMacroStore(TProgramContext& ctx, hook::TGlobData& glob, hook::THookLibrary& klx, platform::ClockService& clock,
              TStoreRole role);
  TMacroStore(const TMacroStore&) = delete;
  TMacroStore& operator=(const TMacroStore&) = delete;

  // Posts WM_USER+11 with a code and its argument to the other program: the
  // editor wires it to the tray program's window, the tray program to the
  // editor search (dropping the message when no editor runs).
  std::function<void(std::uint32_t code, std::int32_t arg)> Tell;

  // Reads the whole file into the mirrors, then makes sure the system macros
  // exist. A file that does not exist is created; one that exists but cannot
  // be read is reported and left alone (no macros then). At most 500 records
  // are loaded; more, or a cut-off record at the end, is reported. A file
  // that ends with a cut-off record is only read: no system macro is added
  // to it, and every change of it is refused (Refusal() Damaged) until it
  // is a whole number of records again.
  void LoadMacroFile(std::string_view file, bool notify = false);
  // LoadMacroFile of the settings' current file.
  void ReloadMacroFile(bool notify = false);

  // Writes record n (1 … 500) in place, or appends it when n is -1 (callers
  // raise the table's macro count first; the new record takes that number).
  // Then updates the mirrors, pushes the macro to the hook library and tells
  // the other program (code 20 with the record's place in the file). When
  // the file was not as this program's numbers say, the whole file is read
  // after the write (ReadAgain(); the macro is then WrittenAt()). A file
  // that cannot be opened or written is
  // reported; an append that fails leaves the file at its whole records. The
  // record's icon name is corrected as it is written. A record written in
  // place keeps the Active byte the file holds now: the other program may
  // have switched the macro on or off while a window had it open, and
  // switching is SetMacroActive's alone.
  bool PutMacroRec(int n, TMacroRec rec, bool notify = false);
  // Appends `recs` after the last macro as PutMacroRec(-1) does for each in
  // turn with the count raised before it (the same bytes, mirrors and
  // pushes, and for each record codes 6 and 20 told), but with one write of
  // the file, the table pushed and the codes told after it. Only as many as
  // there is room for below 500 macros are taken. A write that fails part of
  // the way keeps the records that reached the file whole, cuts off the piece
  // of the next, is reported and counts only those. Returns how many records
  // were appended.
  int AppendMacroRecs(std::vector<TMacroRec> recs, bool notify = false);
  // Reads macro n: the record this program knows as n, wherever the other
  // program's changes have moved it, found as a change finds it. False (out
  // unchanged) when the file cannot be read, or when a change of the macro
  // would be refused: the other program changed or removed it, or it can no
  // longer be told apart from its copy (Refused(), RefusalText(),
  // RefusedAt() say which; a record that holds the very bytes this program
  // knows is read, whichever copy it is). Nothing is reported: a caller
  // that opens the macro for the user tells the refusal.
  bool GetMacroRec(int n, TMacroRec& out);
  // Brings the mirrors of record n (its place in the file, as the other
  // program names it after its write) in step with the file, without
  // pushing to the hook library or telling anyone: the program that wrote
  // it did both. When the rest of the file is not as this program's numbers
  // say, the whole file is read instead, as a load does, and pushed
  // (ReadAgain()): the caller then rebuilds what it built from the macros.
  // False when the record cannot be read.
  bool RereadMacroRec(int n);
  // Whether the file no longer holds the records this program's numbers
  // name, each switched as the table has it: told without reading it while
  // nobody else wrote it, else by reading it. False also when it cannot be
  // read (a read then fails by itself).
  bool FileMoved();
  // Removes record n from the file; the later records move down by one. The
  // caller reloads the file to bring the mirrors along. False when the file
  // cannot be changed or has no record n.
  bool DeleteMacroRec(int n);
  // Removes macro n as the editor's remove command does: the record goes, and
  // every menu's item list loses n and numbers the later macros one lower,
  // all in one replacement of the file, so that no menu ever points at the
  // wrong macro. `inMenu` tells whether a menu listed n. The caller reloads
  // the file. False (file untouched) when it cannot be read or replaced.
  bool RemoveMacroRec(int n, bool* inMenu = nullptr);
  // Rewrites only the Active byte of record n. False as for DeleteMacroRec.
  bool SetMacroActive(int n, bool active);

  // What this program knows macro n as, so that a caller that holds a
  // number across a reload of the file (a capture) can find it again.
  std::uint64_t PrintOfMacro(int n) const;
  // The macro this program knows by `print`: 0 when none or more than one.
  int MacroOfPrint(std::uint64_t print) const;
  // What this program knows each of its macros as (PrintOfMacro of 1 … count).
  std::vector<std::uint64_t> Prints() const {
    const std::span<const std::uint64_t> view = View();
    return {view.begin(), view.end()};
  }
  TMacroName NameOfMacro(int n) const;
  // A number held across a read of the file, for a caller that keeps a
  // macro chosen (the editor's list): macro n of the macros whose prints
  // were `was` (Prints() then), which had the name `name`, is now the macro
  // this program knows there as a change finds it in a moved file, or the
  // record the other program changed it into, as a refused change names it
  // (Changed, RefusedAt()). 0 when it is gone, or can no longer be told
  // apart from a copy of it.
  int FindAgain(int n, std::span<const std::uint64_t> was, const TMacroName& name) const;
  // The macros this program knows to hold the very bytes of `rec` (switched
  // on or off alike), in file order.
  std::vector<int> MacrosHolding(const TMacroRec& rec) const;

  // The record of the file where the last write, activation or removal
  // found its macro (the first of an append together): n itself, another
  // when the other program had moved it, 0 when it was not done. After a
  // write or activation that is the macro's number in this program too:
  // one that found the file moved read it again.
  int WrittenAt() const { return writtenAt_; }
  // The last write, activation, append or re-read found the file's records
  // other than this program's numbers said, and read the whole file: every
  // number this program held before may name another macro now.
  bool ReadAgain() const { return readAgain_; }
  // The last write, activation or removal was refused because its macro
  // could not be found for sure in the changed file; the user has been told
  // (unless a TCallerTells was alive). After a read: whether it was
  // refused so; nobody has been told.
  bool Refused() const { return refusal_ != TRefusal::None; }
  TRefusal Refusal() const { return refusal_; }
  // What happened to the macro of the last refusal, in a sentence that names it.
  std::string RefusalText() const;
  // Where the file held the macro of the last refusal, changed or in one of
  // its copies; 0 when it is gone. The same number names it once the file
  // is read again.
  int RefusedAt() const { return refusedAt_; }

  // While one lives, a refused change is not reported: the caller tells of
  // it together with what it does about it.
  class TCallerTells {
   public:
    explicit TCallerTells(TMacroStore& store) : store_(store), was_(std::exchange(store.callerTells_, true)) {}
    ~TCallerTells() { store_.callerTells_ = was_; }
    TCallerTells(const TCallerTells&) = delete;
    TCallerTells& operator=(const TCallerTells&) = delete;

   private:
    TMacroStore& store_;
    bool was_;
  };

  // Makes sure the five system macros exist and carry their fixed names
  // (in memory; the file keeps what was stored). Missing ones are appended in
  // the order "5", "1", "2", "3", "4" with free hot keys, but never beyond
  // 500 macros. A load of a file that is not written (one that ends with a
  // piece of a record) only names those it holds.
  void AddSystemMacros();
  // The first hot-key code, searching downward from `code` and wrapping from
  // -1 to 720, that no macro uses as its activation.
  int FindFreeHotKey(int code) const;

  // The picture of macro n (1 … 500).
  const TMacroIcon& Icon(int n) const;
  // The picture an icon name stands for; corrects the name to "MAIN" or
  // "MENU" when its file is missing or the name is not a plain file name.
  TMacroIcon ResolveIcon(base::ShortString<12>& iconName, TScopeCode scope) const;

  TStoreRole Role() const { return role_; }

  // The last load found the file ending with a piece of a record.
  bool PartialTail() const { return partialTail_; }
  // A file that ends with a piece of a record is said once by a program,
  // not at every reading or refused change that meets it again: true when
  // the file as the last load found it does so and this program has not yet
  // told of it as it is now (a refused change tells of it too); it counts as
  // told from then on. A load tells of it itself while TellsPartialTail is
  // set; a program that says it by a rule of its own clears that and asks
  // this after its loads.
  bool DamageToTell();
  bool TellsPartialTail = true;
  // While true, a load takes the file as another program is still writing
  // it: a cut-off record at its end is not reported, and no system macro is
  // added (either would come before that write ends, and an added record
  // would land where the write goes on). The caller does both once the
  // writes have settled.
  bool OthersWriting = false;

 private:
  using TIconLookups = std::unordered_map<std::string, bool>;
  TMacroIcon ResolveIcon(base::ShortString<12>& iconName, TScopeCode scope, TIconLookups* seen) const;
  int MacroCount() const;
  // The prints of the macros this program knows, 1 … count.
  std::span<const std::uint64_t> View() const;
  void SetMacroCount(int count, bool notify);
  bool Telling(bool notify) const { return Tell && (role_ == TStoreRole::Tray || notify); }
  void Report(std::string_view message) const;
  // Writes the record meant by n (see Locate), or appends it; the number
  // written, 0 when it cannot be written (reported) or was refused.
  int WriteRecord(int n, bool append, TMacroRec& rec);
  // The number at which a file whose records have the prints `file` holds
  // the record this program knows as n: n while the file is as this
  // program read it, else the one record anywhere with its bytes when it
  // was the only one with them in what this program read as well; 0 when
  // there is none or it cannot be told apart from its copies. A record never
  // read here is taken where it is named.
  int Locate(int n, std::span<const std::uint64_t> file) const;
  // The file's records have the prints this program read or wrote, as many
  // as it holds macros: the numbers name the same records in both.
  bool AsRead(std::span<const std::uint64_t> file) const;
  // The open file is as this program last read or wrote it (its stamp and
  // count of writes are those remembered), so its records are those of
  // `seen_`; told without reading it.
  bool Unwritten(const TMacroFile& f) const;
  // Remembers the open file's stamp after a read or write that left its
  // `records` records as those of `seen_`.
  void StampAsRead(const TMacroFile& f, int records);
  // Gives the system macros the file holds their fixed names in memory;
  // which of "1" … "5" it holds.
  std::array<bool, 5> NameSystemMacros();
  // A change refused because the file ends with a piece of a record.
  void RefusedAsDamaged();
  // Begins a write, activation or removal: nothing done, nothing refused yet.
  void Begin() {
    writtenAt_ = 0;
    refusal_ = TRefusal::None;
    refusedAt_ = 0;
    readAgain_ = false;
  }
  // Makes the first `records` records of `bytes` the view: the prints, the
  // icons, the mirrors and the hook library's table and count. `tell` as a
  // load tells (code 8 per macro, then the count); false tells nothing.
  void Adopt(const std::uint8_t* bytes, int records, bool tell, bool notify);
  // After a change made under the lock of `f` on a file that was not as
  // the view: the file as it is now becomes the view (ReadAgain()). False
  // when it cannot be read.
  bool AdoptFile(const TMacroFile& f);
  // Macro n cannot be found for sure in the file whose records (`bytes`)
  // have the prints `file`: says why.
  void Refuse(int n, std::span<const std::uint64_t> file, const std::uint8_t* bytes);
  // Ends one that reached record `at` of the file (0: not done); a refusal
  // is told. Returns `at`.
  int Finish(int at);
  void Remember(int n, const std::uint8_t* bytes);
  // Brings the mirrors and the hook library in step with record n. In the
  // tray program a Snipword case outside 1 to 3 mirrors as the global one.
  void Mirror(int n, const TMacroRec& rec, bool push = true);

  TProgramContext& ctx_;
  hook::TGlobData& glob_;
  hook::THookLibrary& klx_;
  platform::ClockService& clock_;
  TStoreRole role_;
  std::array<TMacroIcon, kMaxMacros> icons_{};
  // What each record held when this program last read or wrote it, without
  // its Active byte (a macro switched on or off is the same macro); 0 for a
  // record never read here.
  std::array<std::uint64_t, kMaxMacros> seen_{};
  // The file as this program last read or wrote it while its records were
  // those of `seen_` (how many: `stampRecords_`); none while they may differ.
  std::optional<TMacroFileStamp> stamp_;
  int stampRecords_ = 0;
  int writtenAt_ = 0;
  TRefusal refusal_ = TRefusal::None;
  int refusedAt_ = 0;
  bool readAgain_ = false;
  // The nickname of the macro of the last refusal, for its text.
  std::string refusedName_;
  bool callerTells_ = false;
  bool partialTail_ = false;
  // The damaged file as this program last told of it.
  std::optional<TMacroFileStamp> damageTold_;
};

}  // namespace foundation
