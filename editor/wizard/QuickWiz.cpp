#include "editor/wizard/QuickWiz.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>

#include "editor/activation/HotKeyPicker.h"
#include "editor/main/MainLink.h"
#include "editor/wizard/WizFlow.h"
#include "editor/wizard/WizPages.h"
#include "editor/wizard/WizWiring.h"
#include "forms/Scale.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"

namespace editor::wizard {
namespace {

constexpr int kPageWidth = TQuickWiz::kClientWidth - TQuickWiz::kLogoWidth;
constexpr int kPageHeight = TQuickWiz::kClientHeight - TQuickWiz::kSequenceHeight;
constexpr int kMargin = 8;
constexpr int kIndent = 20;

// Labels whose text is set while the wizard runs: the lines they make room
// for when the page does not say.
int RunTimeLines(const CtlDesc& d) {
  if (d.TextLines > 0) return d.TextLines;
  if (d.Name == "P1Examples") return 9;
  if (d.Name == "P1Functions") return 2;
  return 4;
}

bool Expands(const CtlDesc& d) {
  switch (d.Kind) {
    case CtlKind::Text:
    case CtlKind::Label: return !d.IsName && (d.Caption.empty() || d.Caption.size() > 40 || d.TextLines > 0);
    case CtlKind::Memo:
    case CtlKind::List:
    case CtlKind::Grid:
    case CtlKind::Panel:
    case CtlKind::HotKey: return true;
    case CtlKind::Edit: return d.MaxLength <= 0 || d.MaxLength > 5;
    default: return false;
  }
}

// A page or a panel arranged by its lines in one grid: captions beside
// their fields share the first column, everything else spans both.
class Arranger {
 public:
  Arranger(const std::vector<CtlDesc>& controls, const std::vector<forms::Control*>& made, QWidget* host,
           const forms::Form& form)
      : controls_(controls), made_(made), host_(host), form_(form), fm_(host->font()) {
    int texts = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const CtlDesc& d = controls[i];
      const std::string ref = d.Kind == CtlKind::Text ? "#" + std::to_string(texts++) : d.Name;
      if (!ref.empty()) byRef_.emplace(ref, i);
    }
  }

  void Arrange(const std::vector<LineDesc>& given) {
    std::vector<LineDesc> lines = given;
    if (lines.empty()) {
      int texts = 0;
      for (const CtlDesc& d : controls_) {
        const std::string ref = d.Kind == CtlKind::Text ? "#" + std::to_string(texts++) : d.Name;
        if (d.Place.Width == 0 && !d.IsCover) lines.push_back({LineKind::Row, {ref}, {}});
      }
    }
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      QWidget* w = made_[i]->Widget();
      if (controls_[i].Place.Width > 0 || controls_[i].IsCover) {
        // Panels with places of their own, and the pop-up choosers over the
        // whole page, hide what is under them.
        if (controls_[i].Kind == CtlKind::Panel) {
          w->setAutoFillBackground(true);
          w->raise();
        }
        continue;
      }
      Size(controls_[i], w);
    }
    auto* grid = new QGridLayout(host_);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    int row = 0;
    bool fills = false;
    AddLines(*grid, lines, row, fills);
    if (!fills) {
      grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
      grid->setRowStretch(row, 1);
    }
  }

 private:
  const CtlDesc& Desc(const std::string& ref) const {
    auto it = byRef_.find(ref);
    if (it == byRef_.end()) throw std::logic_error("a wizard page line names no control " + ref);
    return controls_[it->second];
  }
  forms::Control& Made(const std::string& ref) const { return *made_[byRef_.at(ref)]; }
  bool IsTall(const std::string& ref) const {
    if (ref.find('|') != std::string::npos) return false;
    const CtlKind kind = Desc(ref).Kind;
    return kind == CtlKind::List || kind == CtlKind::Memo;
  }
  bool IsCaption(const std::string& ref) const {
    const CtlKind kind = Desc(ref).Kind;
    return kind == CtlKind::Text || kind == CtlKind::Label;
  }

