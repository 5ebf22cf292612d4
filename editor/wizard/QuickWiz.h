#pragma once
// The Quick Wizard form: the logo along the left, the button row along the
// bottom and ninety page panels built from the page table (WizPages.h), of
// which one is shown at a time. Next and Back walk the kind's page sequence
// with the skip rules of WizFlow.h; a page's loader runs on its first show and
// its show-time settings each time.
//
// The form answers for its pages by control name (it is a WizAnswers), so the
// answer checks and the macro builder read it as they read a table of
// answers in their tests. What the rest of the wizard adds comes in through
// hooks the opener fills:
//   Loaders     page → the loader run the first time that page is shown
//               (page 65's fills pages 66 to 68); unset pages load nothing;
//   ValidData   page → whether Next may leave it (unset: always);
//   FinishUp    Next on the last page: builds the macro and says whether the
//               wizard is done (then the form closes with mrOk);
//   StopCapture the form closed while the sweepstakes capture ran.
#include <QPixmap>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/wizard/WizAnswers.h"
#include "forms/Forms.h"
#include "foundation/HotKeyEdit.h"

namespace editor {
class MainLink;
}

namespace editor::wizard {

struct CtlDesc;
struct LineDesc;
struct SweepCapture;

class TQuickWiz : public forms::Form, public WizAnswers {
 public:
  static constexpr int kClientWidth = 573;
  static constexpr int kClientHeight = 344;
  static constexpr int kLogoWidth = 120;
  static constexpr int kSequenceHeight = 41;
  // The symbol grid's cells as designed, scaled with the form's font.
  static constexpr int kSymbolCellWidth = 26;
  static constexpr int kSymbolCellHeight = 24;

  TQuickWiz(forms::Owner owner, MainLink& link);
  ~TQuickWiz() override;

  // --- public fields the opener and the other parts of the wizard use ---
  int WizKind = 0;  // 1 … 30, set before the form is shown
  std::vector<int> PageList;
  int PagePos = 0;  // 1 … PageList.size()
  int CurPage = 0;  // PageList entry PagePos
  WizResult Result;  // Saved, IsFloating, TrayChanged, AddToMenu, MenuName: only the builder sets them
  bool Capturing = false;
  // The sweepstakes capture started on page 72 (WizCapturePages.cpp).
  std::shared_ptr<SweepCapture> Sweep;
  std::string ChosenCommand;
  // What the loaders find for the pages and the builder.
  std::array<bool, 721> KeyUsedGlobally{};
  int SymbolIndex = 0;
  int CaptureStopMacro = 0;
  // Pages whose loader has run in this wizard run.
  std::array<bool, 91> PageLoaded{};

  std::map<int, std::function<void()>> Loaders;
  std::function<bool(int page)> ValidData;
  std::function<bool()> FinishUp;
  std::function<void()> StopCapture;

  // --- the fixed parts ---
  forms::Panel LogoPanel{*this, {0, 0, kLogoWidth, kClientHeight - kSequenceHeight}};
  forms::Label Logo{LogoPanel, "", {4, 4, kLogoWidth - 8, kClientHeight - kSequenceHeight - 8}};
  forms::Panel SequencePanel{*this, {0, kClientHeight - kSequenceHeight, kClientWidth, kSequenceHeight}};
  forms::Button BackButton{SequencePanel, "< &Back", {296, 8, 80, 25}};
  forms::Button NextButton{SequencePanel, "&Next >", {380, 8, 80, 25}};
  forms::Button CancelButton{SequencePanel, "&Cancel", {484, 8, 80, 25}};

