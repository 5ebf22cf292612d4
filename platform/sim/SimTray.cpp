/*
 * Keeps the list of tray icons and checks each program's calls against the ownership of the
 * window. An icon is known by its window and id together. Add, Modify and Delete pass through
 * Allowed, change the list and record an effect; Click goes the other way and posts the icon's
 * callback message to its window.
 */
#include "platform/sim/SimTray.h"

#include <algorithm>

#include "platform/sim/Effects.h"
#include "platform/sim/SimMessages.h"
#include "platform/sim/SimWindows.h"

namespace platform::sim {
namespace {

// Cuts an overlong tip to kTrayTipMax, so the list and the effects hold the text as shown.
TrayIcon Shown(TrayIcon icon) {
  if (icon.Tip.size() > kTrayTipMax) icon.Tip.resize(kTrayTipMax);
  return icon;
}

}  // namespace

bool TrayArea::Allowed(std::uint32_t pid, Hwnd window) const {
  const WindowRec* owner = windows_.Find(window);
  return !refusing_ && owner && owner->Pid == pid;
}

TrayIcon* TrayArea::FindMutable(Hwnd window, std::uint32_t id) {
  for (TrayIcon& icon : icons_)
    if (icon.Window == window && icon.Id == id) return &icon;
  return nullptr;
}

const TrayIcon* TrayArea::Find(Hwnd window, std::uint32_t id) const {
  return const_cast<TrayArea*>(this)->FindMutable(window, id);
}

bool TrayArea::Add(std::uint32_t pid, const TrayIcon& icon) {
  if (!Allowed(pid, icon.Window) || Find(icon.Window, icon.Id)) return false;
  icons_.push_back(Shown(icon));
  effects_.Add(pid, TrayEffect{TrayChange::Added, icons_.back()});
  return true;
}

bool TrayArea::Modify(std::uint32_t pid, const TrayIcon& icon) {
  // Null covers three cases: a refusing tray, a window of another program, an icon never added.
  TrayIcon* shown = Allowed(pid, icon.Window) ? FindMutable(icon.Window, icon.Id) : nullptr;
  if (!shown) return false;
  *shown = Shown(icon);
  effects_.Add(pid, TrayEffect{TrayChange::Modified, *shown});
  return true;
}

bool TrayArea::Delete(std::uint32_t pid, Hwnd window, std::uint32_t id) {
  const TrayIcon* shown = Allowed(pid, window) ? Find(window, id) : nullptr;
  if (!shown) return false;
  // Recorded before the erase, because shown points into icons_.
  effects_.Add(pid, TrayEffect{TrayChange::Deleted, *shown});
  std::erase_if(icons_, [&](const TrayIcon& i) { return i.Window == window && i.Id == id; });
  return true;
}

bool TrayArea::Click(Hwnd window, std::uint32_t id, std::uint32_t mouseMsg) {
  const TrayIcon* icon = Find(window, id);
  if (!icon) return false;
  // The icon's id travels as WParam and the mouse message as LParam.
  return messages_.Post(0, window, icon->Callback, icon->Id, static_cast<LParam>(mouseMsg));
}

void TrayArea::ProgramEnded(std::uint32_t pid) {
  // The owner's windows are gone by now; an icon whose window is gone goes too.
  std::erase_if(icons_, [&](const TrayIcon& i) {
    const WindowRec* owner = windows_.Find(i.Window);
    return !owner || owner->Pid == pid;
  });
}

}  // namespace platform::sim