  void Size(const CtlDesc& d, QWidget* w) const {
    // A control hidden for a while keeps its room, so a page never jumps
    // and never needs more room than it was given.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    const int line = fm_.lineSpacing();
    switch (d.Kind) {
      case CtlKind::Text:
      case CtlKind::Label:
        if (d.Caption.empty() || d.TextLines > 0) w->setMinimumHeight(line * RunTimeLines(d) + 2);
        break;
      case CtlKind::Edit:
        if (d.MaxLength > 0 && d.MaxLength <= 5) w->setFixedWidth(fm_.horizontalAdvance('0') * (d.MaxLength + 1) + 14);
        break;
      case CtlKind::HotKey: w->setMinimumWidth(fm_.horizontalAdvance(QStringLiteral("Ctrl+Alt+Shift+Win+Space")) + 16); break;
      case CtlKind::Memo: w->setFixedHeight(line * (d.ListRows > 0 ? d.ListRows : 5) + 8); break;
      case CtlKind::List:
        w->setFixedHeight(std::max(line + 3, 18) * (d.ListRows > 0 ? d.ListRows : 5) + 6);
        // Owner-drawn rows fit their texts to the row: a scroll bar across
        // would only hide the last row.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && d.IsOwnerDrawn)
          area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        break;
      case CtlKind::Grid:  // the symbol grid's eight rows and a scroll bar
        w->setFixedHeight(8 * forms::CellToPixels(form_, TQuickWiz::kSymbolCellHeight) + 24);
        break;
      case CtlKind::Spin: w->setFixedSize(17, line + 8); break;
      case CtlKind::IconButton: w->setFixedSize(40, 40); break;
      case CtlKind::Button: w->setMinimumWidth(75); break;
      case CtlKind::Combo: w->setMinimumWidth(d.ItemTexts.empty() ? 140 : 0); break;
      default: break;
    }
  }

