/*
 * Holds the windows of the whole simulated desktop: records by handle, the z-order of top-level
 * windows, and the foreground and focus handles. Creation, moves, focus and similar changes are
 * recorded in the effects log under the acting pid, and events about top-level windows go to
 * OnEvent. Destroy runs the windows' handlers midway, and these may call back in; it therefore
 * looks records up again by handle afterwards, and Closing marks windows on their way out.
 */
#include "platform/sim/SimWindows.h"

#include <algorithm>
#include <utility>

#include "platform/sim/Effects.h"

namespace platform::sim {
namespace {

WindowEffect Change(Hwnd w, WindowChange change, std::string text = {}, Rect bounds = {},
                    ShowCommand show = ShowCommand::Show, bool on = false) {
  return {w, change, std::move(text), bounds, show, on};
}

}  // namespace

const WindowRec* WindowTable::Find(Hwnd w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

WindowRec* WindowTable::Get(Hwnd w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

Hwnd WindowTable::Create(std::uint32_t pid, const WindowSpec& desc, MessageHandler handler, Hwnd parent,
                         std::uint32_t actor) {
  WindowRec* parentRec = parent ? Get(parent) : nullptr;
  if (parent && !parentRec) return kNoWindow;
  // Handles grow by 4 and are not given out twice, so input kept in closedInput_ for a closed
  // window cannot be mixed up with that of a later one.
  const Hwnd w = nextHandle_;
  nextHandle_ += 4;
  WindowRec& r = windows_[w];
  r.Handle = w;
  r.Pid = pid;
  r.Parent = parent;
  r.Title = desc.Title;
  r.ClassName = desc.ClassName;
  // A window with a parent is a control, whatever the spec says, and stays out of the z-order.
  r.TopLevel = desc.TopLevel && !parent;
  r.Visible = desc.Visible;
  r.ToolWindow = desc.ToolWindow;
  r.Bounds = desc.Bounds;
  r.Handler = std::move(handler);
  if (parentRec) parentRec->Children.push_back(w);
  if (r.TopLevel) z_.push_back(w);
  effects_.Add(actor, Change(w, WindowChange::Created, desc.Title, desc.Bounds));
  if (r.TopLevel) Tell(WindowEvent::Kind::Created, w, pid);
  if (r.TopLevel && r.Visible) SetForeground(w, actor);
  return w;
}

void WindowTable::Collect(Hwnd w, std::vector<Hwnd>* out) const {
  const WindowRec* r = Find(w);
  if (!r) return;
  out->push_back(w);
  for (Hwnd c : r->Children) Collect(c, out);
}

// Works in two passes. For dialog 100 with control 104, WM_DESTROY goes to 100 and then 104 while
// both are still in the table; the removal runs the other way, 104 before 100.
void WindowTable::Destroy(Hwnd w, std::uint32_t actor) {
  WindowRec* r = Get(w);
  // Closing also stops a WM_DESTROY handler that destroys its own window from starting over.
  if (!r || r->Closing) return;
  std::vector<Hwnd> gone;
  Collect(w, &gone);
  for (Hwnd h : gone) Get(h)->Closing = true;
  // The handlers still see their windows while WM_DESTROY runs.
  for (Hwnd h : gone) Call(h, WM_DESTROY, 0, 0);
  effects_.Add(actor, Change(w, WindowChange::Destroyed));
  bool lostForeground = false;
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    WindowRec* g = Get(*it);
    if (!g) continue;  // a WM_DESTROY handler removed it already
    if (WindowRec* p = Get(g->Parent)) std::erase(p->Children, *it);
    std::erase(z_, *it);
    if (focus_ == *it) focus_ = kNoWindow;
    if (foreground_ == *it) {
      foreground_ = kNoWindow;
      lostForeground = true;
    }
    closedInput_[*it] = std::move(g->Received);
    // Copied out because g dangles once the record is erased, and the callbacks below still need
    // both.
    const std::uint32_t pid = g->Pid;
    const bool topLevel = g->TopLevel;
    windows_.erase(*it);
    managerPlans_.erase(*it);
    if (topLevel) Tell(WindowEvent::Kind::Destroyed, *it, pid);
    if (OnDestroyed) OnDestroyed(*it, pid);
  }
  // Runs after the loop, when no window of the destroyed tree is left in the z-order to be chosen.
  if (lostForeground) ActivateNext(actor);
}

void WindowTable::Tell(WindowEvent::Kind kind, Hwnd w, std::uint32_t pid) {
  if (OnEvent) OnEvent(WindowEvent{kind, w, pid});
}

std::vector<Hwnd> WindowTable::MessageWindows() const {
  std::vector<Hwnd> out;
  for (const auto& [w, r] : windows_)
    if (!r.TopLevel && !r.Parent) out.push_back(w);
  return out;
}

void WindowTable::PlanManager(Hwnd w, ManagerPlan plan) { managerPlans_[w] = plan; }

ManagerPlan WindowTable::ManagerFor(Hwnd w) const {
  // The plan for the window's root wins over the general one stored under kNoWindow.
  for (Hwnd key : {RootOf(w), kNoWindow})
    if (auto it = managerPlans_.find(key); it != managerPlans_.end()) return it->second;
  return {};
}

void WindowTable::DestroyAllOf(std::uint32_t pid, std::uint32_t actor) {
  // Roots are gathered first because Destroy erases from windows_, which must not happen while it
  // is iterated. A window whose parent belongs to another program counts as a root too.
  std::vector<Hwnd> roots;
  for (auto& [w, r] : windows_) {
    if (r.Pid != pid) continue;
    r.Handler = nullptr;  // a killed process runs no code, so no WM_DESTROY either
    const WindowRec* parent = Find(r.Parent);
    if (!(parent && parent->Pid == pid)) roots.push_back(w);
  }
  for (Hwnd w : roots) Destroy(w, actor);
}

LResult WindowTable::Call(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  const WindowRec* r = Find(w);
  if (!r || !r->Handler) return 0;
  // A copy, so that the handler may replace itself or close its window.
  MessageHandler handler = r->Handler;
  return handler(w, msg, wp, lp);
}

MessageHandler WindowTable::SetHandler(Hwnd w, MessageHandler handler) {
  WindowRec* r = Get(w);
  if (!r) return {};
  std::swap(r->Handler, handler);
  return handler;
}

Hwnd WindowTable::RootOf(Hwnd w) const {
  const WindowRec* r = Find(w);
  while (r && r->Parent) {
    w = r->Parent;
    r = Find(w);
  }
  return r ? w : kNoWindow;
}

// Keeps topmost windows ahead of the others. Raising B in [T1, T2, A, B], with T1 and T2 topmost,
// gives [T1, T2, B, A]; raising T2 puts it first. w must be in the table.
void WindowTable::BringToFront(Hwnd w) {
  std::erase(z_, w);
  auto pos = z_.begin();
  if (!Find(w)->Topmost)
    while (pos != z_.end() && Find(*pos)->Topmost) ++pos;
  z_.insert(pos, w);
}

void WindowTable::SetBounds(WindowRec& r, const Rect& bounds) {
  // Controls keep their place inside the window.
  const int dx = bounds.Left - r.Bounds.Left, dy = bounds.Top - r.Bounds.Top;
  r.Bounds = bounds;
  if (dx == 0 && dy == 0) return;
  // Bounds of controls are screen coordinates, so they shift by the same distance: a window moved
  // from Left 10 to 30 takes a control from 15 to 35. A change of size alone leaves them in place.
  for (Hwnd c : r.Children) {
    WindowRec* child = Get(c);
    Rect moved = child->Bounds;
    moved.Left += dx, moved.Right += dx, moved.Top += dy, moved.Bottom += dy;
    SetBounds(*child, moved);
  }
}

void WindowTable::ActivateNext(std::uint32_t actor) {
  for (Hwnd w : z_) {
    const WindowRec* r = Find(w);
    if (w != foreground_ && r->Visible && !r->Minimized && !r->Closing) {
      SetForeground(w, actor);
      return;
    }
  }
  // With no candidate left, the desktop has neither foreground nor focus.
  foreground_ = focus_ = kNoWindow;
  effects_.Add(actor, Change(kNoWindow, WindowChange::Foreground));
}

bool WindowTable::SetText(Hwnd w, std::string_view text, std::uint32_t actor) {
  WindowRec* r = Get(w);
  if (!r) return false;
  r->Title = std::string(text);
  effects_.Add(actor, Change(w, WindowChange::Text, r->Title));
  if (r->TopLevel) Tell(WindowEvent::Kind::TitleChanged, w, r->Pid);
  return true;
}

bool WindowTable::Move(Hwnd w, const Rect& bounds, std::uint32_t actor) {
  WindowRec* r = Get(w);
  if (!r) return false;
  SetBounds(*r, bounds);
  effects_.Add(actor, Change(w, WindowChange::Moved, {}, bounds));
  return true;
}

bool WindowTable::Show(Hwnd w, ShowCommand cmd, std::uint32_t actor) {
  WindowRec* r = Get(w);
  if (!r) return false;
  auto unmaximize = [&] {
    if (!r->Maximized) return;
    r->Maximized = false;
    SetBounds(*r, r->RestoreBounds);
  };
  r->Visible = cmd != ShowCommand::Hide;
  switch (cmd) {
    case ShowCommand::Hide:
    case ShowCommand::Show: break;
    case ShowCommand::Normal:
      r->Minimized = false;
      unmaximize();
      break;
    case ShowCommand::Restore:
      // A minimised window returns to what it was before, maximised or not.
      if (r->Minimized) r->Minimized = false;
      else unmaximize();
      break;
    case ShowCommand::Minimize: r->Minimized = true; break;
    case ShowCommand::Maximize:
      r->Minimized = false;
      // Only the first Maximize saves the bounds; a second one would overwrite them with the
      // full-screen rectangle, and Restore could not go back.
      if (!r->Maximized) {
        r->RestoreBounds = r->Bounds;
        r->Maximized = true;
        SetBounds(*r, Rect{0, 0, screen_.Width, screen_.Height});
      }
      break;
  }
  effects_.Add(actor, Change(w, WindowChange::Shown, {}, {}, cmd));
  if (w == foreground_ && (!r->Visible || r->Minimized)) ActivateNext(actor);
  return true;
}

bool WindowTable::SetTopmost(Hwnd w, bool on, std::uint32_t actor) {
  WindowRec* r = Get(w);
  if (!r || !r->TopLevel) return false;
  r->Topmost = on;
  // The flag has to be set before this, since BringToFront reads it to find the place.
  BringToFront(w);
  effects_.Add(actor, Change(w, WindowChange::Topmost, {}, {}, ShowCommand::Show, on));
  return true;
}

bool WindowTable::SetForeground(Hwnd w, std::uint32_t actor) {
  const Hwnd root = RootOf(w);
  WindowRec* r = Get(root);
  if (!r || !r->TopLevel || r->Closing) return false;
  BringToFront(root);
  const bool changed = foreground_ != root;
  foreground_ = root;
  const WindowRec* last = Find(r->LastFocus);
  // The focus returns to the control that had it last, provided it still exists, is not closing
  // and still hangs under this root.
  focus_ = last && !last->Closing && RootOf(r->LastFocus) == root ? r->LastFocus : root;
  effects_.Add(actor, Change(root, WindowChange::Foreground));
  if (changed) Tell(WindowEvent::Kind::Activated, root, r->Pid);
  return true;
}

bool WindowTable::SetFocus(Hwnd w, std::uint32_t actor) {
  const Hwnd root = RootOf(w);
  WindowRec* r = Get(root);
  if (!r || !r->TopLevel) return false;
  if (foreground_ != root && !SetForeground(root, actor)) return false;
  // SetForeground restores the root's old focus, so this assignment has to come after it.
  focus_ = w;
  r->LastFocus = w;
  effects_.Add(actor, Change(w, WindowChange::Focus));
  return true;
}

bool WindowTable::SetCaret(Hwnd w, std::optional<Point> posInWindow) {
  WindowRec* r = Get(w);
  if (!r) return false;
  r->Caret = posInWindow;
  return true;
}

std::optional<Point> WindowTable::CaretScreenPos() const {
  const WindowRec* r = Find(focus_);
  if (!r || !r->Caret) return std::nullopt;
  // The caret is stored relative to its window: Left 100 and X 5 give 105 on the screen.
  return Point{r->Bounds.Left + r->Caret->X, r->Bounds.Top + r->Caret->Y};
}

Hwnd WindowTable::Deepest(Hwnd w, Point p) const {
  const std::vector<Hwnd>& children = Find(w)->Children;
  // Later controls lie on top of earlier ones.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const WindowRec* c = Find(*it);
    if (c->Visible && c->Bounds.Contains(p)) return Deepest(*it, p);
  }
  return w;
}

Hwnd WindowTable::FromPoint(Point p) const {
  for (Hwnd w : z_) {
    const WindowRec* r = Find(w);
    // A minimised window keeps its Bounds and its Visible flag, so it has to be skipped explicitly
    // or it would still catch points.
    if (r->Visible && !r->Minimized && r->Bounds.Contains(p)) return Deepest(w, p);
  }
  return kNoWindow;
}

bool WindowTable::SetParts(Hwnd w, std::vector<WindowPartArea> parts) {
  WindowRec* r = Get(w);
  if (!r || !r->TopLevel) return false;
  r->Parts = std::move(parts);
  return true;
}

int WindowTable::PartFromPoint(Point p) const {
  const WindowRec* r = Find(RootOf(FromPoint(p)));
  if (!r) return hit::Nowhere;
  const Point at{p.X - r->Bounds.Left, p.Y - r->Bounds.Top};
  // The first match wins, so a small part inside a larger one must be listed earlier.
  for (const WindowPartArea& part : r->Parts)
    if (part.Area.Contains(at)) return part.Part;
  return hit::Client;
}

void WindowTable::Receive(const InputEvent& e, std::optional<unsigned char> typed) {
  WindowRec* r = Get(focus_);
  // Without a focused window the input is dropped.
  if (!r) return;
  r->Received.Keys.push_back(e);
  if (typed) r->Received.Text.push_back(static_cast<char>(*typed));
}

const WindowInput& WindowTable::Received(Hwnd w) const {
  // The result is a reference, so an unknown handle needs an object that outlives the call.
  static const WindowInput kNothing;
  if (const WindowRec* r = Find(w)) return r->Received;
  auto it = closedInput_.find(w);
  return it == closedInput_.end() ? kNothing : it->second;
}

}  // namespace platform::sim
