/*
 * Turns a parsed script token into the line shown for it: a command kind and a text. The first
 * table row that fits the token supplies the kind and a template; the text is the kind's name
 * followed by the template with its placeholders filled from the token's fields. A second, smaller
 * table overrides some rows for a line a dialog has just made, and tokens it does not list fall
 * back to the main table. Control runs from the public look functions through row search and
 * template expansion to Piece, which formats one field. The tables are constant and no state is
 * kept between calls.
 */
#include "editor/script/DisplayTexts.h"

#include <array>
#include <cmath>

#include "base/Number.h"
#include "editor/script/CommandNames.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/DateTimeText.h"

namespace editor::script {
namespace {

using foundation::TokenFields;
using foundation::TokenId;
using T = TokenId;

// Rows in token order. A token whose sub-code picks its kind or its text has
// one row per value or range; a value no row lists makes no command line.
constexpr DisplayRow kRows[] = {
    // key down and up, lock states
    {T::CtlD, "", 0, 0, 39, " Down"},
    {T::CtlU, "", 0, 0, 39, " Up"},
    {T::AltD, "", 0, 0, 40, " Down"},
    {T::AltU, "", 0, 0, 40, " Up"},
    {T::ShfD, "", 0, 0, 41, " Down"},
    {T::ShfU, "", 0, 0, 41, " Up"},
    {T::WinD, "", 0, 0, 42, " Down"},
    {T::WinU, "", 0, 0, 42, " Up"},
    {T::Tog, "lock", 1, 1, 152, " On"},
    {T::Tog, "lock", 2, 2, 152, " Off"},
    {T::Tog, "lock", 3, 3, 153, " On"},
    {T::Tog, "lock", 4, 4, 153, " Off"},
    {T::Tog, "lock", 5, 5, 154, " On"},
    {T::Tog, "lock", 6, 6, 154, " Off"},
    // mouse
    {T::LDn, "", 0, 0, 25, " Down"},
    {T::LUp, "", 0, 0, 25, " Up"},
    {T::LClk, "", 0, 0, 25, " Click"},
    {T::LDClk, "", 0, 0, 25, " Double Click"},
    {T::RDn, "", 0, 0, 26, " Down"},
    {T::RUp, "", 0, 0, 26, " Up"},
    {T::RClk, "", 0, 0, 26, " Click"},
    {T::RDClk, "", 0, 0, 26, " Double Click"},
    {T::MDn, "", 0, 0, 27, " Down"},
    {T::MUp, "", 0, 0, 27, " Up"},
    {T::MClk, "", 0, 0, 27, " Click"},
    {T::MDClk, "", 0, 0, 27, " Double Click"},
    {T::Wfw, "", 0, 0, 28, " {N:notches} Clicks Forward"},
    {T::Wbw, "", 0, 0, 28, " {N:notches} Clicks Backward"},
    {T::Mmp, "", 0, 0, 24, " Position {NV:x},{NV:y}"},
    {T::Mms, "", 0, 0, 24, " Screen {NV:x},{NV:y}"},
    {T::Mmw, "", 0, 0, 24, " Window {NV:x},{NV:y}"},
    {T::Mmc, "", 0, 0, 24, " To Caret"},
    // timing and sounds
    {T::Delay, "", 0, 0, 4, " {R2:seconds} Seconds"},
    {T::TDelay, "", 0, 0, 117, " {R0:seconds} Seconds"},
    {T::Speed, "", 0, 0, 50, "{speed:factor}"},
    {T::SpKey, "", 0, 0, 8, ": {N:milliseconds} Milliseconds"},
    {T::SpMse, "", 0, 0, 9, ": {N:milliseconds} Milliseconds"},
    {T::Msd, "", 0, 0, 4, " {R0:milliseconds} Milliseconds"},
    {T::WaitTime, "", 0, 0, 111, ": {minutes:seconds}"},
    {T::Wav1, "", 0, 0, 13, ": {tail:file}"},
    {T::Wav2, "", 0, 0, 13, ": {tail:file}"},
    // repeat loops and counters
    {T::Repeat, "", 0, 0, 6, ": {N:count}"},
    {T::Rep, "", 0, 0, 6, ": {N:count} Times, Starting at {N:start} Stepping by {N:step}"},
    {T::Rep3, "kind", 1, 1, 6, ""},
    {T::Rep3, "kind", 2, 2, 45, ": (prompt for repeat count at macro play time)"},
    {T::Rep3, "kind", 3, 3, 7, ""},
    {T::Rep3, "kind", 4, 4, 32, ": Width {N:count}"},
    {T::Rep3, "kind", 5, 5, 134, " using N{N:count}"},
    {T::Rep3, "kind", 6, 6, 135, "{until:text}"},
    {T::Rep3, "kind", 7, 7, 136, " {tail:text}"},
    {T::PromptRep, "", 0, 0, 45, ": (prompt for repeat count at macro play time)"},
    {T::EndRep, "", 0, 0, 7, ""},
    {T::I, "", 0, 0, 32, ": Width 1"},
    {T::II, "", 0, 0, 32, ": Width 2"},
    {T::III, "", 0, 0, 32, ": Width 3"},
    {T::IIII, "", 0, 0, 32, ": Width 4"},
    // conditions
    {T::IfVar, "", 0, 0, 140, "{ifvar:value}"},
    {T::IfOth, "condition", 1, 1, 141, " {T:text}"},
    {T::IfOth, "condition", 2, 2, 142, " {T:text}"},
    {T::IfOth, "condition", 3, 3, 143, " Title \"{T:text}\" is on top"},
    {T::IfOth, "condition", 4, 4, 143, " Title \"{T:text}\" is running"},
    {T::IfOth, "condition", 5, 5, 144, " Name \"{T:text}\" is on top"},
    {T::IfOth, "condition", 6, 6, 144, " Name \"{T:text}\" is running"},
    {T::IfOth, "condition", 7, 7, 145, " Text Equals \"{T:text}\""},
    {T::IfOth, "condition", 8, 8, 145, " Contains \"{T:text}\""},
    {T::IfOth, "condition", 9, 9, 147, " {T:text}"},
    {T::IfOth, "condition", 10, 10, 148, " {T:text}"},
    {T::IfOth, "condition", 11, 11, 149, " Title \"{T:text}\" on top"},
    {T::IfOth, "condition", 12, 12, 149, " Title \"{T:text}\" running"},
    {T::IfOth, "condition", 13, 13, 150, " Name \"{T:text}\" on top"},
    {T::IfOth, "condition", 14, 14, 150, " Name \"{T:text}\" running"},
    {T::IfOth, "condition", 15, 15, 145, " Text Equals \"{T:text}\""},
    {T::IfOth, "condition", 16, 16, 145, " Contains \"{T:text}\""},
    {T::IfMess, "", 0, 0, 146, " \"{T:caption}\""},
    {T::Else, "", 0, 0, 138, ""},
    {T::EndIf, "", 0, 0, 137, ""},
    // clipboard
    {T::ClipF, "", 0, 0, 37, ": {tail:file}"},
    {T::ClipB, "", 0, 0, 84, ": {tail:file}"},
    {T::ClipC, "", 0, 0, 30, ""},
    {T::ClipP, "", 0, 0, 31, ""},
    {T::BegClip, "", 0, 0, 35, ""},
    {T::EndClip, "", 0, 0, 36, ""},
    {T::ClipType, "", 0, 0, 71, ""},
    {T::ClipTypeI, "", 0, 0, 71, ""},
    {T::ClipSG, "", 0, 0, 116, ": {prompt:file}"},
    {T::ClipST, "", 0, 0, 114, ": {prompt:file}"},
    {T::ClipAT, "", 0, 0, 115, ": {prompt:file}"},
    // macros, macro file, text sources
    {T::MacRun, "", 0, 0, 51, ": {T:nickname}"},
    {T::MacDel, "", 0, 0, 95, ": {T:nickname}"},
    {T::MacAct, "", 0, 0, 96, ": {T:nickname}"},
    {T::MacDeact, "", 0, 0, 97, ": {T:nickname}"},
    {T::Swap, "", 0, 0, 14, ": {tail:file}"},
    {T::TFile, "", 0, 0, 15, ": {tail:file}"},
    {T::EText, "", 0, 0, 113, ""},
    {T::EText2, "", 0, 0, 113, " into variable T{N:variable}"},
    // script control and error log
    {T::MStop, "", 0, 0, 139, ""},
    {T::TermE, "", 0, 0, 151, ""},
    {T::LogErr, "", 0, 0, 132, ""},
    {T::Rem, "", 0, 0, 29, ": {cut40:remark}"},
    // messages and prompts
    {T::TBox, "", 0, 0, 54, ": {cut50:text}"},
    {T::PauseAt, "", 0, 0, 5, ": Complex"},
    {T::Pause, "", 0, 0, 5, ": Basic"},
    {T::Menu, "", 0, 0, 133, ": {T:title}"},
    {T::PassP, "", 0, 0, 124, ""},
    // variables
    {T::TVar, "source", 1, 1, 125, " T{N:variable} to {head25:text}"},
    {T::TVar, "source", 2, 2, 125, " T{N:variable} from prompt"},
    {T::TVar, "source", 3, 3, 125, " T{N:variable} from clipboard"},
    {T::TVar, "source", 4, 4, 125, " T{N:variable} from file: {tail:text}"},
    {T::TVar, "source", 5, 5, 125, " T{N:variable} from program name"},
    {T::TVar, "source", 6, 6, 125, " T{N:variable} from window title"},
    {T::TVar, "source", 7, 7, 125, " T{N:variable} from current folder name"},
    {T::TVar, "source", 8, 8, 125, " T{N:variable} from INI File"},
    {T::TVar, "source", 9, 9, 125, " T{N:variable} to File Name"},
    {T::TVar, "source", 10, 10, 125, " T{N:variable} to Folder Name"},
    {T::IVar, "source", 1, 1, 126, " N{N:variable} to {head25:text}"},
    {T::IVar, "source", 2, 2, 126, " N{N:variable} from prompt"},
    {T::IVar, "source", 3, 3, 126, " N{N:variable} from mouse x position"},
    {T::IVar, "source", 4, 4, 126, " N{N:variable} from mouse y position"},
    {T::IVar, "source", 5, 5, 126, " N{N:variable} from the size of file {tail:text}"},
    {T::IVar, "source", 6, 6, 126, " N{N:variable} with random number"},
    {T::IVar, "source", 7, 7, 126, " N{N:variable} from top of window"},
    {T::IVar, "source", 8, 8, 126, " N{N:variable} from left of window"},
    {T::IVar, "source", 9, 9, 126, " N{N:variable} from window width"},
    {T::IVar, "source", 10, 10, 126, " N{N:variable} from window height"},
    {T::IVar, "source", 11, 11, 126, " N{N:variable} from clipboard"},
    {T::DVar, "source", 1, 1, 127, " D{N:variable} to {head25:text}"},
    {T::DVar, "source", 2, 2, 127, " D{N:variable} from prompt"},
    {T::DVar, "source", 3, 3, 127, " D{N:variable} from clipboard"},
    {T::TMVar, "operation", 1, 1, 128, ": Trim T{N:target}"},
    {T::TMVar, "operation", 2, 2, 128, ": Left Trim T{N:target}"},
    {T::TMVar, "operation", 3, 3, 128, ": Right Trim T{N:target}"},
    {T::TMVar, "operation", 4, 4, 128, ": Strip CR/LF from T{N:target}"},
    {T::TMVar, "operation", 5, 5, 128, ": Convert T{N:target} to integer N{N:secondVariable}"},
    {T::TMVar, "operation", 6, 6, 128, ": Convert T{N:target} to decimal D{N:secondVariable}"},
    {T::TMVar, "operation", 7, 7, 128, ": Append {head15:text} to T{N:target}"},
    {T::TMVar, "operation", 8, 8, 128, ": Append T{N:secondVariable} to T{N:target}"},
    {T::TMVar, "operation", 9, 9, 128, ": Copy T{N:secondVariable} to T{N:target}"},
    {T::TMVar, "operation", 10, 10, 128, ": Copy part of T{N:secondVariable} to T{N:target}"},
    {T::TMVar, "operation", 11, 11, 128, ": Delete part of T{N:target}"},
    {T::TMVar, "operation", 12, 12, 128, ": Uppercase T{N:target}"},
    {T::TMVar, "operation", 13, 13, 128, ": Lowercase T{N:target}"},
    {T::TMVar, "operation", 14, 14, 128, ": PadLeft T{N:target}"},
    {T::TMVar, "operation", 15, 15, 128, ": PadRight T{N:target}"},
    {T::NMVar, "operation", 1, 1, 129, ": N{N:target} = {N1:operand1} + {N2:operand2}"},
    {T::NMVar, "operation", 2, 2, 129, ": N{N:target} = {N1:operand1} - {N2:operand2}"},
    {T::NMVar, "operation", 3, 3, 129, ": N{N:target} = {N1:operand1} * {N2:operand2}"},
    {T::NMVar, "operation", 4, 4, 129, ": N{N:target} = {N1:operand1} / {N2:operand2}"},
    {T::NMVar, "operation", 5, 5, 129, ": Convert N{N:target} to text string T{N:operand1}"},
    {T::NMVar, "operation", 6, 6, 129, ": Convert N{N:target} to decimal D{N:operand1}"},
    {T::NMVar, "operation", 7, 7, 129, ": Copy N{N:target} to N{N:operand1}"},
    {T::DMVar, "operation", 1, 1, 130, ": D{N:target} = {D1:operand1} + {D2:operand2}"},
    {T::DMVar, "operation", 2, 2, 130, ": D{N:target} = {D1:operand1} - {D2:operand2}"},
    {T::DMVar, "operation", 3, 3, 130, ": D{N:target} = {D1:operand1} * {D2:operand2}"},
    {T::DMVar, "operation", 4, 4, 130, ": D{N:target} = {D1:operand1} / {D2:operand2}"},
    {T::DMVar, "operation", 5, 5, 130, ": Convert D{N:target} to text string T{N:operand1}"},
    {T::DMVar, "operation", 6, 6, 130, ": Truncate D{N:target} to integer N{N:operand1}"},
    {T::DMVar, "operation", 7, 7, 130, ": Copy D{N:target} to D{N:operand1}"},
    // windows and programs
    {T::Activate, "", 0, 0, 10, ": \"{T:title}\""},
    {T::WShut, "", 0, 0, 38, "{win:title}"},
    {T::WHide, "", 0, 0, 22, "{win:title}"},
    {T::WShow, "", 0, 0, 23, "{win:title}"},
    {T::WMax, "", 0, 0, 18, "{win:title}"},
    {T::WMin, "", 0, 0, 19, "{win:title}"},
    {T::WCls, "", 0, 0, 21, "{win:title}"},
    {T::WRes, "", 0, 0, 20, "{win:title}"},
    {T::WSize, "", 0, 0, 16, "{winq:title} (Width: {NV:width} Height: {NV:height})"},
    {T::WSizePix, "", 0, 0, 16, "{winq:title} ({NV:width} Pixels Wider, {NV:height} Pixels Higher)"},
    {T::WSizePer, "", 0, 0, 16, "{winq:title} ({NV:width} Percent Wider, {NV:height} Percent Higher)"},
    {T::WPos, "", 0, 0, 17, "{winq:title} (Left: {NV:x} Top: {NV:y})"},
    {T::WPos2, "", 0, 0, 17, "{winq:title} (Left: {NV:x} Top: {NV:y})"},
    {T::WPos2Pix, "", 0, 0, 17, "{winq:title} ({NV:x} Pixels Horiz, {NV:y} Pixels Vert)"},
    {T::WPos2Per, "", 0, 0, 17, "{winq:title} ({NV:x} Percent Horiz, {NV:y} Percent Vert)"},
    {T::WPos2TL, "", 0, 0, 17, ": Top Left{winq:title}"},
    {T::WPos2TC, "", 0, 0, 17, ": Top Center{winq:title}"},
    {T::WPos2TR, "", 0, 0, 17, ": Top Right{winq:title}"},
    {T::WPos2LC, "", 0, 0, 17, ": Left Center{winq:title}"},
    {T::WPos2CC, "", 0, 0, 17, ": Center{winq:title}"},
    {T::WPos2RC, "", 0, 0, 17, ": Right Center{winq:title}"},
    {T::WPos2BL, "", 0, 0, 17, ": Bottom Left{winq:title}"},
    {T::WPos2BC, "", 0, 0, 17, ": Bottom Center{winq:title}"},
    {T::WPos2BR, "", 0, 0, 17, ": Bottom Right{winq:title}"},
    {T::Launch, "", 0, 0, 11, ": {program:program}"},
    {T::LaunchDel, "", 0, 0, 11, ": {program:program}"},
    {T::LaunchNo, "", 0, 0, 34, ": {program:program}"},
    {T::LaunchYes, "", 0, 0, 33, ": {program:program}"},
    {T::LaunchNo2, "", 0, 0, 34, ": {program:program}"},
    {T::LaunchYes2, "", 0, 0, 33, ": {program:program}"},
    {T::Http, "", 0, 0, 43, ": {T:address}"},
    {T::Ftp, "", 0, 0, 44, ": {T:address}"},
    // waits
    {T::WaitWin, "", 0, 0, 93, ": {T:title}"},
    {T::WaitWlf, "", 0, 0, 99, ": {T:title}"},
    {T::WaitProg, "", 0, 0, 100, ": {T:program}"},
    {T::WaitTxtY, "", 0, 0, 102, ": {T:text}"},
    {T::WaitTxtN, "", 0, 0, 102, ": {T:text}"},
    {T::WaitPB, "", 0, 0, 110, ""},
    {T::WaitKey, "", 0, 0, 101, ""},
    {T::WaitLM, "", 0, 0, 103, ""},
    {T::WaitMM, "", 0, 0, 105, ""},
    {T::WaitRM, "", 0, 0, 104, ""},
    // network drives and dial-up
    {T::Nwt, "", 0, 0, 83, ": {drive:resource}"},
    {T::Nwc, "", 0, 0, 52, ": {drive:resource}"},
    {T::Nwd, "", 0, 0, 53, ": {T:drive}"},
    {T::Dial, "", 0, 0, 94, ": Dial {T:entry}"},
    {T::Hang, "", 0, 0, 94, ": Hang Up"},
    // system settings, desktop and shell
    {T::Screen, "", 0, 0, 73, ""},
    {T::KeyDel, "", 0, 0, 80, ""},
    {T::KeySpd, "", 0, 0, 79, ""},
    {T::SsTime, "", 0, 0, 78, " Timer Set To {N:minutes} Minutes"},
    {T::WbSize, "", 0, 0, 82, ""},
    {T::WallT, "", 0, 0, 81, ": {tail:file}"},
    {T::WallC, "", 0, 0, 81, ": {tail:file}"},
    {T::WallS, "", 0, 0, 81, ": {tail:file}"},
    {T::WallP, "", 0, 0, 81, ": {tail:file}"},
    {T::CpOpen, "", 0, 0, 118, ""},
    {T::CpRun, "", 0, 0, 119, " {applet:applet}"},
    {T::Beep, "", 0, 0, 12, ""},
    {T::DefPrt, "", 0, 0, 72, ": {T:printer}"},
    {T::Explore, "", 0, 0, 66, ": {T:folder}"},
    {T::LogOff, "", 0, 0, 74, ""},
    {T::Reboot, "", 0, 0, 75, ""},
    {T::Shutdown, "", 0, 0, 76, ""},
    {T::PowerOff, "", 0, 0, 77, ""},
    {T::SsOn, "", 0, 0, 78, " On"},
    {T::SsOff, "", 0, 0, 78, " Off"},
    {T::CascDesk, "", 0, 0, 67, ""},
    {T::TilHDesk, "", 0, 0, 68, " Horizontally"},
    {T::TilVDesk, "", 0, 0, 68, " Vertically"},
    {T::MiniDesk, "", 0, 0, 69, ""},
    {T::RestDesk, "", 0, 0, 70, ""},
    {T::Suspend, "", 0, 0, 109, ""},
    {T::Undock, "", 0, 0, 108, ""},
    {T::RunDT, "", 0, 0, 107, ": Date and Time"},
    {T::RunFC, "", 0, 0, 107, ": Find Computer"},
    {T::RunFF, "", 0, 0, 107, ": Find Files"},
    {T::RunRP, "", 0, 0, 107, ": Run Program"},
    {T::ExpCP, "", 0, 0, 106, ": Control Panel"},
    {T::ExpDT, "", 0, 0, 106, ": DeskTop"},
    {T::ExpDP, "", 0, 0, 106, ": DeskTop Programs"},
    {T::ExpFV, "", 0, 0, 106, ": Favorites"},
    {T::ExpFT, "", 0, 0, 106, ": Fonts"},
    {T::ExpMC, "", 0, 0, 106, ": My Computer"},
    {T::ExpNW, "", 0, 0, 106, ": Network Neighborhood"},
    {T::ExpPR, "", 0, 0, 106, ": Printers"},
    {T::ExpPF, "", 0, 0, 106, ": Programs"},
    {T::ExpRD, "", 0, 0, 106, ": Recent Documents"},
    {T::ExpRB, "", 0, 0, 106, ": Recycle Bin"},
    {T::ExpSM, "", 0, 0, 106, ": Start Menu"},
    {T::ExpSU, "", 0, 0, 106, ": Startup Folder"},
    {T::ExpUD, "", 0, 0, 106, ": User Documents"},
    // sound volume, CD and video
    {T::AudOff, "", 0, 0, 85, " Off"},
    {T::AudOn, "", 0, 0, 85, " On Full"},
    {T::AudUp, "", 0, 0, 85, " Up"},
    {T::AudDown, "", 0, 0, 85, " Down"},
    {T::AudMute, "", 0, 0, 87, ""},
    {T::AudLeft, "", 0, 0, 86, " Left"},
    {T::AudRight, "", 0, 0, 86, " Right"},
    {T::AudCenter, "", 0, 0, 86, " Centered"},
    {T::TrebUp, "", 0, 0, 88, " Up"},
    {T::TrebDown, "", 0, 0, 88, " Down"},
    {T::BassUp, "", 0, 0, 89, " Up"},
    {T::BassDown, "", 0, 0, 89, " Down"},
    {T::MidiOff, "", 0, 0, 90, " Off"},
    {T::MidiOn, "", 0, 0, 90, " On Full"},
    {T::MidiUp, "", 0, 0, 90, " Up"},
    {T::MidiDown, "", 0, 0, 90, " Down"},
    {T::MidiMute, "", 0, 0, 92, ""},
    {T::MidiLeft, "", 0, 0, 91, " Left"},
    {T::MidiRight, "", 0, 0, 91, " Right"},
    {T::MidiCenter, "", 0, 0, 91, " Centered"},
    {T::CdPlay, "", 0, 0, 56, ""},
    {T::CdStop, "", 0, 0, 57, ""},
    {T::CdPause, "", 0, 0, 58, ""},
    {T::CdNext, "", 0, 0, 59, ""},
    {T::CdPrev, "", 0, 0, 60, ""},
    {T::CdGoto, "", 0, 0, 61, " {N:track}"},
    {T::CdStep, "", 0, 0, 62, " Forward {N:seconds} Seconds"},
    {T::CdBack, "", 0, 0, 63, " Up {N:seconds} Seconds"},
    {T::CdEject, "", 0, 0, 64, ""},
    {T::CdClose, "", 0, 0, 65, ""},
    {T::Avi, "", 0, 0, 55, ": {tail:file}"},
    {T::AviI, "", 0, 0, 55, ": {tail:file}"},
    {T::AviE, "", 0, 0, 55, ": {tail:file}"},
    // files, file loops and logs
    {T::ChDir, "", 0, 0, 46, ": {T:folder}"},
    {T::MkDir, "", 0, 0, 98, ": {T:folder}"},
    {T::DelFile, "", 0, 0, 47, ": {tail:file}"},
    {T::CopyFile, "", 0, 0, 48, ": {tail:source}"},
    {T::RenFile, "", 0, 0, 49, ": {tail:source}"},
    {T::AdfBeg, "", 0, 0, 120, ": {tail:file}"},
    {T::AdfEnd, "", 0, 0, 121, ""},
    {T::BtfBeg, "", 0, 0, 122, ": {tail:file}"},
    {T::BtfEnd, "", 0, 0, 123, ""},
    {T::LogFile, "", 0, 0, 131, " to {logto:file}"},
    // e-mail, date and time
    {T::Email, "", 0, 0, 112, ": {email:recipients}"},
    {T::Date, "", 0, 0, 2, "{date:leadingZeros}"},
    {T::Time, "", 0, 0, 3, "{time:leadingZeros}"},
};

// As a command dialog shows the line it has just made, where that differs.
constexpr DisplayRow kMadeRows[] = {
    {T::TVar, "source", 9, 9, 125, " T{N:variable} from File Name"},
    {T::TVar, "source", 10, 10, 125, " T{N:variable} from Folder Name"},
    {T::Http, "", 0, 0, 43, ": {cut40:address}"},
    {T::Ftp, "", 0, 0, 44, ": {cut40:address}"},
    {T::RunFC, "", 0, 0, 107, ": Find Computers"},
    {T::RunRP, "", 0, 0, 107, ": Run Programs"},
    {T::ExpDT, "", 0, 0, 106, ": Desktop"},
    {T::ExpDP, "", 0, 0, 106, ": Desktop Programs"},
    // The window commands name the current window in full; activate-or-launch
    // names the window it looks for as well as the program.
    {T::WMax, "", 0, 0, 18, "{winmade:title}"},
    {T::WMin, "", 0, 0, 19, "{winmade:title}"},
    {T::WRes, "", 0, 0, 20, "{winmade:title}"},
    {T::WCls, "", 0, 0, 21, "{winmade:title}"},
    {T::WHide, "", 0, 0, 22, "{winmade:title}"},
    {T::WShow, "", 0, 0, 23, "{winmade:title}"},
    {T::WShut, "", 0, 0, 38, "{winmade:title}"},
    {T::LaunchYes2, "", 0, 0, 33, ": \"{T:title}\" OR {program:program}"},
};

std::string Num(std::int64_t v) { return std::to_string(v); }

// A missing field reads as 0, which callers treat as "not given": variable numbers, day counts and
// codes count from 1 here.
std::int64_t IntOf(const TokenFields& f, std::string_view name) {
  const foundation::FieldValue* v = f.Find(name);
  return v ? v->Int() : 0;
}

// A missing field reads as empty text. The result is a view and owns nothing, so a caller that
// keeps the text must copy it.
std::string_view TextOf(const TokenFields& f, std::string_view name) {
  const foundation::FieldValue* v = f.Find(name);
  return v ? std::string_view(v->Text) : std::string_view{};
}

// The file name after the last folder separator; the whole text without one.
std::string_view Tail(std::string_view path) {
  // Both separators count, so "C:\docs/a.txt" gives "a.txt". A path that ends in a separator gives
  // empty text, because substr may start exactly at the end.
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// The first `keep` characters, with "..." when the text is longer than `over`.
std::string Cut(std::string_view text, std::size_t keep, std::size_t over) {
  // The two limits are separate because callers differ in how much excess earns the dots: with 50
  // and 53, a text of 60 characters shows its first 50 and "...". substr stops at the end by
  // itself, so a short text needs no check.
  return std::string(text.substr(0, keep)) + (text.size() > over ? "..." : "");
}

std::string Operator(std::int64_t code) {
  static constexpr std::array<std::string_view, 8> kOps{" ", " = ", " <> ", " < ", " > ", " >= ", " <= ", " contains "};
  // Codes 1 to 7 index the table directly, so 3 gives " < ". Any other code takes entry 0, a
  // single space, which still keeps the variable and the value apart. The range check must come
  // before the indexing.
  return std::string(code >= 1 && code <= 7 ? kOps[static_cast<std::size_t>(code)] : kOps[0]);
}

// A decimal with two places, its final zeros dropped: 2.50 shows 2.5, 2.00
// shows 2, 2.05 stays.
std::string Shortened(double value) {
  // The rest of the function counts on exactly two decimals and a '.' as the decimal point.
  std::string s = base::FormatFixed(value, 0, 2);
  // The ".00" case has to be tested first; otherwise 2.00 would match the second case and show as
  // 2.0. The size checks keep `size() - 3` from wrapping around on a short string.
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, ".00") == 0) s.resize(s.size() - 3);
  else if (s.size() >= 3 && s[s.size() - 3] == '.' && s.back() == '0') s.pop_back();
  return s;
}

// The factor multiplies time, so larger means slower: 2.5 shows ": 2.5 Times Slower Than Normal".
// Below 1 the reciprocal is shown, so 0.5 becomes ": 2 Times Faster Than Normal".
std::string Speed(double factor) {
  // Tested before anything else, which also keeps 0 away from the division at the end.
  if (factor == 0) return ": No Speed";
  if (factor == 1) return ": Normal Speed";
  if (factor > 1) return ": " + Shortened(factor) + " Times Slower Than Normal";
  return ": " + Shortened(1 / factor) + " Times Faster Than Normal";
}

std::string WindowTitle(std::string_view title, bool quoted) {
  // The marker for the current window includes its quotation marks, so a window whose title is
  // plain CURRENT is still shown by its title. The leading " - " is part of the result because the
  // templates put these placeholders straight after the command name or a position.
  if (title == "\"CURRENT\"") return " - Current Win";
  return quoted ? " - \"" + std::string(title) + "\"" : " - Window Title: " + std::string(title);
}

// The control-panel applets the dialog offers, by file name.
std::string Applet(std::string_view file) {
  // The file name is replaced by a readable title where the table has one. To make another applet
  // readable, add a row; no other code needs to change.
  struct Row {
    std::string_view File, Name;
  };
  static constexpr Row kApplets[] = {
      {"access.cpl", "Accessibility Options"},         {"appwiz.cpl", "Add/Remove Program Properties"},
      {"console.cpl", "Console Window Properties"},    {"timedate.cpl", "Date/Time Properties"},
      {"telephon.cpl", "Dialing Properties (NT)"},     {"rascpl.cpl", "Dialup Networking Monitor (NT)"},
      {"desk.cpl", "Display Properties"},              {"inetcpl.cpl", "Internet Settings"},
      {"modem.cpl", "Modem Properties"},               {"main.cpl", "Mouse Properties"},
      {"mmsys.cpl", "Multimedia Properties"},          {"ncpa.cpl", "Network (NT)"},
      {"netcpl.cpl", "Network (95)"},                  {"ports.cpl", "Ports (NT)"},
      {"intl.cpl", "Regional Setting Properties"},     {"sysdm.cpl", "System Properties"},
  };
  // The comparison is exact, including case: "desk.cpl" shows "Display Properties", while
  // "DESK.CPL" finds no row and shows "applet: DESK.CPL".
  for (const Row& row : kApplets)
    if (row.File == file) return std::string(row.Name);
  return "applet: " + std::string(file);
}

// Joins three independent choices, each held in its own code field. R1, S3 and A1 together give
// "Know Recipients, Text From Clipboard, No Attachments". The texts carry their own commas, so a
// new entry in the first two groups must end with ", " as well.
std::string Email(const TokenFields& f) {
  std::string out;
  const std::string_view recipients = TextOf(f, "recipients");
  // Any value other than R1, a missing field included, counts as prompting.
  out += recipients == "R1" ? "Know Recipients, " : "Prompt For Recipients, ";
  static constexpr std::array<std::string_view, 4> kTexts{"Fixed Text, ", "Prompt For Text, ",
                                                          "Text From Clipboard, ", "Text From File, "};
  const std::string_view text = TextOf(f, "textKind");
  // The length is checked first so that both characters exist before they are read. The digit less
  // '1' is the index: S3 gives 2, "Text From Clipboard, ". A code outside S1 to S4 adds nothing.
  if (text.size() == 2 && text[0] == 'S' && text[1] >= '1' && text[1] <= '4') out += kTexts[text[1] - '1'];
  static constexpr std::array<std::string_view, 3> kAttach{"No Attachments", "Attachments",
                                                           "Prompt For Attachments"};
  const std::string_view attach = TextOf(f, "attachments");
  // Same scheme as the text kind, with A1 to A3 as the valid codes.
  if (attach.size() == 2 && attach[0] == 'A' && attach[1] >= '1' && attach[1] <= '3') out += kAttach[attach[1] - '1'];
  return out;
}

// Builds an optional prefix, then the format's name and an example. The prefix names either the
// variable that receives the date or the day offset; the variable wins when both are present.
std::string DateDisplay(const TokenFields& f) {
  std::string d;
  const std::int64_t variable = IntOf(f, "variable");
  const std::int64_t days = IntOf(f, "days");
  if (variable > 0) {
    d = " into variable T" + Num(variable);
  } else if (days >= 1) {
    // One day in the past gives " (1 day in past)" and three days ahead " (3 days in future)".
    // Every direction other than "P" reads as future. An offset of 0 or less never gets here and
    // shows no prefix.
    d = " (" + Num(days) + (days == 1 ? " day" : " days") + (TextOf(f, "direction") == "P" ? " in past)" : " in future)");
  }
  // The example in brackets is made from kSampleMoment and not from the clock, so the same token
  // gives the same line whenever it is displayed.
  return d + ": " + std::string(foundation::DateFormatName(f.Format)) + "  (" +
         foundation::DateText(f.Format, true, kSampleMoment) + ")";
}

// Follows DateDisplay without the day offset: variable 4 puts " into variable T4" before the
// colon, and without a variable the text starts at the colon. The example again comes from the
// fixed sample moment.
std::string TimeDisplay(const TokenFields& f) {
  const std::int64_t variable = IntOf(f, "variable");
  return (variable >= 1 ? " into variable T" + Num(variable) : std::string()) + ": " +
         std::string(foundation::TimeFormatName(f.Format)) + "  (" +
         foundation::TimeText(f.Format, false, kSampleMoment) + ")";
}

// A number field as the display shows it: the number, or "variable N" and
// the variable's number.
std::string NumberOrVariable(const foundation::FieldValue* v) {
  // A missing field shows as 0, so coordinates and sizes keep their place in the sentence. With x
  // held in variable 5 and y the number 120, the mouse position row reads " Position variable
  // N5,120".
  if (!v) return "0";
  return v->IsVariable ? "variable N" + Num(v->Int()) : Num(v->Int());
}

// Formats one placeholder: `how` picks the formatting and `name` the field. Most formats use that
// field alone, but some read companion fields, which is why the whole token is passed in. A format
// used in a table row must have a branch here, since an unknown one yields empty text.
std::string Piece(std::string_view how, std::string_view name, const TokenFields& f) {
  const foundation::FieldValue* v = f.Find(name);
  // A missing field becomes empty text and the number 0, so the branches below need no null
  // checks; NumberOrVariable makes its own.
  const std::string_view text = v ? std::string_view(v->Text) : std::string_view{};
  const double number = v ? v->Number : 0;
  if (how == "N") return Num(IntOf(f, name));
  if (how == "T") return std::string(text);
  if (how == "NV") return NumberOrVariable(v);
  if (how == "R0") return base::FormatFixed(number, 0, 0);
  if (how == "R2") return base::FormatFixed(number, 0, 2);
  if (how == "tail") return std::string(Tail(text));
  if (how == "cut50") return Cut(text, 50, 53);
  // The cut starts above 43 characters because 40 plus the three dots is already 43; cutting a
  // shorter text would save nothing. A text of 44 characters shows its first 40 and the dots.
  if (how == "cut40") return text.size() > 43 ? Cut(text, 40, 40) : std::string(text);
  if (how == "head15") return Cut(text, 15, 15);
  // Unlike head15, this cuts without dots, so 30 characters simply show as the first 25.
  if (how == "head25") return std::string(text.substr(0, 25));
  // The marker stands where a file name would, and is shown as words instead of as a file.
  if (how == "prompt") return text == ":PROMPT:" ? "(Prompt for file name)" : std::string(Tail(text));
  if (how == "speed") return Speed(number);
  if (how == "minutes") {
    // The field holds whole seconds: 125 shows "2 Minutes 5 Seconds" and 45 shows "0 Minutes 45
    // Seconds".
    const std::int64_t s = IntOf(f, name);
    return Num(s / 60) + " Minutes " + Num(s % 60) + " Seconds";
  }
  if (how == "win") return WindowTitle(text, false);
  if (how == "winq") return WindowTitle(text, true);
  // Only the wording for the current window differs from "win". The marker is tested here first
  // because WindowTitle would answer with its shorter form.
  if (how == "winmade") return text == "\"CURRENT\"" ? " - Current Window" : WindowTitle(text, false);
  // Tail returns a view into the split result, which may be a temporary. Copying to a std::string
  // within the same expression takes the text while that result still exists; do not store the
  // view in a variable first.
  if (how == "program") return std::string(Tail(foundation::SplitLaunchProgram(text).File));
  if (how == "applet") return Applet(text);
  // The first two characters are the drive and the rest is the resource, so "Z:\\server\share"
  // shows "Z: to \\server\share". The min keeps the start within the text, as substr throws when
  // it begins past the end.
  if (how == "drive") return std::string(text.substr(0, 2)) + " to " + std::string(text.substr(std::min<std::size_t>(2, text.size())));
  if (how == "logto")
    return TextOf(f, "errorLog") == "Y" ? " Default Error File" : " " + std::string(Tail(text));
  if (how == "N1" || how == "N2") {
    // An operand's kind field says how to read its number: 1 means a variable's number, anything
    // else a plain value. For an addition with target 3, operand1 5 of kind 1 and operand2 10 of
    // kind 0, the row reads ": N3 = N5 + 10".
    const bool variable = IntOf(f, how == "N1" ? "kind1" : "kind2") == 1;
    return (variable ? "N" : "") + Num(IntOf(f, name));
  }
  if (how == "D1" || how == "D2") {
    // The same pairing of operand and kind field as for integers, with the prefix "D" for a
    // variable. A variable's number is read as an integer, a plain value from the field's
    // floating-point number.
    const bool variable = IntOf(f, how == "D1" ? "kind1" : "kind2") == 1;
    return variable ? "D" + Num(IntOf(f, name)) : base::FormatFixed(number, 0, 0);
  }
  if (how == "until") {
    // The variable compared (its kind in "step", its number in "count"), the
    // comparison (in "start") and the value.
    static constexpr std::array<std::string_view, 5> kLetters{" T", " N", " D", " F", " L"};
    // The repeat token reuses its loop fields here. With step 2, count 4, start 3 and the text
    // "10", the result is " N4 < 10": step picks the letter, count the variable and start the
    // operator.
    const std::int64_t kind = IntOf(f, "step");
    // The range is checked before the table is indexed. For a kind outside 1 to 5 the variable is
    // left out and the text begins with the operator.
    const std::string variable =
        kind >= 1 && kind <= 5 ? std::string(kLetters[static_cast<std::size_t>(kind - 1)]) + Num(IntOf(f, "count")) : "";
    const std::int64_t op = IntOf(f, "start");
    return variable + Operator(op) + std::string(text);
  }
  if (how == "ifvar") {
    // Kinds 1 to 3 compare a T, N or D variable with a plain value; 4 to 6 compare the same three
    // with another variable. The remainder folds both groups onto one letter table: kind 5 gives
    // (5 - 1) % 3 = 1, the letter N. With variable 2, comparison 1 and the text "7" the result is
    // " N2 = variable 7".
    const std::int64_t kind = IntOf(f, "kind");
    static constexpr std::array<std::string_view, 3> kLetters{" T", " N", " D"};
    const std::string variable =
        kind >= 1 && kind <= 6 ? std::string(kLetters[static_cast<std::size_t>((kind - 1) % 3)]) + Num(IntOf(f, "variable"))
                               : "";
    const std::string rest = kind >= 1 && kind <= 3 ? std::string(text) : "variable " + std::string(text);
    return variable + Operator(IntOf(f, "comparison")) + rest;
  }
  // The last three formats take the whole token and ignore `name`; the field written in their
  // placeholders only completes the syntax that Expand requires.
  if (how == "email") return Email(f);
  if (how == "date") return DateDisplay(f);
  if (how == "time") return TimeDisplay(f);
  // Reached only when no branch knows the format.
  return {};
}

// Copies a template and replaces each {how:name} by what Piece returns. Inserted text goes
// straight to the output and is not scanned again, so a brace inside a window title or remark
// stays as it is. Templates are not checked: every '{' must be followed by a ':' and then a '}',
// and a template cannot show a literal '{'.
std::string Expand(std::string_view tmpl, const TokenFields& f) {
  std::string out;
  std::size_t at = 0;
  while (at < tmpl.size()) {
    const std::size_t open = tmpl.find('{', at);
    // With no placeholder left, the remaining text is added after the loop.
    if (open == std::string_view::npos) break;
    // The search starts at the brace because many templates have a colon before it, as in ":
    // {N:count}".
    const std::size_t colon = tmpl.find(':', open);
    const std::size_t close = tmpl.find('}', open);
    out += tmpl.substr(at, open - at);
    // In " {R2:seconds} Seconds" the brace is at 1, the colon at 4 and the closing brace at 12.
    // The format is therefore 2 characters from position 2, "R2", and the name 7 characters from
    // position 5, "seconds".
    out += Piece(tmpl.substr(open + 1, colon - open - 1), tmpl.substr(colon + 1, close - colon - 1), f);
    at = close + 1;
  }
  // When the template ends with a placeholder, `at` equals its size and this adds nothing.
  out += tmpl.substr(std::min(at, tmpl.size()));
  return out;
}

// Returns the first row that fits, or null. Order matters only among rows of the same token: where
// ranges overlap, the earlier row wins. The pointer refers into `rows`, so it lasts as long as the
// table behind the span.
const DisplayRow* FindIn(std::span<const DisplayRow> rows, const TokenFields& fields) {
  for (const DisplayRow& row : rows) {
    if (row.Id != fields.Id) continue;
    // A row without a sub-field fits its token whatever the fields hold, so any later row for the
    // same token would never be reached.
    if (row.SubField.empty()) return &row;
    const foundation::FieldValue* v = fields.Find(row.SubField);
    // Giving up at once is right because all rows of one token in a table name the same sub-field;
    // if it is missing here, the later rows cannot match either. Keep to one sub-field per token
    // when adding rows.
    if (!v) return nullptr;
    const std::int64_t code = v->Int();
    // Both ends are included. The Tog rows cover lock values 1 to 6, so a value of 7 passes them
    // all and ends in the null below.
    if (code >= row.From && code <= row.To) return &row;
  }
  return nullptr;
}

// A null row becomes an empty optional, so callers can pass a search result on unchecked. No
// separator is put between name and template; each template brings its own leading space or colon,
// as " Down" and ": {T:title}" do.
std::optional<LineLook> LookBy(const DisplayRow* row, const TokenFields& fields) {
  if (!row) return std::nullopt;
  return LineLook{row->Kind, std::string(CommandName(row->Kind)) + Expand(row->Template, fields)};
}

}  // namespace