  // One spot of a line: a control, or controls that take turns in it.
  void AddCell(QBoxLayout& box, const std::string& ref, bool& expands) {
    std::vector<std::string> turns;
    for (std::size_t from = 0;;) {
      const std::size_t bar = ref.find('|', from);
      turns.push_back(ref.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    for (const std::string& t : turns) expands = expands || Expands(Desc(t));
    if (turns.size() == 1) {
      box.addWidget(Made(ref).Widget());
      return;
    }
    auto* spot = new QGridLayout;
    spot->setContentsMargins(0, 0, 0, 0);
    for (const std::string& t : turns) spot->addWidget(Made(t).Widget(), 0, 0);
    box.addLayout(spot, Expands(Desc(turns.front())) ? 1 : 0);
  }

  QHBoxLayout* Strip(const std::vector<std::string>& refs, std::size_t from, int indent) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(indent, 0, 0, 0);
    box->setSpacing(6);
    // A text alone on its line takes the line: its words may change while the wizard runs.
    bool expands = refs.size() == from + 1 && refs[from].find('|') == std::string::npos && IsCaption(refs[from]);
    for (std::size_t i = from; i < refs.size(); ++i) {
      // A short text between the fields of a line reads with them on one line.
      if (refs.size() > from + 1 && refs[i].find('|') == std::string::npos && IsCaption(refs[i]) && !Expands(Desc(refs[i])))
        if (auto* label = dynamic_cast<forms::Label*>(&Made(refs[i]))) label->SetWordWrap(false);
      AddCell(*box, refs[i], expands);
    }
    if (!expands) box->addStretch(1);
    return box;
  }

  // The caption goes with its field: its accelerator reaches the field.
  void Caption(const std::string& caption, const std::vector<std::string>& refs, bool beside) {
    const CtlDesc& d = Desc(caption);
    auto* label = dynamic_cast<forms::Label*>(&Made(caption));
    if (beside && label) label->SetWordWrap(false);
    if (label && refs.size() > 1 && refs[1].find('|') == std::string::npos && d.Caption.find('&') != std::string::npos)
      label->SetFocusControl(Made(refs[1]));
  }

  void AddLines(QGridLayout& grid, const std::vector<LineDesc>& lines, int& row, bool& fills) {
    for (const LineDesc& line : lines) {
      switch (line.Kind) {
        case LineKind::Row:
        case LineKind::Indent:
          grid.addLayout(Strip(line.Refs, 0, line.Kind == LineKind::Indent ? kIndent : 0), row++, 0, 1, 2);
          break;
        case LineKind::Field:
          Caption(line.Refs.front(), line.Refs, true);
          // A caption stands right against its field; a choice beside its
          // description keeps to the left; beside a list or memo it stands
          // level with the first row.
          grid.addWidget(Made(line.Refs.front()).Widget(), row, 0,
                         (IsCaption(line.Refs.front()) ? Qt::AlignRight : Qt::AlignLeft) |
                             (line.Refs.size() > 1 && IsTall(line.Refs[1]) ? Qt::AlignTop : Qt::AlignVCenter));
          grid.addLayout(Strip(line.Refs, 1, 0), row++, 1);
          break;
        case LineKind::Over:
          Caption(line.Refs.front(), line.Refs, false);
          grid.addWidget(Made(line.Refs.front()).Widget(), row++, 0, 1, 2);
          grid.addLayout(Strip(line.Refs, 1, 0), row++, 0, 1, 2);
          break;
        case LineKind::Columns: {
          auto* columns = new QGridLayout;
          columns->setContentsMargins(0, 0, 0, 0);
          columns->setHorizontalSpacing(16);
          columns->setVerticalSpacing(5);
          const int half = static_cast<int>((line.Refs.size() + 1) / 2);
          for (int i = 0; i < static_cast<int>(line.Refs.size()); ++i)
            columns->addWidget(Made(line.Refs[static_cast<std::size_t>(i)]).Widget(), i % half, i / half);
          columns->setColumnStretch(2, 1);
          grid.addLayout(columns, row++, 0, 1, 2);
          break;
        }
        case LineKind::Heads: {
          // Each text as wide as its column of the rows: the rows draw theirs
          // from the list's inside edge, two pixels in.
          auto* heads = new QHBoxLayout;
          heads->setContentsMargins(4, 0, 4, 0);
          heads->setSpacing(0);
          for (std::size_t i = 0; i < line.Refs.size() && i < kMacroRowSevenths.size(); ++i) {
            QWidget* w = Made(line.Refs[i]).Widget();
            QSizePolicy policy = w->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            w->setSizePolicy(policy);
            heads->addWidget(w, kMacroRowSevenths[i]);
          }
          grid.addLayout(heads, row++, 0, 1, 2);
          break;
        }
        case LineKind::Fill:
          grid.addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
          grid.setRowStretch(row++, 1);
          fills = true;
          break;
        case LineKind::Turns: {
          auto* spot = new QGridLayout;
          spot->setContentsMargins(0, 0, 0, 0);
          for (const std::vector<LineDesc>& group : line.Groups) {
            auto* turn = new QGridLayout;
            turn->setContentsMargins(0, 0, 0, 0);
            turn->setHorizontalSpacing(6);
            turn->setVerticalSpacing(5);
            turn->setColumnStretch(1, 1);
            int inner = 0;
            bool innerFills = false;
            AddLines(*turn, group, inner, innerFills);
            spot->addLayout(turn, 0, 0, Qt::AlignTop);
          }
          grid.addLayout(spot, row++, 0, 1, 2);
          break;
        }
      }
    }
  }

  const std::vector<CtlDesc>& controls_;
  const std::vector<forms::Control*>& made_;
  QWidget* host_;
  const forms::Form& form_;
  QFontMetrics fm_;
  std::map<std::string, std::size_t> byRef_;
};

// The room a page's lines need at `width`.
int NeededHeight(QLayout& layout, int width) {
  const int hint = layout.hasHeightForWidth() ? layout.totalHeightForWidth(width) : layout.totalSizeHint().height();
  return std::max(hint, layout.totalMinimumSize().height());
}

}  // namespace

