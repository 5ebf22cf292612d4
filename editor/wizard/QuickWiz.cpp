#include "editor/wizard/QuickWiz.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <numeric>
#include <stdexcept>

#include "editor/activation/HotKeyPicker.h"
#include "editor/main/MainLink.h"
#include "editor/wizard/WizFlow.h"
#include "editor/wizard/WizPages.h"
#include "editor/wizard/WizWiring.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"

namespace editor::wizard {
namespace {

constexpr int kPageWidth = TQuickWiz::kClientWidth - TQuickWiz::kLogoWidth;
constexpr int kPageHeight = TQuickWiz::kClientHeight - TQuickWiz::kSequenceHeight;
constexpr int kMargin = 8;
constexpr int kGap = 4;

// Labels whose text is set while the wizard runs: the lines they are made
// to hold.
int RunTimeLines(const std::string& name) {
  if (name == "P1Examples") return 9;
  if (name == "P1Functions") return 2;
  if (name == "P63Stop1" || name == "P63Stop2") return 1;
  return 4;
}

// The page flow: controls go left to right and down the page in table
// order, short ones side by side, long ones on lines of their own; a page
// taller than the form goes into two columns. Controls with a place of
// their own keep it.
class Flow {
 public:
  explicit Flow(const QFontMetrics& fm) : fm_(fm) {}

  // Places of `controls` in a container `width` wide; their height in `used`.
  std::vector<forms::Bounds> LayOut(const std::vector<CtlDesc>& controls, int width, int height, int& used) const {
    std::vector<forms::Bounds> at = Pass(controls, kMargin, width - 2 * kMargin, INT_MAX, used);
    // Only a page goes into columns; a panel keeps its one.
    if (used > height && width == kPageWidth) {
      const int column = (width - 3 * kMargin) / 2;
      at = Pass(controls, kMargin, column, height, used);
    }
    return at;
  }

  // The height a control takes at `width`.
  int Height(const CtlDesc& d, int width) const {
    const int line = fm_.height();
    switch (d.Kind) {
      case CtlKind::Text:
      case CtlKind::Label:
        if (d.Caption.empty()) return line * RunTimeLines(d.Name) + 2;
        return std::max(line, fm_.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap,
                                               forms::ToQt(forms::StripAccel(d.Caption)))
                                  .height()) +
               2;
      case CtlKind::Edit:
      case CtlKind::HotKey: return line + 8;
      case CtlKind::Combo: return line + 10;
      case CtlKind::Button: return std::max(25, line + 10);
      case CtlKind::Check:
      case CtlKind::Radio: return std::max(20, line + 4);
      case CtlKind::Spin: return line + 8;
      case CtlKind::IconButton: return 40;
      case CtlKind::Memo: return 100;
      case CtlKind::List: return 96;
      case CtlKind::Grid: return 8 * 24 + 24;  // the symbol grid's eight rows, with room for a scroll bar
      case CtlKind::Panel: {
        int used = 0;
        LayOut(d.Contents, width, INT_MAX, used);
        return used;
      }
    }
    return line;
  }

  // The width a control takes on a line `width` wide; `width` itself for a
  // control that takes a line of its own.
  int Width(const CtlDesc& d, int width) const {
    const int text = fm_.horizontalAdvance(forms::ToQt(forms::StripAccel(d.Caption)));
    switch (d.Kind) {
      case CtlKind::Text:
      case CtlKind::Label:
        return d.Caption.empty() || text + 4 > width / 2 ? width : text + 4;
      case CtlKind::Check:
      case CtlKind::Radio: return forms::StripAccel(d.Caption).size() <= 5 ? text + 28 : width;
      case CtlKind::Edit:
        if (d.MaxLength > 0 && d.MaxLength <= 5) return fm_.horizontalAdvance('0') * d.MaxLength + 16;
        return width * 2 / 3;
      case CtlKind::HotKey: return width * 2 / 3;
      case CtlKind::Combo: {
        if (d.ItemTexts.empty()) return width * 2 / 3;
        int widest = 0;
        for (const std::string& item : d.ItemTexts) widest = std::max(widest, fm_.horizontalAdvance(forms::ToQt(item)));
        return std::min(width, widest + 36);
      }
      case CtlKind::Button: return std::min(width, std::max(75, text + 24));
      case CtlKind::Spin: return 17;
      case CtlKind::IconButton: return 40;
      default: return width;
    }
  }

 private:
  std::vector<forms::Bounds> Pass(const std::vector<CtlDesc>& controls, int left, int width, int height,
                                  int& used) const {
    std::vector<forms::Bounds> at(controls.size());
    int x = left, y = kMargin, row = 0, column = 0, bottom = kMargin;
    const auto newLine = [&] {
      if (x != left + column * (width + kMargin)) y += row + kGap;
      x = left + column * (width + kMargin);
      row = 0;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const CtlDesc& d = controls[i];
      if (d.Place.Width > 0) {
        at[i] = d.Place;
        bottom = std::max(bottom, d.Place.Top + d.Place.Height);
        continue;
      }
      const int w = Width(d, width);
      const int h = Height(d, w);
      const int start = left + column * (width + kMargin);
      if (w >= width || x + w > start + width) newLine();
      if (y + h > height - kMargin && column == 0 && height != INT_MAX) {
        column = 1;
        x = left + width + kMargin;
        y = kMargin;
        row = 0;
      }
      at[i] = {x, y, w, h};
      bottom = std::max(bottom, y + h);
      x += w + 6;
      row = std::max(row, h);
      if (w >= width) newLine();
    }
    used = bottom + kMargin;
    return at;
  }

  const QFontMetrics& fm_;
};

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
    Build(page.Controls, *panel, kPageWidth, kPageHeight);
    byName_.emplace("Panel" + std::to_string(page.Page), panel.get());
    panels_[static_cast<std::size_t>(page.Page)] = std::move(panel);
  }
}

void TQuickWiz::Build(const std::vector<CtlDesc>& controls, forms::Container& parent, int width, int height) {
  const QFontMetrics fm(ClientWidget()->font());
  Flow flow(fm);
  int used = 0;
  const std::vector<forms::Bounds> at = flow.LayOut(controls, width, height, used);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    forms::Control& made = Make(controls[i], parent, at[i]);
    if (controls[i].Kind == CtlKind::Panel)
      Build(controls[i].Contents, dynamic_cast<forms::Panel&>(made), at[i].Width, at[i].Height);
  }
}

forms::Control& TQuickWiz::Make(const CtlDesc& d, forms::Container& parent, const forms::Bounds& at) {
  std::unique_ptr<forms::Control> made;
  switch (d.Kind) {
    case CtlKind::Text:
    case CtlKind::Label: {
      auto label = std::make_unique<forms::Label>(parent, d.Caption, at);
      label->SetWordWrap(true);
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
  QPixmap picture(Logo.Width(), Logo.Height());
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
