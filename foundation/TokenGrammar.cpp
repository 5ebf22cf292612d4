/*
 * Holds the table that gives each script token its name, family and field layout, and finds which
 * token stands at a place in a text and how long it is. Small constexpr builders make the layouts
 * and the rows, and compile-time checks compare the rows with TokenId and test the field names. A
 * match goes from the "<" through an index on the next character to the candidate rows, then to
 * the date and time format names. The row found is handed to a walker chosen by its layout kind.
 * The same walker also reports where each field lies when it is given a FieldSpans, so measuring
 * and reading follow one path. The name index is built once, on first use, and not changed
 * afterwards.
 */
#include "foundation/TokenGrammar.h"

#include <array>
#include <vector>

#include "foundation/DateTimeFormats.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenWalk.h"

namespace foundation {
namespace {

using K = ItemKind;
using F = TokenFamily;

// A literal keeps its characters in the slot that holds the name of a field. The field name check
// must therefore leave literals out, and the walk takes the literal's length from that slot.
constexpr LayoutItem Lit(std::string_view chars) { return {K::Literal, chars}; }
// Stepped over only when the characters are really there, unlike Lit, which moves on by its length
// whatever it finds.
constexpr LayoutItem OptLit(std::string_view chars) { return {K::OptLiteral, chars}; }
constexpr LayoutItem Num(std::string_view name, std::uint8_t width) { return {K::Int, name, width}; }
constexpr LayoutItem NumOrVar(std::string_view name, std::uint8_t width) { return {K::IntOrVar, name, width}; }
// The width counts the whole field with its decimal point, not just the digits before it: width 5
// with 2 decimals has room for "01.50".
constexpr LayoutItem Dec(std::string_view name, std::uint8_t width, std::uint8_t decimals) {
  return {K::Real, name, width, decimals};
}
constexpr LayoutItem DecOrVar(std::string_view name, std::uint8_t width) { return {K::RealOrVar, name, width}; }
constexpr LayoutItem Chars(std::string_view name, std::uint8_t width) { return {K::Chars, name, width}; }
// Width and decimals are 0 because the length comes from the text, which runs up to `term`. The
// terminator is not part of the field, so a layout needs a literal after the text to step over it.
constexpr LayoutItem Text(std::string_view name, char term = '>', std::uint8_t flags = 0) {
  return {K::Text, name, 0, 0, term, flags};
}
// The flag is or-ed in, so kStopsAtClose given by a layout survives next to kExpands.
constexpr LayoutItem TextX(std::string_view name, char term = '>', std::uint8_t flags = 0) {
  return Text(name, term, static_cast<std::uint8_t>(flags | kExpands));
}
constexpr LayoutItem Prog() { return {K::Program, "program", 0, 0, '>', kExpands}; }

// Byte 1 as a string for Lit, the partner of the kSoh character that ends the text before it. A
// layout needs both: the text stops in front of the byte and the literal moves past it.
constexpr std::string_view kSohText{"\x01", 1};
constexpr std::string_view kStxText{"\x02", 1};

// ---- Layouts, each shared by the rows that have it -------------------------

constexpr LayoutItem kAltDigits[] = {Chars("digits", 3), Lit(">")};
// Four characters after the six of "<ALT4:" put ">" at offset 10, the number given in the row. A
// change of width here has to be carried over to the row's closeAt.
constexpr LayoutItem kAlt4Digits[] = {Chars("digits", 4), Lit(">")};
constexpr LayoutItem kLock[] = {Num("lock", 1), Lit(">")};
constexpr LayoutItem kNotches[] = {Num("notches", 3), Lit(">")};
// Two fields of 5 and a comma make 11 characters, so after the five of "<MMP:" the ">" stands at
// offset 16. The "<MMS:" and "<MMW:" rows share this layout and that offset because their names
// are equally long.
constexpr LayoutItem kMouseMove[] = {DecOrVar("x", 5), Lit(","), DecOrVar("y", 5), Lit(">")};

constexpr LayoutItem kSeconds52[] = {Dec("seconds", 5, 2), Lit(">")};
constexpr LayoutItem kSeconds2[] = {Num("seconds", 2), Lit(">")};
constexpr LayoutItem kFactor[] = {Dec("factor", 5, 2), Lit(">")};
// Shared by names of different length, so the closing offset belongs to the row and not to the
// layout: 7 + 4 = 11 for "<SPKEY:" but 5 + 4 = 9 for "<MSD:".
constexpr LayoutItem kMilliseconds[] = {Num("milliseconds", 4), Lit(">")};
constexpr LayoutItem kSeconds8[] = {Num("seconds", 8), Lit(">")};

constexpr LayoutItem kRepeat[] = {Num("count", 4), Lit(">")};
// Offsets add up as 5 for the name, 4 + 1 + 6 + 1 + 6 for the fields and colons, so ">" is
// expected at 23.
constexpr LayoutItem kRep[] = {Num("count", 4), Lit(":"), Num("start", 6), Lit(":"), Num("step", 6), Lit(">")};
// The fields keep their names whatever the kind, as the repeat dialog names
// them; kinds 5 … 7 put other things in them: kind 5 the number of the
// integer variable holding the count in "count"; kind 6 the comparison in
// "start", the variable kind in "step", the variable in "count" and the value
// in "text"; kind 7 the path choice (2: full path) in "start", the text
// variable in "count" and the folder in "text".
constexpr LayoutItem kRep3[] = {Num("kind", 2),         Lit(":"), Num("start", 6),           Lit(":"),
                                Num("step", 6),         Lit(":"), Num("count", 4),           Lit(":"),
                                Num("placeCounter", 1), Lit(":"), Num("counterVariable", 2), Lit(":"),
                                Text("text"),           Lit(">")};

// The value is a plain text without kExpands, while the text of kIfOth below carries that flag.
constexpr LayoutItem kIfVar[] = {Num("kind", 1),       Lit(":"),       Num("variable", 2), Lit(":"),
                                 Num("comparison", 1), Lit(":"),       Text("value"),      Lit(">")};
constexpr LayoutItem kIfOth[] = {Num("condition", 2), Lit(":"), Num("option", 1), Lit(":"), TextX("text"), Lit(">")};
// The four texts end at byte 1 instead of ">", so a caption or question may itself contain ">".
// The last byte 1 is followed by the real closing ">".
constexpr LayoutItem kIfMess[] = {Num("kind", 1),
                                  Lit(":"),
                                  TextX("caption", kSoh),
                                  Lit(kSohText),
                                  TextX("question", kSoh),
                                  Lit(kSohText),
                                  TextX("firstButton", kSoh),
                                  Lit(kSohText),
                                  TextX("secondButton", kSoh),
                                  Lit(kSohText),
                                  Lit(">")};

// This and the next five layouts have the same shape and differ only in the field's name. Callers
// ask for fields by name, so merging them would break those lookups.
constexpr LayoutItem kFileX[] = {TextX("file"), Lit(">")};
constexpr LayoutItem kFolderX[] = {TextX("folder"), Lit(">")};
constexpr LayoutItem kTitleX[] = {TextX("title"), Lit(">")};
constexpr LayoutItem kNicknameX[] = {TextX("nickname"), Lit(">")};
constexpr LayoutItem kAddressX[] = {TextX("address"), Lit(">")};
constexpr LayoutItem kPrinterX[] = {TextX("printer"), Lit(">")};
constexpr LayoutItem kCipher[] = {Text("cipher"), Lit(">")};
// The variable number has a fixed width of 2, so the colon after it is found by position; the
// cipher text then runs to the first ">".
constexpr LayoutItem kEText2[] = {Num("variable", 2), Lit(":"), Text("cipher"), Lit(">")};

constexpr LayoutItem kLogErr[] = {Chars("logOnly", 1), Lit(">")};
constexpr LayoutItem kRemark[] = {Text("remark"), Lit(">")};
// The command ends at byte 2 because it may hold a complete token with its own ">". "<DIS:"
// followed by "<TAB>" and byte 2 covers 5 + 5 + 1 = 11 characters, and no further ">" belongs to
// it.
constexpr LayoutItem kDisabled[] = {Text("command", kStx), Lit(kStxText)};

// The name in the row already includes "<HEAD:", so the caption starts right after it. In
// "<TBOX:<HEAD:Hi>Bye>" the first ">" ends the caption "Hi" and the second ends the text "Bye".
constexpr LayoutItem kTBox[] = {TextX("caption"), Lit(">"), TextX("text"), Lit(">")};
// Nothing separates `left` from the message; only the width of 3 tells them apart.
// "<PAUSE:010,020Wait>" gives top 10, left 20 and the message "Wait".
constexpr LayoutItem kPauseAt[] = {Num("top", 3), Lit(","), Num("left", 3), TextX("message"), Lit(">")};
// As in kIfMess, byte 1 ends each text, which leaves ">" free for use inside the title, prompt and
// items.
constexpr LayoutItem kMenu[] = {Num("kind", 2),
                                Lit(":"),
                                Num("variable", 2),
                                Lit(":"),
                                TextX("title", kSoh),
                                Lit(kSohText),
                                TextX("prompt", kSoh),
                                Lit(kSohText),
                                TextX("items", kSoh),
                                Lit(kSohText),
                                Lit(">")};
constexpr LayoutItem kPassword[] = {Text("password"), Lit(">")};

// The same shape as kNVar below, except that this text carries kExpands and that one does not.
constexpr LayoutItem kTVar[] = {Num("variable", 2), Lit(":"), Num("source", 2), Lit(":"), TextX("text"), Lit(">")};
constexpr LayoutItem kNVar[] = {Num("variable", 2), Lit(":"), Num("source", 2), Lit(":"), Text("text"), Lit(">")};
// The numbers have fixed widths, but the text at the end does not, so the row is built with Fields
// and has no closing offset.
constexpr LayoutItem kTMVar[] = {Num("operation", 2), Lit(":"), Num("target", 2), Lit(":"), Num("secondVariable", 2),
                                 Lit(":"),            Num("start", 3), Lit(":"), Num("count", 3), Lit(":"),
                                 Text("text"),        Lit(">")};
// With no text in it the layout has one length: 7 for the name and 25 for the fields and colons
// put ">" at 32. kDMVar has operands of 20 instead of 7, which adds 26 and gives 58.
constexpr LayoutItem kNMVar[] = {Num("operation", 2), Lit(":"), Num("target", 2),   Lit(":"),
                                 Num("kind1", 1),     Lit(":"), Num("operand1", 7), Lit(":"),
                                 Num("kind2", 1),     Lit(":"), Num("operand2", 7), Lit(">")};
constexpr LayoutItem kDMVar[] = {Num("operation", 2), Lit(":"), Num("target", 2),       Lit(":"),
                                 Num("kind1", 1),     Lit(":"), Dec("operand1", 20, 6), Lit(":"),
                                 Num("kind2", 1),     Lit(":"), Dec("operand2", 20, 6), Lit(">")};

// The title follows the height without a separator, so the height must fill its four characters.
// "<WSIZE:0640,0480Editor>" gives 640, 480 and "Editor".
constexpr LayoutItem kSize4[] = {NumOrVar("width", 4), Lit(","), NumOrVar("height", 4), TextX("title"), Lit(">")};
constexpr LayoutItem kPos4[] = {NumOrVar("x", 4), Lit(","), NumOrVar("y", 4), TextX("title"), Lit(">")};
// Differs from kPos4 by one character in each coordinate. Using the wrong one of the two would
// push a digit into the title or take a character from it.
constexpr LayoutItem kPos5[] = {NumOrVar("x", 5), Lit(","), NumOrVar("y", 5), TextX("title"), Lit(">")};
constexpr LayoutItem kLaunch[] = {Prog(), Lit(">")};
constexpr LayoutItem kLaunchDel[] = {Num("delay", 2), Prog(), Lit(">")};
// The title ends at the "<" that opens "<LAUNCH:", or at ">" if that comes first. In
// "<LAUNCHNO:05Editor<LAUNCH:edit.exe>" the delay is 5, the title "Editor" and the program
// "edit.exe".
constexpr LayoutItem kLaunchWait[] = {Num("delay", 2), TextX("title", '<', kStopsAtClose), Lit("<LAUNCH:"), Prog(),
                                      Lit(">")};
// The delay and the timeout stand side by side as two pairs of characters: "0530" is delay 5 and
// timeout 30.
constexpr LayoutItem kLaunchWait2[] = {Num("delay", 2), Num("timeout", 2), TextX("title", '<', kStopsAtClose),
                                       Lit("<LAUNCH:"), Prog(), Lit(">")};

constexpr LayoutItem kWaitTitle[] = {Num("minutes", 3), Lit(":"), TextX("title"), Lit(">")};
constexpr LayoutItem kWaitProgram[] = {Num("minutes", 3), Lit(":"), TextX("program"), Lit(">")};
constexpr LayoutItem kWaitText[] = {Num("minutes", 3), Lit(":"), TextX("text"), Lit(">")};
// The key is a plain text, whereas the title, program and text of the other waits carry kExpands.
constexpr LayoutItem kWaitKey[] = {Num("minutes", 3), Lit(":"), Text("key"), Lit(">")};
constexpr LayoutItem kWaitClick[] = {Num("minutes", 3), Lit(">")};

// The row's name "<NWT" has no colon, so the options begin directly after it and may be empty.
// "<NWT:<NAME:ann><PASS:pw>res>" reads as no options, user "ann", password "pw" and resource
// "res". The literal between user and password includes the ">" that ended the user.
constexpr LayoutItem kNwt[] = {Text("options", ':', kStopsAtClose), Lit(":<NAME:"), TextX("user"), Lit("><PASS:"),
                               TextX("password"), Lit(">"), Text("resource"), Lit(">")};
// Differs from kNwt only in that the resource carries kExpands.
constexpr LayoutItem kNwc[] = {Text("options", ':', kStopsAtClose), Lit(":<NAME:"), TextX("user"), Lit("><PASS:"),
                               TextX("password"), Lit(">"), TextX("resource"), Lit(">")};
constexpr LayoutItem kNwd[] = {Text("options", ':', kStopsAtClose), Lit(":"), TextX("drive"), Lit(">")};
// "<NAME:" is part of the row's name here, so the layout starts at once with the user.
constexpr LayoutItem kDial[] = {TextX("user"), Lit("><PASS:"), TextX("password"), Lit(">"), Text("entry"), Lit(">")};

constexpr LayoutItem kMode[] = {Num("mode", 3), Lit(">")};
constexpr LayoutItem kKeyDelay[] = {Num("delay", 1), Lit(">")};
constexpr LayoutItem kKeySpeed[] = {Num("speed", 2), Lit(">")};
constexpr LayoutItem kSaverMinutes[] = {Num("minutes", 2), Lit(">")};
constexpr LayoutItem kBorder[] = {Num("width", 2), Lit(">")};
constexpr LayoutItem kWallP[] = {Num("x", 4), Lit(","), Num("y", 4), TextX("file"), Lit(">")};
// The page is optional, and so is its colon. In "<CPRUN:main>" the applet stops at ">" and OptLit
// takes nothing, so the page comes out empty. A plain literal would step over that ">" and let the
// page run into the text after the token.
constexpr LayoutItem kCpRun[] = {TextX("applet", ':', kStopsAtClose), OptLit(":"), Text("page"), Lit(">")};

constexpr LayoutItem kTrack[] = {Num("track", 2), Lit(">")};
constexpr LayoutItem kCdSeconds[] = {Num("seconds", 3), Lit(">")};

// Works like kCpRun with ";" as the separator: when it is absent, the first field stops at ">" and
// the target is empty.
constexpr LayoutItem kTwoFiles[] = {TextX("source", ';', kStopsAtClose), OptLit(";"), TextX("target"), Lit(">")};
constexpr LayoutItem kFileLoop[] = {Num("variable", 3), Lit(":"), Num("start", 6), Lit(":"), Num("count", 6),
                                    Lit(":"),           TextX("file"), Lit(">")};
// The two one-character fields touch, so "YN:" means "Y" for the error log and "N" for the time
// stamp. The file and the message both end at byte 1.
constexpr LayoutItem kLogFile[] = {Chars("errorLog", 1),  Chars("timeStamp", 1),  Lit(":"),
                                   TextX("file", kSoh),    Lit(kSohText),           TextX("message", kSoh),
                                   Lit(kSohText),          Lit(">")};

// ---- Rows -------------------------------------------------------------------

// A name and nothing more.
constexpr TokenDef Plain(TokenId id, std::string_view name, F family) {
  // The name includes the closing ">", so with no items the token's length is that of the name: 5
  // for "<TAB>". The -1 says there is no closing offset to look at.
  return {id, name, family, -1, false, LayoutKind::Items, {}};
}
// Fields whose length depends on their texts.
constexpr TokenDef Fields(TokenId id, std::string_view name, F family, std::span<const LayoutItem> items) {
  // No closing offset can be given in advance; the walk finds the end from the terminators in the
  // text.
  return {id, name, family, -1, false, LayoutKind::Items, items};
}
// Fixed-width fields: ">" stands at `closeAt`, but the token is recognised by
// its name alone and always covers that length.
constexpr TokenDef Fixed(TokenId id, std::string_view name, F family, std::int16_t closeAt,
                         std::span<const LayoutItem> items) {
  // The offset is recorded but not compared, because `false` keeps MatchToken from looking there.
  // The matched length still comes from the walk over the items, so closeAt has to equal the
  // name's length plus the widths and literals before ">".
  return {id, name, family, closeAt, false, LayoutKind::Items, items};
}
// Fixed-width fields whose ">" must stand at `closeAt` for the token to count.
constexpr TokenDef Closed(TokenId id, std::string_view name, F family, std::int16_t closeAt,
                          std::span<const LayoutItem> items) {
  // When another character stands at the offset, the row does not match. "<DELAY:1.50>" has its
  // ">" at 11 instead of 12, so it is not taken for a token, while "<DELAY:01.50>" is.
  return {id, name, family, closeAt, true, LayoutKind::Items, items};
}

using T = TokenId;

// The order of the rows is fixed by TokenId, since Token() uses the id as the index. No name here
// is the beginning of another, so their order does not decide which one matches. The last three
// rows are written out because their layouts depend on the text and need walkers of their own;
// Date and Time have empty names, as they are recognised by the format names instead.
constexpr std::array<TokenDef, kTokenCount> kTable{{
    // named keys
    Plain(T::Tab, "<TAB>", F::NamedKey),
    Plain(T::Enter, "<ENTER>", F::NamedKey),
    Plain(T::RightWin, "<RIGHTWIN>", F::NamedKey),
    Plain(T::LeftWin, "<LEFTWIN>", F::NamedKey),
    Plain(T::App, "<APP>", F::NamedKey),
    Plain(T::Backspace, "<BACKSPACE>", F::NamedKey),
    Plain(T::Esc, "<ESC>", F::NamedKey),
    Plain(T::Space, "<SPACE>", F::NamedKey),
    Plain(T::LeftArrow, "<LEFT ARROW>", F::NamedKey),
    Plain(T::RightArrow, "<RIGHT ARROW>", F::NamedKey),
    Plain(T::UpArrow, "<UP ARROW>", F::NamedKey),
    Plain(T::DownArrow, "<DOWN ARROW>", F::NamedKey),
    Plain(T::Home, "<HOME>", F::NamedKey),
    Plain(T::End, "<END>", F::NamedKey),
    Plain(T::Insert, "<INSERT>", F::NamedKey),
    Plain(T::Delete, "<DELETE>", F::NamedKey),
    Plain(T::PageDown, "<PAGE DOWN>", F::NamedKey),
    Plain(T::PageUp, "<PAGE UP>", F::NamedKey),
    Plain(T::F1, "<F1>", F::NamedKey),
    Plain(T::F2, "<F2>", F::NamedKey),
    Plain(T::F3, "<F3>", F::NamedKey),
    Plain(T::F4, "<F4>", F::NamedKey),
    Plain(T::F5, "<F5>", F::NamedKey),
    Plain(T::F6, "<F6>", F::NamedKey),
    Plain(T::F7, "<F7>", F::NamedKey),
    Plain(T::F8, "<F8>", F::NamedKey),
    Plain(T::F9, "<F9>", F::NamedKey),
    Plain(T::F10, "<F10>", F::NamedKey),
    Plain(T::F11, "<F11>", F::NamedKey),
    Plain(T::F12, "<F12>", F::NamedKey),
    Plain(T::F13, "<F13>", F::NamedKey),
    Plain(T::F14, "<F14>", F::NamedKey),
    Plain(T::F15, "<F15>", F::NamedKey),
    Plain(T::F16, "<F16>", F::NamedKey),
    Plain(T::F17, "<F17>", F::NamedKey),
    Plain(T::F18, "<F18>", F::NamedKey),
    Plain(T::F19, "<F19>", F::NamedKey),
    Plain(T::F20, "<F20>", F::NamedKey),
    Plain(T::F21, "<F21>", F::NamedKey),
    Plain(T::F22, "<F22>", F::NamedKey),
    Plain(T::F23, "<F23>", F::NamedKey),
    Plain(T::F24, "<F24>", F::NamedKey),
    Plain(T::Attn, "<ATTN>", F::NamedKey),
    Plain(T::CrSel, "<CRSEL>", F::NamedKey),
    Plain(T::ExSel, "<EXSEL>", F::NamedKey),
    Plain(T::ErEof, "<EREOF>", F::NamedKey),
    Plain(T::Play, "<PLAY>", F::NamedKey),
    Plain(T::Zoom, "<ZOOM>", F::NamedKey),
    Plain(T::Pa1, "<PA1>", F::NamedKey),
    Plain(T::PrtScr, "<PRTSCR>", F::NamedKey),
    Plain(T::ScrLock, "<SCRLOCK>", F::NamedKey),
    Plain(T::PauseKey, "<PAUSEKEY>", F::NamedKey),
    Plain(T::CapLock, "<CAPLOCK>", F::NamedKey),
    Plain(T::NumLock, "<NUMLOCK>", F::NamedKey),
    Plain(T::KeyP0, "<KEYP0>", F::NamedKey),
    Plain(T::KeyP1, "<KEYP1>", F::NamedKey),
    Plain(T::KeyP2, "<KEYP2>", F::NamedKey),
    Plain(T::KeyP3, "<KEYP3>", F::NamedKey),
    Plain(T::KeyP4, "<KEYP4>", F::NamedKey),
    Plain(T::KeyP5, "<KEYP5>", F::NamedKey),
    Plain(T::KeyP6, "<KEYP6>", F::NamedKey),
    Plain(T::KeyP7, "<KEYP7>", F::NamedKey),
    Plain(T::KeyP8, "<KEYP8>", F::NamedKey),
    Plain(T::KeyP9, "<KEYP9>", F::NamedKey),
    Plain(T::KeyPDecimal, "<KEYP.>", F::NamedKey),
    Plain(T::KeyPDivide, "<KEYP/>", F::NamedKey),
    Plain(T::KeyPMultiply, "<KEYP*>", F::NamedKey),
    Plain(T::KeyPSubtract, "<KEYP->", F::NamedKey),
    Plain(T::KeyPAdd, "<KEYP+>", F::NamedKey),
    // key down, key up, modifiers, Alt codes, lock states
    Plain(T::CtlD, "<CTLD>", F::KeyEvent),
    Plain(T::CtlU, "<CTLU>", F::KeyEvent),
    Plain(T::AltD, "<ALTD>", F::KeyEvent),
    Plain(T::AltU, "<ALTU>", F::KeyEvent),
    Plain(T::ShfD, "<SHFD>", F::KeyEvent),
    Plain(T::ShfU, "<SHFU>", F::KeyEvent),
    Plain(T::WinD, "<WIND>", F::KeyEvent),
    Plain(T::WinU, "<WINU>", F::KeyEvent),
    Plain(T::Shift, "<SHIFT>", F::KeyEvent),
    Plain(T::Ctrl, "<CTRL>", F::KeyEvent),
    Plain(T::Alt, "<ALT>", F::KeyEvent),
    Closed(T::AltCode, "<ALT:", F::KeyEvent, 8, kAltDigits),
    Closed(T::AltCode4, "<ALT4:", F::KeyEvent, 10, kAlt4Digits),
    Closed(T::Tog, "<TOG:", F::KeyEvent, 6, kLock),
    // mouse
    Plain(T::LDn, "<LDN>", F::Mouse),
    Plain(T::LUp, "<LUP>", F::Mouse),
    Plain(T::LClk, "<LCLK>", F::Mouse),
    Plain(T::LDClk, "<LDCLK>", F::Mouse),
    Plain(T::RDn, "<RDN>", F::Mouse),
    Plain(T::RUp, "<RUP>", F::Mouse),
    Plain(T::RClk, "<RCLK>", F::Mouse),
    Plain(T::RDClk, "<RDCLK>", F::Mouse),
    Plain(T::MDn, "<MDN>", F::Mouse),
    Plain(T::MUp, "<MUP>", F::Mouse),
    Plain(T::MClk, "<MCLK>", F::Mouse),
    Plain(T::MDClk, "<MDCLK>", F::Mouse),
    Plain(T::RightMouse, "<RIGHT MOUSE>", F::Mouse),
    Plain(T::MiddleMouse, "<MIDDLE MOUSE>", F::Mouse),
    Closed(T::Wfw, "<WFW:", F::Mouse, 8, kNotches),
    Closed(T::Wbw, "<WBW:", F::Mouse, 8, kNotches),
    Closed(T::Mmp, "<MMP:", F::Mouse, 16, kMouseMove),
    Closed(T::Mms, "<MMS:", F::Mouse, 16, kMouseMove),
    Closed(T::Mmw, "<MMW:", F::Mouse, 16, kMouseMove),
    Plain(T::Mmc, "<MMC>", F::Mouse),
    // timing and sounds
    Closed(T::Delay, "<DELAY:", F::Timing, 12, kSeconds52),
    Closed(T::TDelay, "<TDELAY:", F::Timing, 10, kSeconds2),
    Closed(T::Speed, "<SPEED:", F::Timing, 12, kFactor),
    Closed(T::SpKey, "<SPKEY:", F::Timing, 11, kMilliseconds),
    Closed(T::SpMse, "<SPMSE:", F::Timing, 11, kMilliseconds),
    Closed(T::Msd, "<MSD:", F::Timing, 9, kMilliseconds),
    Fixed(T::WaitTime, "<WAITTIME:", F::Timing, 18, kSeconds8),
    Fields(T::Wav1, "<WAV1:", F::Timing, kFileX),
    Fields(T::Wav2, "<WAV2:", F::Timing, kFileX),
    // repeat loops and counters
    Closed(T::Repeat, "<REPEAT:", F::Repeat, 12, kRepeat),
    Closed(T::Rep, "<REP:", F::Repeat, 23, kRep),
    Fields(T::Rep3, "<REP3:", F::Repeat, kRep3),
    Plain(T::PromptRep, "<PROMPTREP>", F::Repeat),
    Plain(T::EndRep, "<ENDREP>", F::Repeat),
    Plain(T::I, "<I>", F::Repeat),
    Plain(T::II, "<II>", F::Repeat),
    Plain(T::III, "<III>", F::Repeat),
    Plain(T::IIII, "<IIII>", F::Repeat),
    // conditions
    Fields(T::IfVar, "<IFVAR:", F::Condition, kIfVar),
    Fields(T::IfOth, "<IFOTH:", F::Condition, kIfOth),
    Fields(T::IfMess, "<IFMESS:", F::Condition, kIfMess),
    Plain(T::Else, "<ELSE>", F::Condition),
    Plain(T::EndIf, "<ENDIF>", F::Condition),
    // clipboard
    Fields(T::ClipF, "<CLIPF:", F::Clipboard, kFileX),
    Fields(T::ClipB, "<CLIPB:", F::Clipboard, kFileX),
    Plain(T::ClipC, "<CLIPC>", F::Clipboard),
    Plain(T::ClipP, "<CLIPP>", F::Clipboard),
    Plain(T::BegClip, "<BEGCLIP>", F::Clipboard),
    Plain(T::EndClip, "<ENDCLIP>", F::Clipboard),
    Plain(T::ClipType, "<CLIPTYPE>", F::Clipboard),
    Plain(T::ClipTypeI, "<CLIPTYPEI>", F::Clipboard),
    Fields(T::ClipSG, "<CLIPSG:", F::Clipboard, kFileX),
    Fields(T::ClipST, "<CLIPST:", F::Clipboard, kFileX),
    Fields(T::ClipAT, "<CLIPAT:", F::Clipboard, kFileX),
    // macros, macro file, text sources
    Fields(T::MacRun, "<MACRUN:", F::MacroText, kNicknameX),
    Fields(T::MacDel, "<MACDEL:", F::MacroText, kNicknameX),
    Fields(T::MacAct, "<MACACT:", F::MacroText, kNicknameX),
    Fields(T::MacDeact, "<MACDEACT:", F::MacroText, kNicknameX),
    Fields(T::Swap, "<SWAP:", F::MacroText, kFileX),
    Plain(T::DoHook, "<DOHOOK>", F::MacroText),
    Fields(T::TFile, "<TFILE:", F::MacroText, kFileX),
    Fields(T::EText, "<ETEXT:", F::MacroText, kCipher),
    Fields(T::EText2, "<ETEXT2:", F::MacroText, kEText2),
    // script control and error log
    Plain(T::MStop, "<MSTOP>", F::ScriptControl),
    Plain(T::TermE, "<TERME>", F::ScriptControl),
    Fixed(T::LogErr, "<LOGERR:", F::ScriptControl, 9, kLogErr),
    Fields(T::Rem, "<REM:", F::ScriptControl, kRemark),
    Fields(T::Dis, "<DIS:", F::ScriptControl, kDisabled),
    Plain(T::Test, "<TEST>", F::ScriptControl),
    // messages and prompts
    Fields(T::TBox, "<TBOX:<HEAD:", F::Prompt, kTBox),
    Fields(T::PauseAt, "<PAUSE:", F::Prompt, kPauseAt),
    Plain(T::Pause, "<PAUSE>", F::Prompt),
    Fields(T::Menu, "<MENU:", F::Prompt, kMenu),
    Fields(T::PassP, "<PASSP:", F::Prompt, kPassword),
    // variables
    Fields(T::TVar, "<TVAR:", F::Variable, kTVar),
    Fields(T::IVar, "<IVAR:", F::Variable, kNVar),
    Fields(T::DVar, "<DVAR:", F::Variable, kNVar),
    Fields(T::TMVar, "<TMVAR:", F::Variable, kTMVar),
    Fixed(T::NMVar, "<NMVAR:", F::Variable, 32, kNMVar),
    Fixed(T::DMVar, "<DMVAR:", F::Variable, 58, kDMVar),
    // windows and programs
    Fields(T::Activate, "<ACTIVATE:", F::Window, kTitleX),
    Fields(T::WShut, "<WSHUT:", F::Window, kTitleX),
    Fields(T::WHide, "<WHIDE:", F::Window, kTitleX),
    Fields(T::WShow, "<WSHOW:", F::Window, kTitleX),
    Fields(T::WMax, "<WMAX:", F::Window, kTitleX),
    Fields(T::WMin, "<WMIN:", F::Window, kTitleX),
    Fields(T::WCls, "<WCLS:", F::Window, kTitleX),
    Fields(T::WRes, "<WRES:", F::Window, kTitleX),
    Fields(T::WSize, "<WSIZE:", F::Window, kSize4),
    Fields(T::WSizePix, "<WSIZEPIX:", F::Window, kSize4),
    Fields(T::WSizePer, "<WSIZEPER:", F::Window, kSize4),
    Fields(T::WPos, "<WPOS:", F::Window, kPos4),
    Fields(T::WPos2, "<WPOS2:", F::Window, kPos5),
    Fields(T::WPos2Pix, "<WPOS2PIX:", F::Window, kPos5),
    Fields(T::WPos2Per, "<WPOS2PER:", F::Window, kPos5),
    Fields(T::WPos2TL, "<WPOS2TL:", F::Window, kTitleX),
    Fields(T::WPos2TC, "<WPOS2TC:", F::Window, kTitleX),
    Fields(T::WPos2TR, "<WPOS2TR:", F::Window, kTitleX),
    Fields(T::WPos2LC, "<WPOS2LC:", F::Window, kTitleX),
    Fields(T::WPos2CC, "<WPOS2CC:", F::Window, kTitleX),
    Fields(T::WPos2RC, "<WPOS2RC:", F::Window, kTitleX),
    Fields(T::WPos2BL, "<WPOS2BL:", F::Window, kTitleX),
    Fields(T::WPos2BC, "<WPOS2BC:", F::Window, kTitleX),
    Fields(T::WPos2BR, "<WPOS2BR:", F::Window, kTitleX),
    Fields(T::Launch, "<LAUNCH:", F::Window, kLaunch),
    Fields(T::LaunchDel, "<LAUNCHDEL:", F::Window, kLaunchDel),
    Fields(T::LaunchNo, "<LAUNCHNO:", F::Window, kLaunchWait),
    Fields(T::LaunchYes, "<LAUNCHYES:", F::Window, kLaunchWait),
    Fields(T::LaunchNo2, "<LAUNCHNO2:", F::Window, kLaunchWait2),
    Fields(T::LaunchYes2, "<LAUNCHYES2:", F::Window, kLaunchWait2),
    Fields(T::Http, "<HTTP:", F::Window, kAddressX),
    Fields(T::Ftp, "<FTP:", F::Window, kAddressX),
    // waits
    Fields(T::WaitWin, "<WAITWIN:", F::Wait, kWaitTitle),
    Fields(T::WaitWlf, "<WAITWLF:", F::Wait, kWaitTitle),
    Fields(T::WaitProg, "<WAITPROG:", F::Wait, kWaitProgram),
    Fields(T::WaitTxtY, "<WAITTXTY:", F::Wait, kWaitText),
    Fields(T::WaitTxtN, "<WAITTXTN:", F::Wait, kWaitText),
    Plain(T::WaitPB, "<WAITPB>", F::Wait),
    Fields(T::WaitKey, "<WAITKEY:", F::Wait, kWaitKey),
    Fixed(T::WaitLM, "<WAITLM:", F::Wait, 11, kWaitClick),
    Fixed(T::WaitMM, "<WAITMM:", F::Wait, 11, kWaitClick),
    Fixed(T::WaitRM, "<WAITRM:", F::Wait, 11, kWaitClick),
    // network drives and dial-up
    Fields(T::Nwt, "<NWT", F::Network, kNwt),
    Fields(T::Nwc, "<NWC", F::Network, kNwc),
    Fields(T::Nwd, "<NWD", F::Network, kNwd),
    Fields(T::Dial, "<DIAL:<NAME:", F::Network, kDial),
    Plain(T::Hang, "<HANG>", F::Network),
    // system settings, desktop and shell
    Closed(T::Screen, "<SCREEN:", F::System, 11, kMode),
    Closed(T::KeyDel, "<KEYDEL:", F::System, 9, kKeyDelay),
    Closed(T::KeySpd, "<KEYSPD:", F::System, 10, kKeySpeed),
    Closed(T::SsTime, "<SSTIME:", F::System, 10, kSaverMinutes),
    Closed(T::WbSize, "<WBSIZE:", F::System, 10, kBorder),
    Fields(T::WallT, "<WALLT:", F::System, kFileX),
    Fields(T::WallC, "<WALLC:", F::System, kFileX),
    Fields(T::WallS, "<WALLS:", F::System, kFileX),
    Fields(T::WallP, "<WALLP:", F::System, kWallP),
    Plain(T::CpOpen, "<CPOPEN>", F::System),
    Fields(T::CpRun, "<CPRUN:", F::System, kCpRun),
    Plain(T::Beep, "<BEEP>", F::System),
    Fields(T::DefPrt, "<DEFPRT:", F::System, kPrinterX),
    Fields(T::Explore, "<EXPLORE:", F::System, kFolderX),
    Plain(T::LogOff, "<LOGOFF>", F::System),
    Plain(T::Reboot, "<REBOOT>", F::System),
    Plain(T::Shutdown, "<SHUTDOWN>", F::System),
    Plain(T::PowerOff, "<POWEROFF>", F::System),
    Plain(T::SsOn, "<SSON>", F::System),
    Plain(T::SsOff, "<SSOFF>", F::System),
    Plain(T::CascDesk, "<CASCDESK>", F::System),
    Plain(T::TilHDesk, "<TILHDESK>", F::System),
    Plain(T::TilVDesk, "<TILVDESK>", F::System),
    Plain(T::MiniDesk, "<MINIDESK>", F::System),
    Plain(T::RestDesk, "<RESTDESK>", F::System),
    Plain(T::Suspend, "<SUSPEND>", F::System),
    Plain(T::Undock, "<UNDOCK>", F::System),
    Plain(T::RunDT, "<RUNDT>", F::System),
    Plain(T::RunFC, "<RUNFC>", F::System),
    Plain(T::RunFF, "<RUNFF>", F::System),
    Plain(T::RunRP, "<RUNRP>", F::System),
    Plain(T::ExpCP, "<EXPCP>", F::System),
    Plain(T::ExpDT, "<EXPDT>", F::System),
    Plain(T::ExpDP, "<EXPDP>", F::System),
    Plain(T::ExpFV, "<EXPFV>", F::System),
    Plain(T::ExpFT, "<EXPFT>", F::System),
    Plain(T::ExpMC, "<EXPMC>", F::System),
    Plain(T::ExpNW, "<EXPNW>", F::System),
    Plain(T::ExpPR, "<EXPPR>", F::System),
    Plain(T::ExpPF, "<EXPPF>", F::System),
    Plain(T::ExpRD, "<EXPRD>", F::System),
    Plain(T::ExpRB, "<EXPRB>", F::System),
    Plain(T::ExpSM, "<EXPSM>", F::System),
    Plain(T::ExpSU, "<EXPSU>", F::System),
    Plain(T::ExpUD, "<EXPUD>", F::System),
    Plain(T::EmptyBin, "<EMPTYBIN>", F::System),
    // sound volume, CD and video
    Plain(T::AudOff, "<AUDOFF>", F::Media),
    Plain(T::AudOn, "<AUDON>", F::Media),
    Plain(T::AudUp, "<AUDUP>", F::Media),
    Plain(T::AudDown, "<AUDDOWN>", F::Media),
    Plain(T::AudMute, "<AUDMUTE>", F::Media),
    Plain(T::AudLeft, "<AUDLEFT>", F::Media),
    Plain(T::AudRight, "<AUDRIGHT>", F::Media),
    Plain(T::AudCenter, "<AUDCENTER>", F::Media),
    Plain(T::TrebUp, "<TREBUP>", F::Media),
    Plain(T::TrebDown, "<TREBDOWN>", F::Media),
    Plain(T::BassUp, "<BASSUP>", F::Media),
    Plain(T::BassDown, "<BASSDOWN>", F::Media),
    Plain(T::MidiOff, "<MIDIOFF>", F::Media),
    Plain(T::MidiOn, "<MIDION>", F::Media),
    Plain(T::MidiUp, "<MIDIUP>", F::Media),
    Plain(T::MidiDown, "<MIDIDOWN>", F::Media),
    Plain(T::MidiMute, "<MIDIMUTE>", F::Media),
    Plain(T::MidiLeft, "<MIDILEFT>", F::Media),
    Plain(T::MidiRight, "<MIDIRIGHT>", F::Media),
    Plain(T::MidiCenter, "<MIDICENTER>", F::Media),
    Plain(T::CdPlay, "<CDPLAY>", F::Media),
    Plain(T::CdStop, "<CDSTOP>", F::Media),
    Plain(T::CdPause, "<CDPAUSE>", F::Media),
    Plain(T::CdNext, "<CDNEXT>", F::Media),
    Plain(T::CdPrev, "<CDPREV>", F::Media),
    Closed(T::CdGoto, "<CDGOTO:", F::Media, 10, kTrack),
    Closed(T::CdStep, "<CDSTEP:", F::Media, 11, kCdSeconds),
    Closed(T::CdBack, "<CDBACK:", F::Media, 11, kCdSeconds),
    Plain(T::CdEject, "<CDEJECT>", F::Media),
    Plain(T::CdClose, "<CDCLOSE>", F::Media),
    Fields(T::Avi, "<AVI:", F::Media, kFileX),
    Fields(T::AviI, "<AVII:", F::Media, kFileX),
    Fields(T::AviE, "<AVIE:", F::Media, kFileX),
    // files, file loops and logs
    Fields(T::ChDir, "<CHDIR:", F::File, kFolderX),
    Fields(T::MkDir, "<MKDIR:", F::File, kFolderX),
    Fields(T::DelFile, "<DELFILE:", F::File, kFileX),
    Fields(T::CopyFile, "<COPYFILE:", F::File, kTwoFiles),
    Fields(T::RenFile, "<RENFILE:", F::File, kTwoFiles),
    Fields(T::AdfBeg, "<ADFBEG:", F::File, kFileLoop),
    Plain(T::AdfEnd, "<ADFEND>", F::File),
    Fields(T::BtfBeg, "<BTFBEG:", F::File, kFileLoop),
    Plain(T::BtfEnd, "<BTFEND>", F::File),
    Fields(T::LogFile, "<LOGFILE:", F::File, kLogFile),
    // e-mail
    {T::Email, "<EMAIL:", F::Email, -1, false, LayoutKind::Email, {}},
    // date and time
    {T::Date, "", F::DateTime, -1, false, LayoutKind::Date, {}},
    {T::Time, "", F::DateTime, -1, false, LayoutKind::Time, {}},
}};

// A token added, removed or moved in just one of the enum and the table makes this false and stops
// the build, instead of letting Token() return a neighbouring row.
constexpr bool RowsInIdOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].Id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "the rows of the token table follow TokenId");