TQuickWiz::TQuickWiz(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Quick Wizard");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(kClientWidth, kClientHeight);
  LogoPanel.SetBevel(forms::Bevel::Lowered);
  SequencePanel.SetBevel(forms::Bevel::Raised);
  BuildPages();
  BackButton.OnClick = [this] { BackButtonClick(); };
  NextButton.OnClick = [this] { NextButtonClick(); };
  NextButton.SetDefault(true);
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  CancelButton.SetCancel(true);
  Get<forms::CheckBox>("P1Bypass").OnClick = [this] { P1BypassClick(); };
  hotKeyEntry_ = &Get<foundation::THotKeyEdit>("P3HotKeyEntry");
  activation::ConnectKeyEntry(*hotKeyEntry_, link_);
  hotKeyEntry_->OnHotKey = [this] { WMHotKeyIndex(hotKeyEntry_->Code()); };
  WirePages();
  WireCommandPages(*this);
  WireMailPages(*this);
  WireCapturePages(*this);
  WireFirstUsePages(*this, link_);
  Created();
}

TQuickWiz::~TQuickWiz() {
  // Contents before the panels that hold them.
  while (!controls_.empty()) controls_.pop_back();
  for (auto& panel : panels_) panel.reset();
}

void TQuickWiz::MissingControl(std::string_view name) {
  throw std::logic_error("the Quick Wizard has no control " + std::string(name) + " of that kind");
}

void TQuickWiz::BuildPages() {
  for (const PageDesc& page : WizPages()) {
    auto panel = std::make_unique<forms::Panel>(*this, forms::Bounds{kLogoWidth, 0, kPageWidth, kPageHeight});
    panel->SetVisible(false);
    panel->SetEnabled(false);
    Build(page.Controls, page.Lines, *panel);
    byName_.emplace("Panel" + std::to_string(page.Page), panel.get());
    panels_[static_cast<std::size_t>(page.Page)] = std::move(panel);
  }
  FitPages();
}

void TQuickWiz::Build(const std::vector<CtlDesc>& controls, const std::vector<LineDesc>& lines,
                      forms::Container& parent) {
  std::vector<forms::Control*> made;
  for (const CtlDesc& d : controls) {
    // A chooser over the page takes the page's whole room; FitPages keeps it so.
    forms::Control& c = Make(d, parent, d.IsCover ? forms::Bounds{0, 0, kPageWidth, kPageHeight} : d.Place);
    made.push_back(&c);
    if (d.IsCover) covers_.push_back(&dynamic_cast<forms::Panel&>(c));
    if (d.Kind == CtlKind::Panel) Build(d.Contents, d.Lines, dynamic_cast<forms::Panel&>(c));
  }
  Arranger(controls, made, parent.ClientWidget(), *this).Arrange(lines);
}

