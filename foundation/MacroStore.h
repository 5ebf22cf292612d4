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
// again (it must be the only one with those bytes) and changes it there, or
// refuses and reports kMacroChangedText; it never changes another macro.
// Reads find a record the same way, so what a command reads is what it later
// writes. The program keeps its numbers until it reads the file again (the
// other program tells it to after a removal; a caller whose change was
// refused does so at once).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // are loaded; more, or a cut-off record at the end, is reported.
  void LoadMacroFile(std::string_view file, bool notify = false);
  // LoadMacroFile of the settings' current file.
  void ReloadMacroFile(bool notify = false);

  // Writes record n (1 … 500) in place, or appends it when n is -1 (callers
  // raise the table's macro count first; the new record takes that number).
  // Then updates the mirrors, pushes the macro to the hook library and tells
  // the other program (code 20). A file that cannot be opened or written is
  // reported; an append that fails leaves the file at its whole records. The
  // record's icon name is corrected as it is written.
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
  // program's changes have moved it; record n itself when that record cannot
  // be told apart (changed in place, or found twice). False (out unchanged)
  // when the file cannot be read or has no such record.
  bool GetMacroRec(int n, TMacroRec& out) const;
  // Brings the mirrors of macro n in step with its record in the file, as a
  // write does, without pushing to the hook library or telling anyone: the
  // program that wrote it did both. False when the record cannot be read.
  bool RereadMacroRec(int n);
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

  // The record of the file where the last write, activation or removal
  // found its macro: n itself, another when the other program had moved it
  // (the mirrors keep calling it n), 0 when it was not done.
  int WrittenAt() const { return writtenAt_; }
  // The last write, activation or removal was refused because its macro
  // could not be found in the changed file; the user has been told.
  bool Refused() const { return refused_; }

  // Makes sure the five system macros exist and carry their fixed names
  // (in memory; the file keeps what was stored). Missing ones are appended in
  // the order "5", "1", "2", "3", "4" with free hot keys, but never beyond
  // 500 macros.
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

 private:
  using TIconLookups = std::unordered_map<std::string, bool>;
  TMacroIcon ResolveIcon(base::ShortString<12>& iconName, TScopeCode scope, TIconLookups* seen) const;
  int MacroCount() const;
  void SetMacroCount(int count, bool notify);
  bool Telling(bool notify) const { return Tell && (role_ == TStoreRole::Tray || notify); }
  void Report(std::string_view message) const;
  // Writes the record meant by n (see Locate), or appends it; the number
  // written, 0 when it cannot be written (reported).
  int WriteRecord(int n, bool append, TMacroRec& rec);
  // The number at which a file whose records have the prints `file` holds
  // the record this program knows as n: n while that is plainly so, else the
  // one record anywhere with its bytes; 0 when there is none or more than
  // one. A record never read here is taken where it is named.
  int Locate(int n, const std::vector<std::uint64_t>& file) const;
  // Begins a write, activation or removal: nothing done, nothing refused yet.
  void Begin() {
    writtenAt_ = 0;
    refused_ = false;
  }
  // Ends one that reached record `at` of the file (0: not done); a refusal
  // is told. Returns `at`.
  int Finish(int at);
  void Remember(int n, const std::uint8_t* bytes);
  // Brings the mirrors and the hook library in step with record n.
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
  int writtenAt_ = 0;
  bool refused_ = false;
};

}  // namespace foundation