// Callers reach fields by name, so within a layout every name is one word in
// camelCase and no two fields share one.
constexpr bool IsFieldName(std::string_view name) {
  // The empty test comes first because name[0] must not be read from an empty view.
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
  // Plain character ranges are used because this has to run at compile time, where the library's
  // isalnum cannot.
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
constexpr bool FieldNamesAreDistinctWords() {
  // Covers the rows that list items. The e-mail token repeats its group and entries fields, and
  // together with date and time it has an empty item list, so those three pass without being
  // examined.
  for (const TokenDef& def : kTable)
    for (std::size_t i = 0; i < def.Items.size(); ++i) {
      // Literals are skipped since their Name holds token characters such as ":" or ">", and the
      // same literal may occur several times in one layout.
      if (!def.Items[i].IsField()) continue;
      if (!IsFieldName(def.Items[i].Name)) return false;
      // Each field is compared only with those after it, which still covers every pair once.
      for (std::size_t j = i + 1; j < def.Items.size(); ++j)
        if (def.Items[j].IsField() && def.Items[j].Name == def.Items[i].Name) return false;
    }
  return true;
}
static_assert(FieldNamesAreDistinctWords(), "each field of a layout has a name of its own, one camelCase word");

// A format name longer than the capacity fails the build here, in either list, rather than at run
// time.
constexpr bool NamesFitFormats() {
  for (std::string_view n : kDateFormatNames)
    if (n.size() > kFormatNameCapacity) return false;
  for (std::string_view n : kTimeFormatNames)
    if (n.size() > kFormatNameCapacity) return false;
  return true;
}
static_assert(NamesFitFormats(), "format names are short strings of 15");

// The named rows by the character after their "<", in table order, so that a
// "<" is compared with the few names that can match it.
struct NameIndex {
  // One list for each value of a byte, so the lookup needs no range check. The pointers lead into
  // kTable, which lives as long as the program.
  std::array<std::vector<const TokenDef*>, 256> ByFirst;
  NameIndex() {
    // Date and Time are left out because their names are empty and Name[1] would lie outside them.
    // The other names have at least "<" and one more character, as a new row must too.
    for (const TokenDef& def : kTable)
      if (def.Kind != LayoutKind::Date && def.Kind != LayoutKind::Time)
        ByFirst[static_cast<unsigned char>(def.Name[1])].push_back(&def);
  }
};

const NameIndex& Names() {
  // Built at the first call, so a match made while other globals are still being initialised finds
  // the index ready. The language runs the constructor once even if several threads arrive here
  // together.
  static const NameIndex index;
  return index;
}

bool StartsWithAt(std::string_view text, std::size_t pos, std::string_view what) {
  // `pos` must not be greater than text.size(): the subtraction is unsigned and would wrap to a
  // huge value. Equal is allowed and matches only an empty `what`.
  return text.size() - pos >= what.size() && text.compare(pos, what.size(), what) == 0;
}

// "<", the name and "{" at pos.
bool FormatAt(std::string_view text, std::size_t pos, std::string_view name) {
  // The "<" itself is not tested; MatchToken has done that before. For a name of 4 characters the
  // "{" must be at pos + 5, and asking for it keeps a short format name from matching the start of
  // a longer one.
  return StartsWithAt(text, pos + 1, name) && pos + 1 + name.size() < text.size() && text[pos + 1 + name.size()] == '{';
}

// Gives 0 past the end, where the plain subtraction would wrap. The walkers limit their steps with
// it, so a token cut off by the end of the text yields shorter or empty fields.
std::size_t Remaining(std::string_view text, std::size_t at) { return at < text.size() ? text.size() - at : 0; }

// A place past the end counts as not holding the character, so callers can probe fixed offsets
// without checking the length first.
bool CharAt(std::string_view text, std::size_t at, char c) { return at < text.size() && text[at] == c; }

// Where a text field ends: at its terminator, at ">" when it also stops
// there, or at the end of the text.
std::size_t TextEnd(const LayoutItem& item, std::string_view text, std::size_t at) {
  // `at` must not be past the end of the text, because callers subtract it from the result. An
  // empty field returns `at` itself.
  for (std::size_t i = at; i < text.size(); ++i)
    if (text[i] == item.Term || ((item.Flags & kStopsAtClose) != 0 && text[i] == '>')) return i;
  return text.size();
}

// The program part runs to ">", unless that ">" closes a "<PARAM>" inside the
// part: then it runs on to the next ">".
std::size_t ProgramEnd(std::string_view text, std::size_t at) {
  constexpr std::string_view kParam = "<PARAM>";
  std::size_t end = text.find('>', at);
  // Without a closing ">" the program takes the rest of the text.
  if (end == std::string_view::npos) return text.size();
  // Looks back from the ">" for a "<PARAM>" that ends there. The length test makes sure that it
  // lies wholly inside the part, and also keeps the start position from going below zero.
  if (end - at + 1 >= kParam.size() && text.compare(end + 1 - kParam.size(), kParam.size(), kParam) == 0) {
    // In "a.exe<PARAM>-x>" the first ">" is at 11 and closes "<PARAM>", so the search goes on and
    // ends at 14. This happens once only: a second "<PARAM>" in the arguments would end the part
    // at its own ">".
    end = text.find('>', end + 1);
    if (end == std::string_view::npos) return text.size();
  }
  return end;
}

std::size_t WalkItems(std::span<const LayoutItem> items, std::string_view text, std::size_t at,
                      detail::FieldSpans* spans) {
  // `at` moves through the text item by item and stays within text.size(), since each step is
  // limited to what remains. TextEnd and StartsWithAt depend on that.
  for (const LayoutItem& item : items) {
    std::size_t length = 0;
    switch (item.Kind) {
      case K::Literal:
        // The characters are not compared with the literal, only passed over. Recognition has
        // already been settled by the name, so a token with a wrong separator keeps its length and
        // its later fields keep their places.
        at += std::min(item.Name.size(), Remaining(text, at));
        // `continue` goes to the next item and so bypasses the recording below, which is for
        // fields only; the field cases leave the switch with `break` to reach it.
        continue;
      case K::OptLiteral:
        // When the literal is absent nothing is consumed and the next item starts at the same
        // place.
        if (StartsWithAt(text, at, item.Name)) at += item.Name.size();
        continue;
      case K::Int:
      case K::IntOrVar:
      case K::Real:
      case K::RealOrVar:
      case K::Chars:
        // The type is spelled out because Width is narrower than the size it is compared with, and
        // std::min needs both to be the same.
        length = std::min<std::size_t>(item.Width, Remaining(text, at));
        break;
      case K::Text:
        // The length stops short of the terminator, which the literal after this item steps over.
        length = TextEnd(item, text, at) - at;
        break;
      case K::Program:
        length = ProgramEnd(text, at) - at;
        break;
    }
    // Recorded before `at` moves, as the span begins there. Empty fields are recorded too, so the
    // spans stay in step with the fields of the layout.
    if (spans) spans->Add(item, at, length);
    at += length;
  }
  return at;
}

std::string_view Piece(std::string_view text, std::size_t at, std::size_t length) {
  // The guard is needed because substr throws when its start is past the end. A length that
  // reaches too far is cut by substr itself.
  return at < text.size() ? text.substr(at, length) : std::string_view{};
}

// The e-mail token: its codes decide which texts follow, each text ending at
// byte 1, which is stepped over with it.
std::size_t WalkEmail(std::string_view text, std::size_t at, detail::FieldSpans* spans) {
  // Records a two-character code, moves past it and returns it for the caller to branch on. A code
  // cut short by the end of the text is a shorter view and so equals none of the codes tested
  // below.
  auto code = [&](const LayoutItem& spec) {
    const std::size_t length = std::min<std::size_t>(2, Remaining(text, at));
    const std::string_view value = Piece(text, at, length);
    if (spans) spans->Add(spec, at, length);
    at += length;
    return value;
  };
  auto sohText = [&](const LayoutItem& spec) {
    const std::size_t end = TextEnd(spec, text, at);
    if (spans) spans->Add(spec, at, end - at);
    // Steps over byte 1 as well. If the text ran out before one was found, `end` is already
    // text.size() and the limit keeps `at` from passing it.
    at = std::min(end + 1, text.size());
  };
  // The order of these calls is the order of the parts in the token, as each one moves `at`. With
  // recipients other than "R1", text kind "S3", subject "Hi" and an attachment code other than
  // "A2", the length is 7 + 2 + 2 + 2 + 3 + 2 + 1 = 19.
  code(layout::EmailReceipt);
  const bool chosen = code(layout::EmailRecipients) == "R1";
  std::string_view kind;
  if (chosen) {
    constexpr std::string_view kGroups[] = {"TO", "CC", "BL"};
    // The first group that may still come. Groups are accepted in the order TO, CC, BL, each at
    // most once, and any of them may be missing.
    std::size_t next = 0;
    for (;;) {
      // Only looked at, not consumed, because the two characters may already be the text kind that
      // follows the groups.
      const std::string_view peek = Piece(text, at, 2);
      std::size_t g = next;
      while (g < std::size(kGroups) && peek != kGroups[g]) ++g;
      // No remaining group matches, so the characters are left for the text kind. After CC has
      // been read, for example, a "TO" is no longer taken as a group and ends the list.
      if (g == std::size(kGroups)) break;
      code(layout::EmailGroup);
      sohText(layout::EmailEntries);
      // Moving past the group just read also bounds the loop: after BL no group is left and the
      // next pass ends it.
      next = g + 1;
    }
  }
  kind = code(layout::EmailTextKind);
  // The text kind decides which texts follow: "S1" has body and subject, "S3" the subject alone,
  // "S4" a file and subject. With another code no text is read, and the attachment code is
  // expected at once.
  if (kind == "S1") {
    sohText(layout::EmailBody);
    sohText(layout::EmailSubject);
  } else if (kind == "S3") {
    sohText(layout::EmailSubject);
  } else if (kind == "S4") {
    sohText(layout::EmailFile);
    sohText(layout::EmailSubject);
  }
  // The list is present only with "A2"; after another code the next character is taken as the end
  // of the token.
  if (code(layout::EmailAttachKind) == "A2") sohText(layout::EmailAttachList);
  return std::min(at + 1, text.size());  // the closing ">"
}

// Date: short form "{" Z "}>", long form "{" Z D nnn "}" [vv] ">".
// Time: "{" Z "}" [vv] ">". The name ends at pos + L, so Z stands at pos + L + 2.
std::size_t WalkDateTime(bool date, std::size_t nameLength, std::string_view text, std::size_t pos,
                         detail::FieldSpans* spans) {
  // Skips "<", the name and "{". With a name of 4 characters at pos 0, the name fills 1 to 4, "{"
  // is at 5 and Z at 6.
  const std::size_t z = pos + nameLength + 2;
  // Unlike the e-mail helpers this one moves nothing: the fields sit at fixed offsets from Z. A
  // field past the end is recorded with length 0.
  auto field = [&](const LayoutItem& spec, std::size_t at) {
    if (spans) spans->Add(spec, at, std::min<std::size_t>(spec.Width, Remaining(text, at)));
  };
  auto end = [&](std::size_t at) { return std::min(at, text.size()); };
  field(layout::LeadingZeros, z);
  // The short form has "}" at z + 1 and ">" at z + 2. It is tested before the split because date
  // and time share it, and it covers the name's length plus 5 characters.
  if (CharAt(text, z + 2, '>')) return end(z + 3);
  if (!date) {
    // The time's longer form puts the variable right after "}", at z + 2 and z + 3, with ">" at z
    // + 4. Without a ">" at z + 2 this form is assumed and the digits are not checked.
    field(layout::TextVariable, z + 2);
    return end(z + 5);
  }
  // In the long date D is at z + 1, the three day digits at z + 2 to z + 4 and "}" at z + 5. A ">"
  // at z + 6 therefore means that there is no variable.
  field(layout::Direction, z + 1);
  field(layout::DayOffset, z + 2);
  if (CharAt(text, z + 6, '>')) return end(z + 7);
  // The variable takes z + 6 and z + 7 and ">" is at z + 8, which makes the token the name's
  // length plus 11 characters long.
  field(layout::TextVariable, z + 6);
  return end(z + 9);
}

}  // namespace