void TQuickWiz::FitPages() {
  // The design's client area, grown where a page's texts need more room at
  // the font in use; it never shrinks while the wizard runs. The pages' own
  // layouts measure in the screen's pixels, the form's places in its design
  // units: a need in pixels is rounded up to whole design units.
  const auto design = [this](int pixels) { return static_cast<int>(std::ceil(pixels / forms::ScaleOf(*this))); };
  // A chooser over its page is as large as the page, so what it holds
  // needs room as a page's lines do.
  std::vector<QLayout*> layouts;
  for (std::size_t page = 1; page < panels_.size(); ++page) layouts.push_back(panels_[page]->Widget()->layout());
  for (forms::Panel* cover : covers_) layouts.push_back(cover->ClientWidget()->layout());
  int width = std::max(kPageWidth, ClientWidth() - kLogoWidth);
  for (QLayout* layout : layouts) width = std::max(width, design(layout->totalMinimumSize().width()));
  int height = std::max(kPageHeight, ClientHeight() - kSequenceHeight);
  for (QLayout* layout : layouts) height = std::max(height, design(NeededHeight(*layout, forms::ToPixels(*this, width))));
  if (fitted_ && width == ClientWidth() - kLogoWidth && height == ClientHeight() - kSequenceHeight) return;
  fitted_ = true;
  const int clientWidth = kLogoWidth + width, clientHeight = height + kSequenceHeight;
  SetClientSize(clientWidth, clientHeight);
  LogoPanel.SetHeight(height);
  Logo.SetHeight(height - 8);
  SequencePanel.SetBounds({0, height, clientWidth, kSequenceHeight});
  // The buttons keep their design distance from the right edge.
  BackButton.SetLeft(296 + width - kPageWidth);
  NextButton.SetLeft(380 + width - kPageWidth);
  CancelButton.SetLeft(484 + width - kPageWidth);
  for (forms::Panel* cover : covers_) cover->SetBounds({0, 0, width, height});
  for (std::size_t page = 1; page < panels_.size(); ++page) {
    panels_[page]->SetBounds({kLogoWidth, 0, width, height});
    QWidget* panel = panels_[page]->Widget();
    // Laid out now, not at the next show, so every control has its place
    // at once (panels inside pages after the page).
    panel->layout()->activate();
    for (QWidget* inner : panel->findChildren<QWidget*>())
      if (inner->layout()) inner->layout()->activate();
  }
}

forms::Control& TQuickWiz::Make(const CtlDesc& d, forms::Container& parent, const forms::Bounds& at) {
  std::unique_ptr<forms::Control> made;
  switch (d.Kind) {
    case CtlKind::Text:
    case CtlKind::Label: {
      auto label = std::make_unique<forms::Label>(parent, d.Caption, at);
      label->SetWordWrap(!d.IsListing && !d.IsName);
      made = std::move(label);
      break;
    }
    case CtlKind::Edit:
    case CtlKind::HotKey: {
      auto edit = d.Kind == CtlKind::HotKey ? std::make_unique<foundation::THotKeyEdit>(parent, at)
                                            : std::make_unique<forms::Edit>(parent, at);
      edit->SetText(d.Caption);
      if (d.MaxLength > 0) edit->SetMaxLength(d.MaxLength);
      if (d.IsMasked) edit->SetPasswordChar('*');
      made = std::move(edit);
      break;
    }
    case CtlKind::Memo: {
      auto memo = std::make_unique<forms::Memo>(parent, at);
      if (d.MaxLength > 0) memo->SetMaxLength(d.MaxLength);
      memo->SetScrollBars(forms::ScrollBars::Vertical);
      made = std::move(memo);
      break;
    }
    case CtlKind::Button: made = std::make_unique<forms::Button>(parent, d.Caption, at); break;
    case CtlKind::Check: made = std::make_unique<forms::CheckBox>(parent, d.Caption, at); break;
    case CtlKind::Radio: made = std::make_unique<forms::RadioButton>(parent, d.Caption, at); break;
    case CtlKind::Combo: {
      auto combo = std::make_unique<forms::ComboBox>(
          parent, at, d.IsDropList ? forms::ComboStyle::DropDownList : forms::ComboStyle::DropDown);
      combo->SetItems(d.ItemTexts);
      if (d.MaxLength > 0) combo->SetMaxLength(d.MaxLength);
      made = std::move(combo);
      break;
    }
    case CtlKind::List: {
      auto list = std::make_unique<forms::ListBox>(parent, at);
      list->SetMultiSelect(d.IsMultiSelect);
      made = std::move(list);
      break;
    }
    case CtlKind::Grid: made = std::make_unique<forms::DrawGrid>(parent, at); break;
    case CtlKind::Spin: made = std::make_unique<forms::SpinButton>(parent, at); break;
    case CtlKind::IconButton: made = std::make_unique<forms::SpeedButton>(parent, at); break;
    case CtlKind::Panel: {
      auto panel = std::make_unique<forms::Panel>(parent, at);
      panel->SetBevel(forms::Bevel::Raised);
      made = std::move(panel);
      break;
    }
  }
  if (d.HiddenAtDesign) made->SetVisible(false);
  if (d.DisabledAtDesign) made->SetEnabled(false);
  if (!d.Name.empty()) {
    byName_.emplace(d.Name, made.get());
    if (d.IsSorted) sorted_.emplace(d.Name, true);
  }
  controls_.push_back(std::move(made));
  return *controls_.back();
}

