/*
 * Decides which pages a wizard kind goes through and how a page's controls are set when it
 * appears. Fixed tables hold each kind's page list, the conditions on showing a page and the
 * loader names; the functions combine them with the answers given so far. SettlePosition asks
 * PageApplies about one page after another, and the two walks are repeated calls of it.
 * ShowTimeSettings turns earlier answers into a list of control actions and leaves carrying them
 * out to its caller. Positions count from 1 within a kind's list and are not page numbers.
 */
#include "editor/wizard/WizFlow.h"

#include <algorithm>
#include <initializer_list>

#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "hook/GlobData.h"

namespace editor::wizard {
namespace {

// Most kinds end with the activation tail: how the macro starts (2, 84, 85,
// 3), its scope (7, 8), its window title (37), a menu (9), nickname and icon (10).
const std::vector<WizKindInfo>& Kinds() {
  static const std::vector<WizKindInfo> kinds = {
      {"Type Text and Keystrokes", "Type Text", 14, {1, 14, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Have Text, Keystrokes and Symbols typed into your programs automatically.",
       {"\xBBInsert commonly used phrases into your Word Processor, E-Mail and other programs such as",
        "     Name, Address, Phone",
        "     Headers && Footers",
        "     E-Mail Taglines",
        "\xBBInsert common keystrokes such as tabs or ALT commands to invoke menu options."}},
      {"Paste Text or Graphic", "Paste", 20, {1, 13, 12, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Have Text or Graphic images pasted into your programs automatically.",
       {"\xBBInsert commonly used phrases, paragraphs or boilerplate into your  Word Processor, E-Mail and other programs such as",
        "     Answers to frequently asked questions",
        "     Sales quotes",
        "     Legal, Medical, Real Estate, etc documents",
        "\xBBInsert graphic images into your documents."}},
      {"Type Symbol", "Symbols", 18, {1, 4, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Place an international character or a symbol in your programs.",
       {"\xBBInsert Western European Language characters including \xE2 \xE8 \xF6 \xEE \xFA \xD6 \xCB \xC6 \xDF \xF1 and more",
        "\xBBInsert Western European Language punctuation such as \xA1 \xBF",
        "\xBBInsert Math Symbols such as \xF7 \xD7 \x89 \xB1 \xBC \xBD \xBE",
        "\xBBInsert Currency Symbols such as \xA2 \xA3 \xA5 $",
        "\xBBInsert Legal Symbols such as \xAE \xA9 \x99"}},
      {"Launch or Activate", "Launch", 18, {1, 30, 31, 32, 33, 34, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Launch a program or a document.  Or switch to a program that is already running.",
       {"\xBBSwitch to your E-Mail program if it is running; otherwise, launch and run it.",
        "\xBBOpen a Word Document",
        "\xBBOpen a spreadsheet document",
        "\xBBLaunch your database program"}},
      {"Go To A Web Site", "WEB", 20, {1, 21, 22, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Go to a web site or initiate an ftp download.",
       {"\xBBGo to your favorite web site.",
        "\xBB" "Download the latest version of a software program"}},
      {"Type Date or Time", "Date Or Time", 13, {1, 17, 18, 20, 19, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Type the current, future or past date or time into your programs.",
       {"\xBBTime stamp your documents with today's date and time.",
        "\xBB" "Date and time stamp your E-Mail",
        "\xBBPlace yesterday or tomorrow's date in your document"}},
      {"Capture A Macro", "Capture", 18, {1, 59, 60, 61, 3, 10, 62, 63},
       "Capture all mouse clicks, movements and key presses into a macro.",
       {"\xBB" "Capture a repetitive set of commands",
        "\xBB" "Capture pressing buttons on forms",
        "\xBB" "Capture a drawing in a paint program"}},
      {"Network Connections", "Network", 18, {1, 5, 6, 29, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Connect, Disconnect or Toggle Network drives.",
       {"\xBB" "Access the network server or another computer",
        "\xBBMake network connections temporary",
        "\xBB" "Bypass Network Neighborhood"}},
      {"Reboot Or Logoff", "Reboot", 18, {1, 11, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Logoff, Reboot or Shut Down your computer.",
       {"\xBB" "Bypass explorer, task manager, etc.",
        "\xBBShut down and power off with a single command"}},
      {"Create A Reminder", "Reminder", 14, {1, 26, 3, 10},
       "Create a reminder to be displayed at a specific time.",
       {"\xBBRemind yourself of an appointment or meeting.",
        "\xBBRemind yourself of birthdays or anniversaries",
        "\xBBRemind yourself of a chore",
        "\xBBRemind yourself of an upcoming event"}},
      {"File Management", "Files", 20, {1, 48, 49, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Copy, Delete, Rename Files.  Change current folder.",
       {"\xBB" "Backup files",
        "\xBB" "Delete temporary files",
        "\xBB" "Change folder prior to using an open dialog box"}},
      {"Dialup Networking", "Dial-Up", 18, {1, 27, 28, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Connect and Disconnect to the Internet and other computers using Dial-Up Networking.",
       {"\xBBQuick one keystroke access to dialing up the Internet and hanging up the phone"}},
      {"Set Display Resolution", "Display", 18, {1, 16, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Change the display resolution.",
       {"\xBBMaintain screen resolution preferences among multiple users",
        "\xBB" "Develop presentations or html that is optimized for all screen resolutions",
        "\xBBView graphics in high color resolutions",
        "\xBBMaintain multiple settings for laptop and desktop"}},
      {"Set Default Printer", "Printer", 18, {1, 15, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Choose a Default Printer.",
       {"\xBBSwitch between color and non color printers",
        "\xBBMaintain printer preferences among multiple users",
        "\xBBQuickly fax documents"}},
      {"CD-Rom Functions", "Audio CD", 16, {1, 42, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Play an Audio CD-Rom.",
       {"\xBBPlay your favorite music CDs",
        "\xBBPause your CD to answer the phone",
        "\xBBRepeat a favorite song (go to previous, next or specific track)",
        "\xBBOpen and close CD Tray"}},
      {"Play A Video Clip", "Video Clip", 14, {1, 24, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Play a Video Clip.",
       {"\xBB" "Display and watch a favorite video clip"}},
      {"Sounds and Volume", "Sound", 18, {1, 43, 44, 45, 46, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Play a sound or set audio volume, treble and bass controls.",
       {"\xBBPlay an audio clip to alert you of an event",
        "\xBB" "Adjust volume down or up depending on music being played",
        "\xBBMute the volume when on the phone",
        "\xBB" "Adjust treble and bass volume depending on music being played"}},
      {"Enter On-Line Sweepstakes", "Sweepstakes", 13, {1, 71, 72, 2, 84, 85, 3, 7, 8, 37, 9, 10, 73},
       "Enter sweepstakes on the Internet.",
       {"\xBB" "Automatically fill out a sweepstakes form on the Internet",
        "\xBBPotentially win free prizes"}},
      {"Change Desktop Wallpaper", "Wallpaper", 14, {1, 23, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Change the desktop wallpaper.",
       {"\xBBPlace your favorite images on the desktop",
        "\xBBPlace a family picture on the desktop",
        "\xBBTile the image (multiple copies spread over the desktop)",
        "\xBBStretch, Center or Position the image on the desktop"}},
      {"Change Window Size Or Position", "Window Size", 13, {1, 35, 33, 36, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Resize or Position a Window.",
       {"\xBB" "Automatically position windows where you want them",
        "\xBBResize windows to allow perfect alignment of Windows",
        "\xBBPosition the topmost window in the center, top corner or where ever you want."}},
      {"Maximize, Minimize, Restore Windows", "Maximize", 14, {1, 38, 39, 40, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Maximize, Minimize, Restore, Hide, Close Windows.",
       {"\xBBMaximize or Minimize the topmost Window with a keystroke",
        "\xBBTemporarily hide windows and then restore (unhide) them when needed",
        "\xBBShut down the topmost program with a keystroke."}},
      {"Open Explorer Folder", "Explorer", 16, {1, 25, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Open up an Explorer Folder.",
       {"\xBBGo directly to a specified folder in Explorer",
        "    Clean up your cookie folder",
        "    Clean up your temp folder",
        "    Rearrange your start menu folders"}},
      {"Desktop Goodies", "Desktop", 16, {1, 47, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Cascade, Tile, Minimize or Restore All Windows. Undock and suspend computer.",
       {"\xBBQuickly unclutter your desktop",
        "\xBB" "Align all windows on your desktop with a keystroke",
        "\xBBUndock your computer from a docking station by pressing a key"}},
      {"Screen Saver Options", "Screen Saver", 13, {1, 41, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Set Screen Saver Settings.",
       {"\xBB" "Deactivate (set to \"none\") your screen saver with a keystroke",
        "\xBB" "Change the screen saver activation time",
        "\xBBTurn on your screen saver instantly"}},
      {"Create Popup Menu", "Menu", 20, {1, 50, 51, 88, 87, 52, 3, 10},
       "Build a popup menu of macros.",
       {"\xBBGroup all your common macros into one menu",
        "\xBB" "Activate the menu with a hot key, Snipword or system tray icon",
        "\xBB" "Display menu as a set of icons, macro names, or first part of macro contents"}},
      {"Build Macros From Other Macros", "Build", 18, {1, 64, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Build a macro from other macros.",
       {"\xBB" "Combine macros together to perform lengthy operations"}},
      {"Create a Single Macro Command", "Single", 18, {1, 53, 54, 55, 56, 57, 58, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Build a macro consisting of a single macro command.  All available macro commands are accessible through this option.",
       {"\xBB" "Build macro parts (building blocks) that can be incorporated into multiple macros"}},
      {"Set Up The Program For The First Time", "First Use", 16, {65, 70, 66, 67, 74, 68, 69},
       "First time use of the program",
       {"\xBB" "Configure program settings to your liking",
        "\xBBSet up some initial macros"}},
      {"Send E-Mail", "E-Mail", 20, {1, 78, 28, 75, 76, 81, 82, 83, 77, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Send E-Mail and Attachments to one or more recipients.",
       {"\xBBSend a set of instructions to a user.  Prompt for user.",
        "\xBBSend a message to a specific set of friends or associates.  Prompt for message.",
        "\xBBSend favorite pictures or other attachments.",
        "\xBBSend data captured in the clipboard."}},
      {"Open or Run Control Panel", "Control Panel", 13, {1, 86, 2, 84, 85, 3, 7, 8, 37, 9, 10},
       "Open up the Control Panel or Run a Control Panel Applet.",
       {"\xBBQuickly go directly to Internet Settings to make changes.",
        "\xBBQuickly go directly to Display Properties to make changes.",
        "\xBBQuickly go directly to Network Options to make changes.",
        "\xBBQuickly go directly to System Properties to make changes.",
        "\xBBQuickly go directly to Accessibility Options to make changes."}},
  };
  return kinds;
}

// True as soon as one of the named controls is chosen; an empty list gives false.
bool AnyChosen(const WizAnswers& a, std::initializer_list<const char*> controls) {
  return std::any_of(controls.begin(), controls.end(), [&a](const char* c) { return a.Chosen(c); });
}

}  // namespace

// The pointer leads into the static table, so it stays valid until the program ends and must not
// be deleted. Callers have to test for null, which is the answer to a kind outside 1 …
// kWizKindCount.
const WizKindInfo* KindInfo(int kind) {
  if (kind < 1 || kind > kWizKindCount) return nullptr;
  // Kinds count from 1 and the vector from 0: kind 28 reads element 27. This relies on the table
  // having at least kWizKindCount entries, so the constant and the table must change together.
  return &Kinds()[static_cast<std::size_t>(kind - 1)];
}

// Joins the example lines into one label caption, with the break between lines and none after the
// last. No examples give an empty string.
std::string ExamplesText(const WizKindInfo& info) {
  std::string text;
  for (const char* line : info.Examples) {
    // The label line break is line feed first, then carriage return, the reverse of the usual
    // Windows order; the captions set for page 22 use the same pair.
    if (!text.empty()) text += "\n\r";
    text += line;
  }
  return text;
}

// Tells whether page 9, which offers a menu to put the macro in, would have nothing to offer. The
// result is handed to PageApplies and the walks as noMenus, so they need no access to the macro
// table.
bool NoMenus(const hook::TGlobData& table) {
  // The count comes from a table filled elsewhere, so it is limited before it serves as a loop
  // bound. A negative count becomes 0, the loop does not run and the answer is true; one above
  // kMaxMacros cannot lead to reads past the last macro slot.
  const int count = std::clamp<int>(table.Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  // Macro slots are numbered from 1, so the slot equal to count is included.
  for (int n = 1; n <= count; ++n) {
    const auto scope = table.Get(hook::gd::MacroScope, n);
    // Either menu scope is enough, and the first one found settles the answer.
    if (scope == foundation::scPopupMenu || scope == foundation::scFloatingMenu) return false;
  }
  return true;
}

// A row holds a page, a kind filter and its clauses. Filter 0 means the rule counts for whichever
// kind has the page, 12 means only kind 12, and -20 means kinds other than 20. Inner braces hold
// alternatives, outer ones conditions that must hold together: page 81 needs P75Prompt unchosen,
// and also either P75cc chosen or P75Now unchosen. A null control asks whether a menu exists.
const std::vector<SkipRule>& SkipRules() {
  // Read as: shown only when (… or …) and (… or …).
  static const std::vector<SkipRule> rules = {
      {3, 0, {{{"P2Other", false}}, {{"P87Yes", false}}}},
      {7, 0, {{{"P2Other", false}}, {{"P2Timed", false}}}},
      {8, 0, {{{"P2Other", false}}, {{"P2Timed", false}}, {{"P7Global", false}}}},
      {9, 0, {{{nullptr, true}}}},
      {18, 0, {{{"P17Time", false}}}},
      {19, 0, {{{"P17Date", false}}}},
      {20, 0, {{{"P17Time", false}}}},
      {28, 12, {{{"P27Hang", false}}}},
      {28, 29, {{{"P78RAS", true}}}},
      {31, 0, {{{"P30OpenDoc", false}}, {{"P30Act", false}}}},
      {32, 0, {{{"P30OpenDoc", false}}, {{"P30Act", false}}}},
      {33, 20, {{{"P35RepTop", false}}, {{"P35SizeTop", false}}}},
      {33, -20, {{{"P30OpenDoc", false}}, {{"P30LaunchOnly", false}}}},
      {34, 0, {{{"P30OpenDoc", true}}}},
      {37, 0, {{{"P2Other", true}}, {{"P84Title", true}}}},
      {40, 0, {{{"P39Choice", true}}}},
      {44, 0, {{{"P43Audio", true}}}},
      {45, 0, {{{"P43MIDI", true}}}},
      {46, 0, {{{"P43Play", true}}}},
      {52, 0, {{{"P87Yes", false}}}},
      {54, 0, {{{"P53Text", true}}}},
      {55, 0, {{{"P53System", true}}}},
      {56, 0, {{{"P53Program", true}}}},
      {57, 0, {{{"P53Macro", true}}}},
      {76, 0, {{{"P75Prompt", false}}}},
      {81, 0, {{{"P75Prompt", false}}, {{"P75cc", true}, {"P75Now", false}}}},
      {82, 0, {{{"P75Prompt", false}}, {{"P75Blind", true}, {"P75Now", false}}}},
      {84, 0, {{{"P2Other", true}}}},
      {85, 0, {{{"P2Other", true}}, {{"P84MouseClick", true}}}},
      {88, 0, {{{"P51Icons", true}}}},
  };
  // No rule names a page that opens or closes a kind's list (1, 65, 10, 63, 69, 73). Keep it so:
  // SettlePosition stops at the ends of the list without finding a page that applies, so a rule on
  // an end page would not hide it.
  return rules;
}

// A page without a rule for this kind is shown. Where several rules match, each must be satisfied,
// so adding a rule can only hide a page in more cases, never bring it back.
bool PageApplies(int page, int kind, const WizAnswers& a, bool noMenus) {
  for (const SkipRule& rule : SkipRules()) {
    // Passes over rules for other pages or kinds. Page 33 has two: in kind 20 the row with 20
    // counts and the row with -20 is skipped, while in kind 4 it is the other way round, so the
    // same page depends on the P35 answers in one wizard and on the P30 answers in the other.
    if (rule.Page != page || (rule.Kind > 0 && rule.Kind != kind) || (rule.Kind < 0 && -rule.Kind == kind)) continue;
    for (const auto& clause : rule.Clauses) {
      // One matching term satisfies the clause. A clause without terms would never hold and would
      // hide its page for good.
      const bool holds = std::any_of(clause.begin(), clause.end(), [&](const SkipTerm& t) {
        // The test is for equality, so a term with false is met by a control that is not chosen.
        // For the null control the compared value is "there is a menu": with noMenus true, page
        // 9's term compares false with true and the page is dropped.
        return (t.Control ? a.Chosen(t.Control) : !noMenus) == t.Chosen;
      });
      if (!holds) return false;
    }
  }
  return true;
}

// Finds the nearest page that applies, starting with pos itself and moving one way only. A caller
// going to the next page therefore passes pos + 1, since passing the current position would
// normally return it unchanged.
int SettlePosition(const std::vector<int>& pages, int pos, bool forward, int kind, const WizAnswers& answers,
                   bool noMenus) {
  const int count = static_cast<int>(pages.size());
  // 0 is returned only for an empty list. It is not a position, and using it less one as an index
  // would run off the front.
  if (count == 0) return 0;
  // Also takes care of a step beyond either end: from position 11 of 11, asking for 12 gives 11
  // again, so callers recognise the end by the position and not by an error.
  pos = std::clamp(pos, 1, count);
  while (!PageApplies(pages[static_cast<std::size_t>(pos - 1)], kind, answers, noMenus)) {
    const int next = forward ? pos + 1 : pos - 1;
    // At the edge the search stops where it is, so the result is always inside the list. The page
    // there is returned even if its rules fail.
    if (next < 1 || next > count) break;
    pos = next;
  }
  return pos;
}

// Lists the page numbers that would be shown from position `from` on with the answers as they
// stand. For kind 1 with P2Other and P84Title chosen, P84MouseClick not chosen and no menus,
// starting at 1 gives 1, 14, 2, 84, 37, 10: pages 85, 3, 7, 8 and 9 fall out. An unknown kind
// gives an empty list.
std::vector<int> WalkForward(int kind, const WizAnswers& answers, bool noMenus, int from) {
  std::vector<int> shown;
  const WizKindInfo* info = KindInfo(kind);
  if (!info) return shown;
  const int count = static_cast<int>(info->Pages.size());
  // The loop has no condition of its own. A forward search never returns less than it was given,
  // so pos grows by at least one each round until it reaches count. The page list must not be
  // empty, or the first index below would be out of range.
  for (int pos = SettlePosition(info->Pages, from, true, kind, answers, noMenus);;
       pos = SettlePosition(info->Pages, pos + 1, true, kind, answers, noMenus)) {
    shown.push_back(info->Pages[static_cast<std::size_t>(pos - 1)]);
    // Tested after the push so that the last page is listed too; stepping on from here would be
    // clamped back to the same page without end.
    if (pos == count) break;
  }
  return shown;
}

// The counterpart of WalkForward, from the last page down to the first. With the same answers it
// gives the pages of a forward walk from 1 in reverse order, because both ends of each list are
// free of rules.
std::vector<int> WalkBack(int kind, const WizAnswers& answers, bool noMenus) {
  std::vector<int> shown;
  const WizKindInfo* info = KindInfo(kind);
  if (!info) return shown;
  const int count = static_cast<int>(info->Pages.size());
  // Here the search goes towards 1, so a hidden page is passed on its lower side. Searching
  // forward would lead back to the page just listed and the loop would not end.
  for (int pos = SettlePosition(info->Pages, count, false, kind, answers, noMenus);;
       pos = SettlePosition(info->Pages, pos - 1, false, kind, answers, noMenus)) {
    shown.push_back(info->Pages[static_cast<std::size_t>(pos - 1)]);
    if (pos == 1) break;
  }
  return shown;
}

// Bypassing skips position 1, which is page 1 in the ordinary kinds. The first-use list opens with
// page 65, its welcome page, which is kept whatever `bypass` says.
int StartPosition(int kind, bool bypass) { return bypass && kind != kFirstUseKind ? 2 : 1; }

// Ties pages to the names of their loaders. The name cannot be worked out from the page number, as
// page 65 is listed with LoadP66, so look it up through LoaderOf.
const std::vector<PageLoader>& PageLoaders() {
  static const std::vector<PageLoader> loaders = {
      {3, "LoadP3", false},   {4, "LoadP4", true},    {6, "LoadP6", false},   {8, "LoadP8", false},
      {9, "LoadP9", false},   {10, "LoadP10", false}, {14, "LoadP14", false}, {15, "LoadP15", false},
      {16, "LoadP16", false}, {18, "LoadP18", false}, {19, "LoadP19", false}, {25, "LoadP25", false},
      {28, "LoadP28", false}, {32, "LoadP32", true},  {50, "LoadP50", true},  {59, "LoadP59", true},
      {62, "LoadP62", true},  {64, "LoadP64", true},  {65, "LoadP66", true},  {76, "LoadP76", true},
      {81, "LoadP81", true},  {82, "LoadP82", true},  {86, "LoadP86", true},
  };
  return loaders;
}

// Null is an ordinary answer here, since many pages, such as 1 and 2, have no loader. Otherwise
// the pointer leads into the static table and stays valid.
const PageLoader* LoaderOf(int page) {
  for (const PageLoader& l : PageLoaders())
    if (l.Page == page) return &l;
  return nullptr;
}

namespace {

// Collects a page's show-time actions.
struct Actions {
  // Order counts: several pages first hide or enable a group and then set part of it differently,
  // so the actions have to be carried out from front to back.
  std::vector<ShowAction> List;
  void Add(ShowAction::Op op, std::initializer_list<const char*> controls) {
    for (const char* c : controls) List.push_back({op, c, {}, 0});
  }
  void Caption(const char* control, std::string text) { List.push_back({ShowAction::Caption, control, std::move(text), 0}); }
  void Focus(const char* control) { Add(ShowAction::Focus, {control}); }
  // Shown and enabled when `on`, else hidden and disabled.
  void ShowIf(bool on, std::initializer_list<const char*> controls) { Add(on ? ShowAction::Show : ShowAction::Hide, controls); }
  // `first` enabled and `second` disabled when `on`, else the reverse.
  void EnableIf(bool on, std::initializer_list<const char*> first, std::initializer_list<const char*> second) {
    // Exactly one of the two groups ends up enabled, which suits a pair of alternatives such as a
    // typed path and a list of installed programs. Visibility is not touched.
    Add(on ? ShowAction::Enable : ShowAction::Disable, first);
    Add(on ? ShowAction::Disable : ShowAction::Enable, second);
  }
};

// The first of `choices` whose radio is chosen; -1 for none.
int WhichChosen(const WizAnswers& a, std::initializer_list<const char*> choices) {
  // The order of the names decides both the number returned and which one wins should two be
  // chosen. Callers use the number as an index into arrays written in the same order.
  int i = 0;
  for (const char* c : choices) {
    if (a.Chosen(c)) return i;
    ++i;
  }
  return -1;
}

// Lays out the page for the way of starting chosen on page 2: hot key, Snipword or schedule. If
// none of the three is chosen, only the schedule's detail panels are hidden and the other controls
// stay as they were.
void Page3(Actions& x, const WizAnswers& a) {
  // Hides the six detail panels first, so that one left over from an earlier visit does not remain
  // beside the panel shown further down.
  x.Add(ShowAction::Hide, {"OncePanel", "HourlyPanel", "DailyPanel", "WeeklyPanel", "MonthlyPanel", "OtherPanel"});
  const auto keys = {"P3KeyList", "P3HotKeyEntry", "P3HotKeyLabel", "P3HotKeyLabel2"};
  const auto snip = {"P3SnipwordName", "P3SnipwordLabel"};
  if (a.Chosen("P2HotKey")) {
    x.ShowIf(true, keys);
    x.ShowIf(false, snip);
    // The time-out panel is part of the schedule: it would lie over the key list.
    x.ShowIf(false, {"Sched1Panel", "IdlePanel"});
    x.Focus("P3HotKeyEntry");
  } else if (a.Chosen("P2Snipword")) {
    x.ShowIf(true, snip);
    x.ShowIf(false, keys);
    x.ShowIf(false, {"Sched1Panel", "IdlePanel"});
    x.Focus("P3SnipwordName");
  } else if (a.Chosen("P2Timed")) {
    x.ShowIf(false, keys);
    x.ShowIf(false, snip);
    x.ShowIf(true, {"Sched1Panel"});
    static const char* const kDetail[] = {"OncePanel", "HourlyPanel", "DailyPanel",
                                          "WeeklyPanel", "MonthlyPanel", "OtherPanel"};
    // These names and kDetail run in parallel: Weekly gives 3, and kDetail[3] is WeeklyPanel. A
    // new interval has to be put at the same place in both.
    const int chosen = WhichChosen(a, {"Once", "Hourly", "Daily", "Weekly", "Monthly", "Other"});
    // With no interval chosen the index is -1, which must not reach the array; the detail panels
    // then all stay hidden.
    if (chosen >= 0) x.ShowIf(true, {kDetail[chosen]});
  }
}

// Sets the page for a macro bound to a program or to a window title, as answered on page 7. With
// P7Global chosen, the skip rules drop this page altogether.
void Page8(Actions& x, const WizAnswers& a) {
  const auto title = {"P8Title", "P8TitleLabel", "P8Examples"};
  const auto program = {"P8ProgPath", "P8Path", "P8Browse", "P8Installed",
                        "P8InstallBox", "P8ProgLabel", "P8NameLabel", "P8EXELabel"};
  if (a.Chosen("P7SpecProg")) {
    x.ShowIf(false, title);
    x.ShowIf(true, program);
    x.Add(ShowAction::HideOnly, {"P8ProgPanel"});
    // Has to follow the ShowIf above, which enables the whole program group. In the opposite
    // order, the path box and the installed list would both be left enabled.
    x.EnableIf(a.Chosen("P8ProgPath"), {"P8Browse", "P8Path"}, {"P8InstallBox"});
  } else if (a.Chosen("P7SpecWin")) {
    x.ShowIf(true, title);
    x.ShowIf(false, program);
    x.Focus("P8Title");
  }
}

// The Paste wizard asks page 13 before this one, so the kind of content is known by now. Text gets
// the memo; a text file and a bitmap share the path box and Browse button and differ only in the
// caption.
void Page12(Actions& x, const WizAnswers& a) {
  const auto text = {"P12Text2Label", "P12MyMemo", "P12Symbols"};
  const auto file = {"P12Path", "P12Browse"};
  if (a.Chosen("P13Text")) {
    x.Caption("P12Text1Label", "Enter the text you want pasted into your program.");
    x.ShowIf(true, text);
    x.ShowIf(false, file);
    x.Focus("P12MyMemo");
  } else if (a.Chosen("P13File") || a.Chosen("P13Graphic")) {
    x.Caption("P12Text1Label", a.Chosen("P13File")
                                   ? "Enter the path and name of the text file to be pasted into your program."
                                   : "Enter the path and name of the bitmap file to be pasted into your program.");
    x.ShowIf(false, text);
    x.ShowIf(true, file);
    x.Focus("P12Path");
  }
}

// Words the path prompts for the file operation chosen on page 48. Copying and renaming ask for a
// second name; the other operations hide that field.
void Page49(Actions& x, const WizAnswers& a) {
  struct Choice {
    const char* Radio;
    const char* FileLabel;
    const char* NewNameLabel;  // nullptr: no new name asked
  };
  static const Choice kChoices[] = {
      {"P48ChangeDir", "Name of folder to change to", nullptr},
      {"P48CopyFile", "Path and name of file to copy", "Path and name of new file"},
      {"P48RenameFile", "Path and name of file to rename", "New name of file"},
      {"P48CreateFolder", "Name of folder to create", nullptr},
      {"P48DeleteFile", "Path and name of file to delete", nullptr},
  };
  // Stays false if no operation is chosen, so the second field is hidden and the first label keeps
  // the caption it had.
  bool newName = false;
  for (const Choice& c : kChoices) {
    if (!a.Chosen(c.Radio)) continue;
    x.Caption("P49FileLabel", c.FileLabel);
    // A null label must not be turned into a caption string. The old caption can stay, as the
    // field is about to be hidden.
    if (c.NewNameLabel) x.Caption("P49NewNameLabel", c.NewNameLabel);
    newName = c.NewNameLabel != nullptr;
    break;
  }
  x.ShowIf(newName, {"P49NewName", "P49NewNameLabel"});
  x.Focus("P49Path");
}

}  // namespace

// Works out what to set each time a page appears, so that going back and changing an answer is
// reflected on the next visit. Pages without a case give an empty list. Only page 4 uses
// symbolIndex, to put the grid back on that cell.
std::vector<ShowAction> ShowTimeSettings(int page, int kind, const WizAnswers& a, int symbolIndex) {
  (void)kind;
  Actions x;
  switch (page) {
    case 3: Page3(x, a); break;
    case 4:
      x.List.push_back({ShowAction::Cell, "P4SymbolGrid", {}, symbolIndex});
      x.Focus("P4SymbolGrid");
      break;
    case 6: {
      // One answer is singled out, and whatever else is chosen on page 5 gets the connect wording
      // and the network path fields. Page 29 splits on the same test, so the two pages agree.
      const bool disconnect = a.Chosen("P5Disconnect");
      x.ShowIf(!disconnect, {"P6Browse", "P6ProgPath", "P6NetLabel"});
      x.Caption("P6LocalLabel", disconnect ? "Disconnect Local Drive" : "Connect Local Drive");
      break;
    }
    case 8: Page8(x, a); break;
    case 10: x.Focus("P10Nick"); break;
    case 12: Page12(x, a); break;
    case 14: x.Focus("P14MyMemo"); break;
    case 20: {
      // With neither past nor future chosen there is no number of days to ask for: label and field
      // are hidden and the caption is left alone.
      const bool days = AnyChosen(a, {"P20Past", "P20Future"});
      x.ShowIf(days, {"P20FutLabel", "P20Days"});
      if (days) x.Caption("P20FutLabel", a.Chosen("P20Future") ? "Days in the future" : "Days in the past");
      break;
    }
    case 22: {
      const bool web = a.Chosen("P21Web");
      x.Focus("P22URL");
      x.Caption("P22Title", web ? "Enter the URL of the web site (without the http://)"
                                : "Enter the URL of the ftp site (without the ftp://)");
      x.Caption("P22URLLabel", web ? "http://" : "ftp://");
      x.Caption("P22Example", web ? "For example:\n\r   www.example.com/news\n\r   (type no http:// in front)"
                                  : "For example:\n\r   ftp.example.com/pub/setup.tar.gz\n\r   (type no ftp:// in front)");
      break;
    }
    case 23:
      x.ShowIf(a.Chosen("P23Positioned"), {"ScreenPosPanel"});
      x.Focus("P23Bit");
      break;
    case 24: x.Focus("P24Path"); break;
    case 25: x.Focus("P25Path"); break;
    case 26:
      // The reminder's list is 1, 26, 3, 10 and has no page 2 on which to pick a way of starting.
      // Choosing the timed start here makes Page3 show the schedule afterwards; without it, page 3
      // would go by whatever start answer was already set.
      x.Add(ShowAction::Choose, {"P2Timed"});
      x.Focus("P26MyMemo");
      break;
    case 29: {
      const bool disconnect = a.Chosen("P5Disconnect");
      x.ShowIf(!disconnect, {"NetPanel"});
      x.ShowIf(disconnect, {"P29ForceDisc"});
      x.Caption("P29MakePerm", disconnect ? "&Make Disconnection Permanent (Do not Map Drive on Bootup)"
                                          : "&Make Connection Permanent (Map Drive on Windows Bootup)");
      x.Caption("P29ConnLabel", disconnect ? "Disconnect Options" : "Connect Options");
      break;
    }
    case 32: x.EnableIf(a.Chosen("P32ProgPath"), {"P32Browse", "P32Path"}, {"P32InstallBox"}); break;
    case 33: x.Focus("P33Title"); break;
    case 34: x.Focus("P34Path"); break;
    case 36: {
      // The same two fields serve for moving and for resizing. With P35RepTop or P35RepChoice
      // chosen, the field named P36Width is labelled Top and its partner Left, so code reading the
      // values has to look at the page 35 answer before interpreting them.
      const bool position = AnyChosen(a, {"P35RepTop", "P35RepChoice"});
      x.Caption("P36MainLabel", position ? "Enter the new screen position" : "Enter the new window size");
      x.Caption("P36WidthLabel", position ? "Top" : "Width");
      x.Caption("P36HeightLabel", position ? "Left" : "Height");
      x.Focus("P36Width");
      break;
    }
    case 37: x.Focus("P37Title"); break;
    case 39:
    case 40: {
      static const char* const kVerb[] = {"maximize", "minimize", "restore", "close"};
      static const char* const kDone[] = {"maximized", "minimized", "restoredd", "closed"};
      // The number picks a word from both arrays above, so the radios and the two arrays must keep
      // one order: P38Restore gives 2, and kVerb[2] is "restore". For -1 the header keeps its
      // present caption.
      const int chosen = WhichChosen(a, {"P38Max", "P38Min", "P38Restore", "P38Close"});
      // Page 39 has only a header to set and leaves here; the title prompt and the focus below
      // belong to page 40.
      if (page == 39) {
        if (chosen >= 0) x.Caption("P39Header", std::string("Would you like to ") + kVerb[chosen]);
        break;
      }
      if (chosen >= 0)
        x.Caption("P40Header", std::string("Enter the title of the window that should be ") + kDone[chosen] +
                                   ".  The \x93title\x94 is what appears in the " + "blue caption bar at the top of a window.  A partial " +
                                   "title may be entered.");
      x.Focus("P40Title");
      break;
    }
    case 46: x.Focus("P46FName"); break;
    case 49: Page49(x, a); break;
    case 63: {
      // Repeats the hot key picked on page 3, which the capture wizard shows earlier in its list.
      // The position in that key list serves directly as the index into the names, so the two must
      // stay in the same order.
      const int code = a.Index("P3KeyList");
      const auto& names = foundation::HotKeyNames();
      // An index below 0 or past the last name gives an empty caption, which also clears a key
      // name left from an earlier visit.
      x.Caption("P63Stop1", code >= 0 && code < static_cast<int>(names.size())
                                ? std::string(names[static_cast<std::size_t>(code)].View())
                                : std::string());
      break;
    }
    default: break;
  }
  return x.List;
}

}  // namespace editor::wizard
