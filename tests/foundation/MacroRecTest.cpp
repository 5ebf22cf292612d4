/*
 * Checks that a macro survives the trip between its 5165 stored bytes and a TMacroRec, and that
 * damaged bytes are recognised and fields out of range are mended. Golden byte arrays are put
 * together by hand; Decode turns them into a record whose fields are compared, and Encode must
 * give the same bytes back. Some offsets serve two purposes: a menu's layout lies over the script,
 * and a window-title macro's program name runs on into the mouse bytes. The last tests vary one
 * golden script record, first as raw bytes for Damaged, then decoded for BringIntoRange.
 */
#include "foundation/MacroRec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "base/ByteCodec.h"

namespace foundation {
namespace {

using base::PutF64;
using base::PutI16;
using base::PutI32;
using base::PutU16;

// Golden records are built byte by byte at the offsets of the file layout.
void PutText(TMacroRecBytes& b, std::size_t off, std::string_view text) {
  // The length byte comes first and no NUL follows. The rest of the field's room is not touched,
  // so the caller must pass a zeroed record, and text that fits the field, for the result to equal
  // what Encode writes.
  b[off] = static_cast<std::uint8_t>(text.size());
  std::memcpy(b.data() + off + 1, text.data(), text.size());
}

// A mouse-click macro by screen area, every field set.
TMacroRecBytes ScriptGolden() {
  // Zeroing matters: it supplies the NUL after the script and the empty room behind each short
  // string, all of which Encode must reproduce.
  TMacroRecBytes b{};
  PutText(b, 0, "Paste Address");
  PutText(b, 51, "Notepad");
  PutText(b, 82, "addr");
  PutU16(b.data(), 93, 15000);
  PutU16(b.data(), 95, 2);
  b[97] = 1;
  // "Hello" is 5 characters and "<ENTER>" 7, so the length is 12; the text takes bytes 100 to 111
  // and its NUL stands at 112.
  PutU16(b.data(), 98, 12);
  std::memcpy(b.data() + 100, "Hello<ENTER>", 12);
  PutText(b, 5101, "MAIN");
  PutU16(b.data(), 5114, 3);
  const std::uint8_t days[7] = {1, 0, 1, 0, 1, 0, 0};
  std::memcpy(b.data() + 5116, days, 7);
  b[5123] = 9;
  b[5124] = 45;
  b[5125] = 12;
  b[5126] = 31;
  b[5127] = 15;
  PutU16(b.data(), 5128, 90);
  b[5130] = 7;
  PutU16(b.data(), 5131, 2024);
  b[5133] = 1;
  b[5134] = 1;
  PutF64(b.data(), 5135, 45000.5);
  PutI32(b.data(), 5143, -7);
  PutU16(b.data(), 5147, 2);
  PutI16(b.data(), 5149, 1);
  PutI16(b.data(), 5151, 10);
  // A negative left edge shows that the area is read as signed. Top 10 is below bottom 300 and
  // left -20 below right 400, so Encode has no edges to swap and the round trip stays exact.
  PutI16(b.data(), 5153, -20);
  PutI16(b.data(), 5155, 300);
  PutI16(b.data(), 5157, 400);
  b[5159] = 3;
  b[5160] = 0;
  // This byte has no zero value to hide behind: it must come back from Encode as it was, unlike
  // the three bytes after it.
  b[5161] = 0x5A;
  return b;
}

TEST(MacroRec, ScriptRecordRoundTripsWithEveryFieldAtItsOffset) {
  const TMacroRecBytes golden = ScriptGolden();
  const TMacroRec r = TMacroRec::Decode(golden.data());

  EXPECT_EQ(r.Nickname, "Paste Address");
  EXPECT_EQ(r.Title, "Notepad");
  EXPECT_EQ(r.Snipword, "addr");
  EXPECT_EQ(r.Activation, acMouseClick);
  EXPECT_EQ(r.Scope, scWindow);
  EXPECT_EQ(r.Active, 1);
  EXPECT_EQ(r.ScriptLength, 12);
  EXPECT_EQ(r.Script, "Hello<ENTER>");
  EXPECT_EQ(r.IconName, "MAIN");
  EXPECT_EQ(r.SchedKind, skDaily);
  EXPECT_EQ(r.SchedDays, (std::array<std::uint8_t, 7>{1, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(r.SchedHour, 9);
  EXPECT_EQ(r.SchedMinute, 45);
  EXPECT_EQ(r.SchedMonth, 12);
  EXPECT_EQ(r.SchedDay, 31);
  EXPECT_EQ(r.SchedPastHour, 15);
  EXPECT_EQ(r.SchedMinutes, 90);
  EXPECT_EQ(r.SchedWeekday, 7);
  EXPECT_EQ(r.SchedYear, 2024);
  EXPECT_EQ(r.SchedPM, 1);
  EXPECT_EQ(r.TopmostOnly, 1);
  EXPECT_EQ(r.LastModified, 45000.5);
  EXPECT_EQ(r.Category, -7);
  EXPECT_EQ(r.SnipCase, 2);
  EXPECT_EQ(r.SnipKeep, 1);
  EXPECT_EQ(r.AreaTop, 10);
  EXPECT_EQ(r.AreaLeft, -20);
  EXPECT_EQ(r.AreaBottom, 300);
  EXPECT_EQ(r.AreaRight, 400);
  EXPECT_EQ(r.MouseButton, 3);
  EXPECT_EQ(r.MouseByPart, 0);
  EXPECT_EQ(r.Reserved, 0x5A);

  // The round trip alone would not notice two fields swapped in both Decode and Encode; the
  // comparisons above pin each one to its offset.
  EXPECT_EQ(r.Encode(), golden);
}

TEST(MacroRec, MenuRecordKeepsItsLayoutInTheScriptArea) {
  TMacroRecBytes golden{};
  PutText(golden, 0, "Tools");
  PutText(golden, 82, "Y23 ");
  PutU16(golden.data(), 93, 17500);
  PutU16(golden.data(), 95, 9);
  golden[97] = 1;
  // The item count stands at 100 and item i at 102 + 2 * i, so offset 104 is MenuItems[1]. The
  // 1000 bytes up to 1101 give room for 500 items, which puts the vertical flag at 1102.
  PutU16(golden.data(), 100, 3);
  PutU16(golden.data(), 102, 7);
  PutU16(golden.data(), 104, 12);
  PutU16(golden.data(), 106, 500);
  golden[1102] = 1;
  PutU16(golden.data(), 1103, 20);
  PutText(golden, 5101, "MENU");

  const TMacroRec r = TMacroRec::Decode(golden.data());
  EXPECT_TRUE(r.IsMenu());
  EXPECT_EQ(r.Snipword, "Y23 ");
  EXPECT_EQ(r.MenuCount, 3);
  EXPECT_EQ(r.MenuItems[0], 7);
  EXPECT_EQ(r.MenuItems[1], 12);
  EXPECT_EQ(r.MenuItems[2], 500);
  EXPECT_EQ(r.MenuVertical, 1);
  EXPECT_EQ(r.MenuPerRow, 20);
  // The menu's numbers must not leak out as script text, although they occupy the script's bytes.
  EXPECT_EQ(r.Script, "");
  EXPECT_EQ(r.Encode(), golden);
}

TEST(MacroRec, WindowTitleMacroSplitsItsProgramNameOverSnipwordAndTheMouseBytes) {
  TMacroRecBytes golden{};
  PutText(golden, 0, "Log in");
  PutText(golden, 51, "Sign In");
  PutText(golden, 82, "ABCDEFGHIJ");
  PutU16(golden.data(), 93, 25000);
  PutU16(golden.data(), 95, 3);
  // The first 10 letters fill the Snipword and the other 9 go here: a length byte at 5151 and
  // characters from 5152 to 5160, ending just before the reserved byte at 5161.
  PutText(golden, 5151, "KLMNOPQRS");

  const TMacroRec r = TMacroRec::Decode(golden.data());
  EXPECT_EQ(r.ProgramName(), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(r.Encode(), golden);

  TMacroRec built;
  built.Nickname = "Log in";
  built.Title = "Sign In";
  built.Activation = acWindowTitle;
  built.Scope = scProgram;
  built.AreaBottom = 99;  // left over from another kind of activation
  // Only 10 + 9 = 19 letters fit, so T to Z are dropped. The tail also covers the area fields: the
  // leftover 99 at 5155 must give way to the letter N.
  built.SetProgramName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(built.Encode(), golden);
}

TEST(MacroRec, UnusedBytesAreWrittenAsZero) {
  TMacroRecBytes dirty = ScriptGolden();
  const TMacroRecBytes clean = dirty;
  // The nickname has 13 characters, so the junk starts right behind it and fills the remaining 37
  // bytes of its room. Decode must go by the length byte for none of it to come back.
  std::memset(dirty.data() + 1 + 13, 'X', 50 - 13);        // after the nickname
  std::memset(dirty.data() + 5102 + 4, 'Y', 12 - 4);       // after the icon name
  // Bytes 100 to 111 are text and 112 is the NUL, so the junk begins at 113, where a reader that
  // stops at the NUL never gets.
  std::memset(dirty.data() + 100 + 13, 'Z', 200);          // after the script's NUL
  std::memset(dirty.data() + 5162, 0xFF, 3);               // the always-zero tail
  EXPECT_EQ(TMacroRec::Decode(dirty.data()).Encode(), clean);
}

TEST(MacroRec, OnlyAScreenAreaIsWrittenInOrder) {
  struct Case {
    TActivationCode activation;
    // When this is set, AreaTop holds a window part instead of an edge. Sorting {6, 0, 0, 0} would
    // move the 6 to the bottom and lose the part.
    std::uint8_t byPart;
    std::array<std::int16_t, 4> area;  // top, left, bottom, right
    std::array<std::int16_t, 4> stored;
  } cases[] = {
      {acMouseClick, 0, {300, 400, 100, 200}, {100, 200, 300, 400}},
      {acMouseClick, 1, {6, 0, 0, 0}, {6, 0, 0, 0}},
      {acSnipword, 0, {300, 400, 100, 200}, {300, 400, 100, 200}},
  };
  for (const Case& c : cases) {
    TMacroRec r;
    r.Activation = c.activation;
    r.Scope = scGlobal;
    r.MouseByPart = c.byPart;
    r.AreaTop = c.area[0];
    r.AreaLeft = c.area[1];
    r.AreaBottom = c.area[2];
    r.AreaRight = c.area[3];
    const TMacroRecBytes b = r.Encode();
    // The bytes are read directly, since going through Decode could hide where a value was stored.
    // In the first case top 300 and bottom 100 change places, as do left 400 and right 200.
    EXPECT_EQ((std::array<std::int16_t, 4>{base::GetI16(b.data(), 5151), base::GetI16(b.data(), 5153),
                                           base::GetI16(b.data(), 5155), base::GetI16(b.data(), 5157)}),
              c.stored);
  }
}

TEST(MacroRec, MacroFileHoldsRecordsBackToBack) {
  // Macro numbers start at 1, so macro n begins at (n - 1) * 5165.
  EXPECT_EQ(MacroRecOffset(1), 0u);
  EXPECT_EQ(MacroRecOffset(3), 2u * 5165);
  EXPECT_EQ(MacroCountOfFileSize(5165 * 3), 3);
  // A piece of a record at the end does not count: 15595 / 5165 rounds down to 3.
  EXPECT_EQ(MacroCountOfFileSize(5165 * 3 + 100), 3);
}

// Bytes no writer makes hold no macro: a string past its capacity, a script
// without its end. A menu's layout fills the script's bytes, and the mouse
// bytes hold a program name only for a window-title macro with program scope.
TEST(MacroRec, BytesNoWriterMakesAreDamaged) {
  // Each case starts from a fresh copy of a sound record, so its verdict depends on the bytes
  // changed there alone.
  const auto with = [](std::function<void(TMacroRecBytes&)> change) {
    TMacroRecBytes b = ScriptGolden();
    change(b);
    return b;
  };
  struct Case {
    const char* name;
    TMacroRecBytes bytes;
    bool damaged;
  } cases[] = {
      {"a record of ours", ScriptGolden(), false},
      {"a nickname past 50", with([](auto& b) { b[0] = 51; }), true},
      {"a title past 30", with([](auto& b) { b[51] = 31; }), true},
      {"a Snipword past 10", with([](auto& b) { b[82] = 11; }), true},
      {"an icon name past 12", with([](auto& b) { b[5101] = 13; }), true},
      {"a script of 5000 and its NUL", with([](auto& b) { std::memset(b.data() + 100, 'x', 5000); }), false},
      {"a script without its NUL", with([](auto& b) { std::memset(b.data() + 100, 'x', 5001); }), true},
      {"a menu's layout in the script's bytes", with([](auto& b) {
         // The activation is still that of a mouse click; the scope is what marks a menu, and with
         // it the missing NUL no longer counts as damage.
         PutU16(b.data(), 95, scFloatingMenu);
         std::memset(b.data() + 100, 'x', 5001);
       }), false},
      {"area bytes of a mouse click", with([](auto& b) { b[5151] = 200; }), false},
      {"a program name's tail past 9", with([](auto& b) {
         // Both values are needed before byte 5151 is taken as a length, and 10 is one more than
         // the tail can hold. In the case above, the 200 there is merely part of AreaTop.
         PutU16(b.data(), 93, acWindowTitle);
         PutU16(b.data(), 95, scProgram);
         b[5151] = 10;
       }), true},
      {"every byte 0xFF", with([](auto& b) { b.fill(0xFF); }), true},
  };
  for (const Case& c : cases) EXPECT_EQ(TMacroRec::Damaged(c.bytes.data()), c.damaged) << c.name;
}

// A record from a file another program wrote: each field outside its range
// comes into it, by the settings' rules where a Snipword has none of its
// own; a field inside its range stays as it is.
TEST(MacroRec, BringIntoRangeMendsOnlyTheFieldsOutsideTheirRange) {
  // The golden record has a SnipKeep of 1, so the 2 expected after mending can only come from
  // these settings.
  const TRangeDefaults settings{2, 2};
  const TMacroRec golden = TMacroRec::Decode(ScriptGolden().data());
  const TMacroRec fresh = NewMacro();
  struct Case {
    const char* name;
    // Both functions start from the same golden record: make spoils it, want describes the mended
    // result. A script length of 65535 becomes 12, the real length of the text, but 5000 stays,
    // since only the range is checked and not whether it matches the text.
    std::function<void(TMacroRec&)> make, want;
  } cases[] = {
      {"every field in range", [](TMacroRec&) {}, [](TMacroRec&) {}},
      {"an activation of no kind", [](TMacroRec& r) { r.Activation = 65535; },
       [](TMacroRec& r) { r.Activation = acNone; }},
      {"a scope of no kind", [](TMacroRec& r) { r.Scope = 65535; }, [](TMacroRec& r) { r.Scope = scGlobal; }},
      {"Active 255", [](TMacroRec& r) { r.Active = 255; }, [](TMacroRec& r) { r.Active = 1; }},
      {"a script length past 5000", [](TMacroRec& r) { r.ScriptLength = 65535; },
       [](TMacroRec& r) { r.ScriptLength = 12; }},
      {"a script length of 5000", [](TMacroRec& r) { r.ScriptLength = 5000; },
       [](TMacroRec& r) { r.ScriptLength = 5000; }},
      {"Snipword rules of no kind", [](TMacroRec& r) { r.SnipCase = 99; r.SnipKeep = 7; },
       [](TMacroRec& r) { r.SnipCase = 2; r.SnipKeep = 2; }},
      {"no Snipword rules", [](TMacroRec& r) { r.SnipCase = 0; r.SnipKeep = 0; },
       [](TMacroRec& r) { r.SnipCase = 2; r.SnipKeep = 2; }},
      {"an hour past 12", [](TMacroRec& r) { r.SchedHour = 13; },
       [&](TMacroRec& r) {
         // One bad hour replaces the whole schedule with that of a new macro, even though its
         // other fields were in range.
         r.SchedKind = fresh.SchedKind;
         r.SchedDays = fresh.SchedDays;
         r.SchedHour = fresh.SchedHour;
         r.SchedMinute = fresh.SchedMinute;
         r.SchedMonth = fresh.SchedMonth;
         r.SchedDay = fresh.SchedDay;
         r.SchedPastHour = fresh.SchedPastHour;
         r.SchedMinutes = fresh.SchedMinutes;
         r.SchedWeekday = fresh.SchedWeekday;
         r.SchedYear = fresh.SchedYear;
         r.SchedPM = fresh.SchedPM;
       }},
      {"Topmost Only 7 and a date that is no number", [](TMacroRec& r) { r.TopmostOnly = 7; r.LastModified = NAN; },
       [](TMacroRec& r) { r.TopmostOnly = 1; r.LastModified = 0; }},
      {"a mouse button and window part of no kind", [](TMacroRec& r) { r.MouseButton = 9; r.MouseByPart = 5; },
       [](TMacroRec& r) { r.MouseButton = 1; r.MouseByPart = 1; r.AreaTop = wpTitleBar; }},
      {"a menu's layout", [](TMacroRec& r) {
         r.Scope = scPopupMenu;
         r.Script.clear();
         // The golden script is emptied on both sides because a menu has none, leaving only the
         // layout fields to be mended.
         r.ScriptLength = 0;
         r.MenuCount = 600;
         r.MenuVertical = 3;
         r.MenuPerRow = 21;
       },
       [](TMacroRec& r) {
         r.Scope = scPopupMenu;
         r.Script.clear();
         r.ScriptLength = 0;
         // The count is cut to the number of slots, while a row length of 21 falls back to 9
         // instead of being cut to the nearest allowed value.
         r.MenuCount = kMenuItemSlots;
         r.MenuVertical = 1;
         r.MenuPerRow = 9;
       }},
  };
  for (const Case& c : cases) {
    TMacroRec made = golden, want = golden;
    c.make(made);
    c.want(want);
    BringIntoRange(made, settings);
    // Comparing whole encoded records also shows that no field outside the case was altered.
    EXPECT_EQ(made.Encode(), want.Encode()) << c.name;
  }
}

}  // namespace
}  // namespace foundation