forms::Panel& TQuickWiz::PanelOf(int page) const {
  if (page < 1 || page > kWizPageCount) throw std::logic_error("the Quick Wizard has no page " + std::to_string(page));
  return *panels_[static_cast<std::size_t>(page)];
}

forms::Control* TQuickWiz::Find(std::string_view name) const {
  if (name == "LogoPanel") return const_cast<forms::Panel*>(&LogoPanel);
  if (name == "Logo") return const_cast<forms::Label*>(&Logo);
  if (name == "SequencePanel") return const_cast<forms::Panel*>(&SequencePanel);
  if (name == "BackButton") return const_cast<forms::Button*>(&BackButton);
  if (name == "NextButton") return const_cast<forms::Button*>(&NextButton);
  if (name == "CancelButton") return const_cast<forms::Button*>(&CancelButton);
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

forms::FileDialog TQuickWiz::FileDialogNamed(std::string_view name) const {
  for (const WizFileDialog& d : WizFileDialogs()) {
    if (name != d.Name) continue;
    forms::FileDialog dialog;
    dialog.Title = d.Title;
    dialog.Filter = d.Filter;
    return dialog;
  }
  MissingControl(name);
}

void TQuickWiz::SetRows(std::string_view control, const std::vector<std::string>& rows,
                        const std::vector<std::string>& data) {
  auto& list = Get<forms::ItemList>(control);
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (sorted_.count(control) != 0)
    std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) { return rows[a] < rows[b]; });
  std::vector<std::string> shown, meant;
  for (std::size_t i : order) {
    shown.push_back(rows[i]);
    meant.push_back(i < data.size() ? data[i] : std::string());
  }
  if (auto* listBox = dynamic_cast<forms::ListBox*>(&list))
    listBox->SetItems(shown);
  else
    list.SetItems(shown);
  rowData_[std::string(control)] = std::move(meant);
}

// --- the answers ---

bool TQuickWiz::Chosen(std::string_view control) const {
  const auto* check = dynamic_cast<const forms::CheckControl*>(Find(control));
  return check && check->Checked();
}

std::string TQuickWiz::Text(std::string_view control) const {
  const forms::Control* c = Find(control);
  if (const auto* edit = dynamic_cast<const forms::Edit*>(c)) return edit->Text();
  if (const auto* memo = dynamic_cast<const forms::Memo*>(c)) return memo->Text();
  if (const auto* combo = dynamic_cast<const forms::ComboBox*>(c)) return combo->Text();
  return {};
}

int TQuickWiz::Index(std::string_view control) const {
  const forms::Control* c = Find(control);
  if (const auto* list = dynamic_cast<const forms::ListBox*>(c)) return list->ItemIndex();
  if (const auto* combo = dynamic_cast<const forms::ComboBox*>(c)) return combo->ItemIndex();
  if (const auto* grid = dynamic_cast<const forms::DrawGrid*>(c)) return grid->Col() * 8 + grid->Row();
  return -1;
}

std::vector<int> TQuickWiz::Selected(std::string_view control) const {
  std::vector<int> rows;
  const auto* list = dynamic_cast<const forms::ListBox*>(Find(control));
  if (!list) return rows;
  if (!list->MultiSelect()) {
    if (list->ItemIndex() >= 0) rows.push_back(list->ItemIndex());
    return rows;
  }
  for (int i = 0; i < list->Count(); ++i)
    if (list->Selected(i)) rows.push_back(i);
  return rows;
}