namespace layout {
// These have external linkage only because the header declares them extern; a const at namespace
// scope would otherwise be private to its source file. The builders are constexpr, so the values
// are ready before any run-time initialisation.
const LayoutItem LeadingZeros = Chars("leadingZeros", 1);
const LayoutItem Direction = Chars("direction", 1);
const LayoutItem DayOffset = Num("days", 3);
const LayoutItem TextVariable = Num("variable", 2);
// The e-mail codes are 2 wide here, and WalkEmail reads them with a 2 of its own. Both have to
// change together.
const LayoutItem EmailReceipt = Chars("receipt", 2);
const LayoutItem EmailRecipients = Chars("recipients", 2);
const LayoutItem EmailGroup = Chars("group", 2);
// The e-mail texts must end at kSoh, because WalkEmail steps over exactly one terminator after
// each. Body and file carry kExpands, while entries, subject and attachment list do not.
const LayoutItem EmailEntries = Text("entries", kSoh);
const LayoutItem EmailTextKind = Chars("textKind", 2);
const LayoutItem EmailBody = TextX("body", kSoh);
const LayoutItem EmailSubject = Text("subject", kSoh);
const LayoutItem EmailFile = TextX("file", kSoh);
const LayoutItem EmailAttachKind = Chars("attachments", 2);
const LayoutItem EmailAttachList = Text("attachmentList", kSoh);
}  // namespace layout