// The spans refer to constant arrays that exist for the whole run, so callers may keep them.
std::span<const DisplayRow> DisplayRows() { return kRows; }
std::span<const DisplayRow> MadeDisplayRows() { return kMadeRows; }

// Searches the main table only. The row of a just-made line, where it differs, has to be looked up
// through MadeDisplayRows.
const DisplayRow* FindDisplayRow(const TokenFields& fields) { return FindIn(kRows, fields); }

// Empty when no row fits the token, including when its sub-code is one no row lists.
std::optional<LineLook> LookOf(const TokenFields& fields) { return LookBy(FindDisplayRow(fields), fields); }

std::optional<LineLook> MadeLookOf(const TokenFields& fields) {
  // The made table holds only the differences. A TVar token with source 9 is found here and reads
  // "from File Name" instead of "to File Name"; source 1 is not listed, so the main table answers.
  // Overriding rows carry the same kind as the main ones, so only the text changes. Keep it so, or
  // a line's kind would depend on how it came about.
  if (const DisplayRow* made = FindIn(kMadeRows, fields)) return LookBy(made, fields);
  return LookOf(fields);
}

// Plain typed text has no row in the tables, so its line is made directly, with the name of kind
// 1. A run of 60 characters shows its first 50 and "...".
std::string TextTypeDisplay(std::string_view run) { return std::string(CommandName(1)) + ": " + Cut(run, 50, 53); }

// Returns only a text and no kind, with a prefix written here instead of a name from CommandName.
// The bytes are copied as they stand, without replacing unprintable ones, and shortened like typed
// text.
std::string KeptDisplay(std::string_view bytes) { return "Unknown Command: " + Cut(bytes, 50, 53); }

}  // namespace editor::script