std::vector<std::string> TQuickWiz::Items(std::string_view control) const {
  const auto* list = dynamic_cast<const forms::ItemList*>(Find(control));
  return list ? list->Items() : std::vector<std::string>{};
}

std::vector<std::string> TQuickWiz::Data(std::string_view control) const {
  auto it = rowData_.find(control);
  return it == rowData_.end() ? std::vector<std::string>{} : it->second;
}

// --- the flow ---

void TQuickWiz::DoTitle() {
  const WizKindInfo* info = KindInfo(WizKind);
  if (!info) return;
  SetCaption(std::string("Quick Wizard: ") + info->Caption);
  QPixmap picture(Logo.Widget()->width(), Logo.Widget()->height());
  picture.fill(QColor(0xE8, 0xEE, 0xF8));
  {
    QPainter painter(&picture);
    forms::Canvas canvas(painter);
    forms::FontSpec font;  // "Arial", bold and blue, as the wizard has always drawn its word
    font.Name = "Arial";
    font.Bold = true;
    font.Color = 0x00FF0000;
    font.Size = info->FontSize;
    canvas.SetFont(font);
    canvas.TextOut((picture.width() - canvas.TextWidth(info->LogoWord)) / 2, 10, info->LogoWord);
  }
  logo_ = picture;
  if (auto* label = qobject_cast<QLabel*>(Logo.Widget())) label->setPixmap(logo_);
  if (WizKind == 20)
    Get<forms::Label>("P33TitleLabel")
        .SetCaption("Enter the title of the window of the program you wish to move or resize. The \x93title\x94 is what "
                    "appears in the blue caption bar at the top of a window.  A partial title may be entered.");
}

void TQuickWiz::DoFunctions() {
  const WizKindInfo* info = KindInfo(WizKind);
  if (!info) return;
  Get<forms::Label>("P1Functions").SetCaption(info->Functions);
  Get<forms::Label>("P1Examples").SetCaption(ExamplesText(*info));
}

void TQuickWiz::DoPanels() {
  if (const WizKindInfo* info = KindInfo(WizKind)) PageList = info->Pages;
}

bool TQuickWiz::NoMenus() const { return wizard::NoMenus(link_.Table()); }

void TQuickWiz::ShowPanel(bool forward, int previous) {
  if (previous >= 1 && previous <= kWizPageCount) {
    PanelOf(previous).SetEnabled(false);
    PanelOf(previous).SetVisible(false);
  }
  if (PageList.empty()) return;
  // Only page 9's rule reads the macro file; the rest read the answers.
  const bool noMenus = NoMenus();
  PagePos = SettlePosition(PageList, PagePos, forward, WizKind, *this, noMenus);
  CurPage = PageList[static_cast<std::size_t>(PagePos - 1)];
  const PageLoader* loader = LoaderOf(CurPage);
  const bool load = loader && !PageLoaded[static_cast<std::size_t>(CurPage)];
  const auto runLoader = [this] {
    PageLoaded[static_cast<std::size_t>(CurPage)] = true;
    auto hook = Loaders.find(CurPage);
    if (hook != Loaders.end() && hook->second) hook->second();
  };
  if (load && !loader->AfterShow) runLoader();
  forms::Panel& panel = PanelOf(CurPage);
  panel.SetEnabled(true);
  panel.SetVisible(true);
  if (load && loader->AfterShow) runLoader();
  ApplyShowSettings();
  // What the loader and the settings put in may need more room.
  FitPages();
  BackButton.SetEnabled(PagePos != 1);
  NextButton.SetCaption(PagePos == static_cast<int>(PageList.size()) ? "&Finish" : "&Next >");
}

