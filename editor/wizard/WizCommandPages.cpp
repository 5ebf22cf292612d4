// The menu and macro lists and the command chooser.
#include "editor/wizard/WizCommandPages.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text1252.h"
#include "editor/activation/BuildMenu.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/TextEditor.h"
#include "editor/main/MainLink.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizPages.h"
#include "editor/wizard/WizWiring.h"
#include "foundation/MacroStore.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace editor::wizard {

namespace {

// The command kinds whose dialogs the pages open (the kinds of the script
// editor's command list); two choices are no plain dialog of a kind.
constexpr int kKeystrokeText = 1;  // the keystroke text editor
constexpr int kTextBox = 54;       // the text box: only with a header
constexpr int kVariables = -1;     // the three set-variable dialogs, chosen first
constexpr int kSetStringVars = 125;
constexpr int kSetIntegerVars = 126;
constexpr int kSetDecimalVars = 127;

struct CommandRadio {
  std::string_view Radio;
  int Kind;
};

// Pages 54 … 57: each radio and the dialog it opens, in the order the radios
// are looked at.
constexpr CommandRadio kTextCommands[] = {
    {"P54Text", kKeystrokeText}, {"P54Mouse", 24}, {"P54Date", 2},  {"P54Time", 3},     {"P54Clip", 37},
    {"P54Alt", 39},              {"P54Rem", 29},   {"P54File", 15}, {"P54Encrypt", 113}};
constexpr CommandRadio kSystemCommands[] = {
    {"P55Network", 52}, {"P55Dialup", 94},  {"P55Audio", 56},   {"P55Speaker", 85}, {"P55Printer", 72}, {"P55Screen", 73},
    {"P55Size", 16},    {"P55Max", 18},     {"P55Desktop", 67}, {"P55Reboot", 75},  {"P55Saver", 78},   {"P55Control", 118}};
constexpr CommandRadio kProgramCommands[] = {{"P56Activate", 10}, {"P56Web", 43},    {"P56FTP", 44},
                                             {"P56Files", 46},    {"P56Sound", 12},  {"P56Video", 55},
                                             {"P56Folder", 66},   {"P56EMail", 112}};
constexpr CommandRadio kMacroCommands[] = {{"P57Play", 51},  {"P57Pause", 5},   {"P57Repeat", 6},
                                           {"P57Load", 14},  {"P57Vars", kVariables}, {"P57Wait", 93},
                                           {"P57Speed", 8},  {"P57Delay", 4},   {"P57Box", kTextBox}};

// The kind of the command chosen on pages 53 … 57; 0 when none is.
int ChosenKind(const TQuickWiz& form) {
  std::span<const CommandRadio> page = kMacroCommands;
  if (form.Chosen("P53Text")) page = kTextCommands;
  else if (form.Chosen("P53System")) page = kSystemCommands;
  else if (form.Chosen("P53Program")) page = kProgramCommands;
  for (const CommandRadio& r : page)
    if (form.Chosen(r.Radio)) return r.Kind;
  return 0;
}

// The keystroke text editor, started empty; its text only when accepted.
std::string KeystrokeText(TQuickWiz& form) {
  commands::TModText dialog{forms::Owner(form)};
  dialog.NewFormat.SetText("");
  dialog.ShowModal();
  return dialog.Accepted ? dialog.TokenText : std::string();
}

// A text box without a header is no command of its own.
bool HeaderedBox(const std::string& token) {
  const foundation::TokenMatch m = foundation::MatchToken(token, 0);
  return m && m.Id() == foundation::TokenId::TBox && !foundation::ReadToken(token, 0, m).Text("caption").empty();
}

// The command dialog of kind `kind`, opened as for a new line of the script
// editor, with its defaults; the token it built, empty when cancelled.
std::string CommandToken(TQuickWiz& form, int kind) {
  if (kind == kKeystrokeText) return KeystrokeText(form);
  if (kind == kVariables) {
    VariableChooser chooser{forms::Owner(form)};
    chooser.ShowModal();
    if (chooser.ChosenKind == 0) return {};
    kind = chooser.ChosenKind;
  }
  commands::BridgeCall call{forms::Owner(form)};
  call.Link = &form.Link();
  call.Kind = kind;
  std::string token = commands::BridgeToken(call);
  if (kind == kTextBox && !HeaderedBox(token)) token.clear();
  return token;
}

void P58ChooseClick(TQuickWiz& form) {
  form.ChosenCommand.clear();
  if (const int kind = ChosenKind(form)) form.ChosenCommand = CommandToken(form, kind);
  form.Get<forms::Edit>("P58Command").SetText(form.ChosenCommand);
}

// ---- Page 50: the macros of the new menu ------------------------------------

QString Q(std::string_view cp1252) { return QString::fromStdString(base::Cp1252ToUtf8(cp1252)); }

// A row in three columns, activation, nickname and scope, as its text holds
// them apart by tabs; a column is cut from its end until it fits.
void DrawMacroRow(const forms::ListBox& list, QPainter& canvas, int index, const QRect& rect, bool selected) {
  const QPalette palette = list.Widget()->palette();
  canvas.fillRect(rect, selected ? palette.highlight() : palette.base());
  canvas.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  std::array<std::string, 3> columns;
  std::string text = list.Item(index);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const auto tab = c + 1 < columns.size() ? text.find('\t') : std::string::npos;
    columns[c] = text.substr(0, tab);
    text = tab == std::string::npos ? std::string() : text.substr(tab + 1);
  }
  // The page's headings stand over these columns.
  const int u = rect.width() / 7;
  const int left = rect.left();
  const QFontMetrics metrics(canvas.font());
  const int second = kMacroRowSevenths[0] * u, third = second + kMacroRowSevenths[1] * u;
  const std::array<std::pair<int, int>, 3> places{{{left + 2, second}, {left + second + 2, third - second}, {left + third + 2, 0}}};
  for (std::size_t c = 0; c < columns.size(); ++c) {
    QString shown = Q(columns[c]);
    const auto [x, width] = places[c];
    while (width > 0 && !shown.isEmpty() && metrics.horizontalAdvance(shown) > width) shown.chop(1);
    canvas.drawText(QRect(x, rect.top(), width > 0 ? width : rect.right() - x, rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  canvas.setPen(QPen(Qt::gray, 1));
  for (int x : {left + second, left + third}) canvas.drawLine(x, rect.top(), x, rect.bottom());
  canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

// "Quick Info" on a macro of the list: the right button going down and coming
// up again over the same row shows that macro's record.
class QuickInfo : public QObject {
 public:
  QuickInfo(TQuickWiz& form, forms::ListBox& list, QObject* parent) : QObject(parent), form_(form), list_(list) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* view = qobject_cast<QAbstractItemView*>(list_.Widget());
    const int row = view ? view->indexAt(mouse->position().toPoint()).row() : -1;
    if (type == QEvent::MouseButtonPress) {
      down_ = mouse->button() == Qt::RightButton ? row : -1;
      return QObject::eventFilter(watched, event);
    }
    const bool show = mouse->button() == Qt::RightButton && row >= 0 && row == down_;
    down_ = -1;
    if (show) DoOBInfo(row);
    return QObject::eventFilter(watched, event);
  }

 private:
  void DoOBInfo(int row) {
    const std::vector<std::string> data = form_.Data("P50Macros");
    const auto at = static_cast<std::size_t>(row);
    foundation::TMacroRec rec;
    if (at >= data.size() || !form_.Link().Store().GetMacroRec(std::atoi(data[at].c_str()), rec)) return;
    form_.MessageBox(activation::MenuEntryInfo(rec), "Quick Info");
  }

  TQuickWiz& form_;
  forms::ListBox& list_;
  int down_ = -1;
};

// ---- Page 64: the macros the new macro runs, in order -----------------------

void P64EnableDisable(TQuickWiz& form) {
  const auto& lines = form.Get<forms::ListBox>("P64NewBox");
  const int at = lines.ItemIndex();
  const int last = lines.Count() - 1;
  form.Get<forms::Button>("P64DoUp").SetEnabled(at > 0);
  form.Get<forms::Button>("P64DoDown").SetEnabled(at >= 0 && at < last);
  form.Get<forms::Button>("P64DoDelete").SetEnabled(at >= 0);
  // An insert goes before or after the line chosen; with none chosen only
  // Add, at the end, says where the macro goes.
  for (const char* insert : {"P64InsertBefore", "P64InsertAfter"}) form.Get<forms::Button>(insert).SetEnabled(at >= 0);
}

// The combined list with its lines and what each stands for, the line `at`
// selected (-1: none).
void ShowLines(TQuickWiz& form, const std::vector<std::string>& rows, const std::vector<std::string>& data, int at) {
  form.SetRows("P64NewBox", rows, data);
  form.Get<forms::ListBox>("P64NewBox").SetItemIndex(at);
  P64EnableDisable(form);
}

// The lines of the combined list and their macros, of equal length.
struct Lines {
  std::vector<std::string> Rows;
  std::vector<std::string> Data;
};
Lines LinesOf(const TQuickWiz& form) {
  Lines lines{form.Items("P64NewBox"), form.Data("P64NewBox")};
  lines.Data.resize(lines.Rows.size());
  return lines;
}

// Mode 1 puts the chosen macro at the end, 2 before the selected line, 3
// after it (with none selected: at the end).
void AddALine(TQuickWiz& form, int mode) {
  const int chosen = form.Index("P64AvailBox");
  if (chosen < 0) {
    form.MessageBox("No macro selected.  Please select one.", "Error");
    return;
  }
  Lines lines = LinesOf(form);
  const int selected = form.Index("P64NewBox");
  const int count = static_cast<int>(lines.Rows.size());
  const int at = selected < 0 || mode == 1 ? count : std::min(count, mode == 2 ? selected : selected + 1);
  const std::vector<std::string> available = form.Items("P64AvailBox");
  const std::vector<std::string> macros = form.Data("P64AvailBox");
  const auto from = static_cast<std::size_t>(chosen);
  lines.Rows.insert(lines.Rows.begin() + at, from < available.size() ? available[from] : std::string());
  lines.Data.insert(lines.Data.begin() + at, from < macros.size() ? macros[from] : std::string());
  ShowLines(form, lines.Rows, lines.Data, at);
}

void MoveLine(TQuickWiz& form, int by) {
  const int at = form.Index("P64NewBox");
  Lines lines = LinesOf(form);
  const int to = at + by;
  if (at < 0 || to < 0 || to >= static_cast<int>(lines.Rows.size())) return;
  std::swap(lines.Rows[static_cast<std::size_t>(at)], lines.Rows[static_cast<std::size_t>(to)]);
  std::swap(lines.Data[static_cast<std::size_t>(at)], lines.Data[static_cast<std::size_t>(to)]);
  ShowLines(form, lines.Rows, lines.Data, to);
}

void P64DoDeleteClick(TQuickWiz& form) {
  const int at = form.Index("P64NewBox");
  if (at < 0) {
    form.MessageBox("No line selected.  Please select one.", "Error");
    return;
  }
  Lines lines = LinesOf(form);
  lines.Rows.erase(lines.Rows.begin() + at);
  lines.Data.erase(lines.Data.begin() + at);
  const int left = static_cast<int>(lines.Rows.size());
  ShowLines(form, lines.Rows, lines.Data, left == 0 ? -1 : std::min(at, left - 1));
}

}  // namespace

VariableChooser::VariableChooser(forms::Owner owner) : Form(owner) {
  SetCaption("Define Variables");
  SetClientSize(320, 148);
  SetBorderStyle(forms::BorderStyle::Dialog);
  StringVars.SetChecked(true);
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] {
    ChosenKind = StringVars.Checked() ? kSetStringVars : IntegerVars.Checked() ? kSetIntegerVars : kSetDecimalVars;
    SetModalResult(forms::mrOk);
  };
  CancelButton.SetCancel(true);
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

void WireCommandPages(TQuickWiz& form) {
  form.Get<forms::Edit>("P58Command").SetReadOnly(true);
  form.Get<forms::Button>("P58Choose").OnClick = [&form] { P58ChooseClick(form); };

  auto& macros = form.Get<forms::ListBox>("P50Macros");
  // A click toggles its row: a menu is put together one macro at a time.
  if (auto* view = qobject_cast<QAbstractItemView*>(macros.Widget()))
    view->setSelectionMode(QAbstractItemView::MultiSelection);
  macros.SetOwnerDraw(18);
  if (auto* view = qobject_cast<QAbstractItemView*>(macros.Widget()))
    view->viewport()->installEventFilter(new QuickInfo(form, macros, view));
  macros.OnDrawItem = [&macros](QPainter& canvas, int index, const QRect& rect, bool selected) {
    DrawMacroRow(macros, canvas, index, rect, selected);
  };

  form.Get<forms::Button>("P64AddButton").OnClick = [&form] { AddALine(form, 1); };
  form.Get<forms::ListBox>("P64AvailBox").OnDblClick = [&form] { AddALine(form, 1); };
  form.Get<forms::Button>("P64InsertBefore").OnClick = [&form] { AddALine(form, 2); };
  form.Get<forms::Button>("P64InsertAfter").OnClick = [&form] { AddALine(form, 3); };
  form.Get<forms::Button>("P64DoUp").OnClick = [&form] { MoveLine(form, -1); };
  form.Get<forms::Button>("P64DoDown").OnClick = [&form] { MoveLine(form, 1); };
  form.Get<forms::Button>("P64DoDelete").OnClick = [&form] { P64DoDeleteClick(form); };
  form.Get<forms::ListBox>("P64NewBox").OnClick = [&form] { P64EnableDisable(form); };
}

}  // namespace editor::wizard