  // --- the pages ---
  // Page n's panel, Panel1 … Panel90.
  forms::Panel& PanelOf(int page) const;
  // A named control of any page, or of the fixed parts; nullptr for none.
  forms::Control* Find(std::string_view name) const;
  // A named control of the kind the page table gives it; a wrong name or
  // kind is a programming error and throws std::logic_error.
  template <class T>
  T& Get(std::string_view name) const {
    T* control = dynamic_cast<T*>(Find(name));
    if (!control) MissingControl(name);
    return *control;
  }
  // The file dialog of that name with its filter and title.
  forms::FileDialog FileDialogNamed(std::string_view name) const;
  // Fills a list or combo box with rows and what each stands for, kept as
  // pairs (a sorted list sorts them together).
  void SetRows(std::string_view control, const std::vector<std::string>& rows,
               const std::vector<std::string>& data = {});

  // --- WizAnswers, read from the controls ---
  bool Chosen(std::string_view control) const override;
  std::string Text(std::string_view control) const override;
  int Index(std::string_view control) const override;
  std::vector<int> Selected(std::string_view control) const override;
  std::vector<std::string> Items(std::string_view control) const override;
  std::vector<std::string> Data(std::string_view control) const override;

  // --- the flow ---
  void DoTitle();
  void DoFunctions();
  void DoPanels();
  void ShowPanel(bool forward, int previous);
  void NextButtonClick();
  void BackButtonClick();
  void CancelButtonClick();
  void P1BypassClick();
  // A hot key pressed while page 3's key field has the focus.
  void WMHotKeyIndex(int code);
  bool NoMenus() const;

  // The main window the wizard builds for.
  MainLink& Link() const { return link_; }

  // --- what the page loaders and checks call (QuickWizPages.cpp) ---
  // The default macro or menu picture, or the icon file at `path`, into P10MySpeed.
  void LoadInMainIcon();
  void LoadInMenuIcon();
  void LoadInIcon(const std::string& path);
  // Page 86's start tabs for the applet chosen in P86AppName.
  void P86SetStartTab();
  // GlobalKeyTaken from the hot key chosen on page 3.
  void CheckForGlobals();
  bool GlobalKeyTaken = false;
  // The new macro's picture: a file of the Icons folder, or "MAIN".
  std::string IconName = "MAIN";
  // The picture the kind's word was drawn on.
  const QPixmap& LogoPicture() const { return logo_; }

  // --- the single-purpose pages' handlers (QuickWizPages.cpp) ---
  // Text put in at the caret of memo 1 (P14MyMemo), 2 (P12MyMemo) or 3
  // (P26MyMemo): CheckSize says whether `added` more characters fit the 5000
  // of a script (the box when not); SetIt inserts and leaves the caret behind.
  bool CheckSize(std::size_t added, int memo);
  void SetIt(std::string_view text, int memo);
  // A folder chosen into the path field of page 25, 31 or 49.
  void DoBrowse(int page);
  // Page 86's applet controls by the choices made.
  void P86EnableDisable();

  void SetColors() override {}

 protected:
  void FormCreate() override;
  void FormShow() override;
  void FormActivate() override;
  void FormClose() override;

 private:
  [[noreturn]] static void MissingControl(std::string_view name);
  void BuildPages();
  void Build(const std::vector<CtlDesc>& controls, const std::vector<LineDesc>& lines, forms::Container& parent);
  void FitPages();
  forms::Control& Make(const CtlDesc& desc, forms::Container& parent, const forms::Bounds& at);
  void ApplyShowSettings();
  // Attaches the single-purpose pages' handlers to their controls.
  void WirePages();
  forms::Memo& MemoOf(int memo) const;

  MainLink& link_;
  std::array<std::unique_ptr<forms::Panel>, 91> panels_;
  bool fitted_ = false;
  std::vector<std::unique_ptr<forms::Control>> controls_;  // in creation order
  std::vector<forms::Panel*> covers_;  // the choosers that cover their page
  std::map<std::string, forms::Control*, std::less<>> byName_;
  std::map<std::string, std::vector<std::string>, std::less<>> rowData_;
  std::map<std::string, bool, std::less<>> sorted_;
  foundation::THotKeyEdit* hotKeyEntry_ = nullptr;
  QPixmap logo_;
};

}  // namespace editor::wizard