void TQuickWiz::ApplyShowSettings() {
  for (const ShowAction& a : ShowTimeSettings(CurPage, WizKind, *this, SymbolIndex)) {
    forms::Control* c = Find(a.Control);
    if (!c) MissingControl(a.Control);
    switch (a.What) {
      case ShowAction::Show:
        c->SetVisible(true);
        c->SetEnabled(true);
        break;
      case ShowAction::Hide:
        c->SetVisible(false);
        c->SetEnabled(false);
        break;
      case ShowAction::HideOnly: c->SetVisible(false); break;
      case ShowAction::Enable: c->SetEnabled(true); break;
      case ShowAction::Disable: c->SetEnabled(false); break;
      case ShowAction::Caption:
        if (auto* label = dynamic_cast<forms::Label*>(c))
          label->SetCaption(a.Text);
        else
          Get<forms::ButtonControl>(a.Control).SetCaption(a.Text);
        break;
      case ShowAction::Focus: c->SetFocus(); break;
      case ShowAction::Choose: Get<forms::RadioButton>(a.Control).SetChecked(true); break;
      case ShowAction::Cell: {
        // The grid is laid out by its loader; a cell it does not have stays unchosen.
        auto& grid = Get<forms::DrawGrid>(a.Control);
        const int col = a.Number / 8, row = a.Number % 8;
        if (col >= grid.FixedCols() && col < grid.ColCount() && row >= grid.FixedRows() && row < grid.RowCount()) {
          grid.SetCol(col);
          grid.SetRow(row);
        }
        break;
      }
    }
  }
}

void TQuickWiz::NextButtonClick() {
  if (PageList.empty()) return;
  if (ValidData && !ValidData(CurPage)) return;
  if (PagePos >= static_cast<int>(PageList.size())) {
    if (FinishUp && FinishUp()) SetModalResult(forms::mrOk);
    return;
  }
  const int previous = CurPage;
  ++PagePos;
  CurPage = PageList[static_cast<std::size_t>(PagePos - 1)];
  ShowPanel(true, previous);
}

void TQuickWiz::BackButtonClick() {
  if (PagePos <= 1) return;
  const int previous = CurPage;
  --PagePos;
  CurPage = PageList[static_cast<std::size_t>(PagePos - 1)];
  ShowPanel(false, previous);
}

void TQuickWiz::CancelButtonClick() { Close(); }

void TQuickWiz::P1BypassClick() {
  foundation::TProgramContext& program = link_.Program();
  const bool bypass = Chosen("P1Bypass");
  // Ticked from code as the form opens with the setting already on: nothing to save.
  if (program.Settings.BypassWizardScreen == bypass) return;
  program.Settings.BypassWizardScreen = bypass;
  if (!foundation::SaveMiscSettings(program)) {
    MessageBox("The setting could not be saved.", "Error");
    return;
  }
  link_.PostToPlayer(foundation::TRunCommand::ReadMiscSettings);
}

void TQuickWiz::WMHotKeyIndex(int code) {
  auto& list = Get<forms::ListBox>("P3KeyList");
  if (code < 0 || code >= list.Count()) {
    // A code the list has no row for changes nothing, the field included.
    hotKeyEntry_->SetCode(list.ItemIndex());
    return;
  }
  list.SetItemIndex(code);
  hotKeyEntry_->SetCode(code);
}

void TQuickWiz::FormShow() {
  if (Capturing) return;
  CenterOnScreen();
  DoTitle();
  DoFunctions();
  DoPanels();
  if (PageList.empty()) return;
  const bool bypass = link_.Program().Settings.BypassWizardScreen;
  PagePos = StartPosition(WizKind, bypass);
  if (PagePos == 2) Get<forms::CheckBox>("P1Bypass").SetChecked(true);
  CurPage = PageList[static_cast<std::size_t>(PagePos - 1)];
  ShowPanel(true, 2);
}

void TQuickWiz::FormClose() {
  hotKeyEntry_->StopEntry();
  if (Capturing && StopCapture) StopCapture();
}

}  // namespace editor::wizard