// A view of the static table, so it stays valid for the whole run and copies nothing.
std::span<const TokenDef> TokenTable() { return kTable; }

// The id is used as an index without a range check. TokenId::Count_, which a fresh TokenFields
// holds, has no row and must not be passed.
const TokenDef& Token(TokenId id) { return kTable[static_cast<std::size_t>(id)]; }

namespace detail {

// Returns the token's length from its "<", not an end position. It relies on the caller having
// recognised the token, since neither the name nor the "<" is compared again. With `spans` null it
// only measures; `format` matters just for date and time, whose name length depends on it.
std::size_t WalkToken(const TokenDef& def, std::uint8_t format, std::string_view text, std::size_t pos,
                      FieldSpans* spans) {
  std::size_t end = pos;
  switch (def.Kind) {
    case LayoutKind::Items:
      end = WalkItems(def.Items, text, pos + def.Name.size(), spans);
      break;
    case LayoutKind::Email:
      end = WalkEmail(text, pos + def.Name.size(), spans);
      break;
    case LayoutKind::Date:
      // The row's own name is empty, so the length of the name in the text has to come from the
      // format number. A wrong number would shift every offset after it.
      end = WalkDateTime(true, DateFormatName(format).size(), text, pos, spans);
      break;
    case LayoutKind::Time:
      end = WalkDateTime(false, TimeFormatName(format).size(), text, pos, spans);
      break;
  }
  return end - pos;
}

}  // namespace detail

TokenMatch MatchToken(std::string_view text, std::size_t pos) {
  // Needs one character after the "<", both because no token is shorter and because that character
  // is the key to the index. The sum is tested before text[pos] is read. An empty match is
  // returned when there is no token.
  if (pos + 1 >= text.size() || text[pos] != '<') return {};
  for (const TokenDef* def : Names().ByFirst[static_cast<unsigned char>(text[pos + 1])]) {
    if (!StartsWithAt(text, pos, def->Name)) continue;
    // A failed check moves on to the next candidate instead of giving up, so the other names and
    // the formats still get their turn. CloseAt is converted only behind CloseChecked, since it is
    // -1 in rows without an offset.
    if (def->CloseChecked && !CharAt(text, pos + static_cast<std::size_t>(def->CloseAt), '>')) continue;
    // Named tokens carry format 0, and the formats below start at 1, so 0 stands for no format.
    // The null means that only the length is wanted; reading the fields needs a walk of its own.
    return {def, detail::WalkToken(*def, 0, text, pos, nullptr), 0};
  }
  // Reached only when no named row matched, so a named token wins over a format. These names are
  // compared one after another, as they are not in the index.
  for (std::size_t f = 0; f < kDateFormatNames.size(); ++f)
    if (FormatAt(text, pos, kDateFormatNames[f])) {
      // Format numbers count from 1 while the name list counts from 0: the first name gives format
      // 1. The walk below gets this number, not the index.
      const auto format = static_cast<std::uint8_t>(f + 1);
      return {&Token(TokenId::Date), detail::WalkToken(Token(TokenId::Date), format, text, pos, nullptr), format};
    }
  // Tried after the dates, so a name present in both lists would be taken as a date.
  for (std::size_t f = 0; f < kTimeFormatNames.size(); ++f)
    if (FormatAt(text, pos, kTimeFormatNames[f])) {
      // Time formats are numbered from 1 again, separately from the dates, so a format number has
      // meaning only together with the token's id.
      const auto format = static_cast<std::uint8_t>(f + 1);
      return {&Token(TokenId::Time), detail::WalkToken(Token(TokenId::Time), format, text, pos, nullptr), format};
    }
  return {};
}

}  // namespace foundation
