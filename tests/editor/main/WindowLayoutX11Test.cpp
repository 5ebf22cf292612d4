// Every window both programs can show, opened on the real desktop at the
// user's font and at a font a quarter larger, passes the layout check:
// captions that fit, no overlaps, nothing outside its form, lists that show
// their rows, one accelerator per control, on each page of a window with pages.
// The Quick Wizard is walked page by page in every kind, and on each page every
// choice that changes what the page shows is tried, so the pages and panels its
// first answers skip are seen too, and so is each chooser a button on a page
// opens over it. With KEYLOOM_GALLERY naming a folder, each
// window is also saved there as a picture (`make gallery`).
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LinkFixture.h"
#include "editor/activation/AddMacro.h"
#include "editor/activation/CaptureKeys.h"
#include "editor/activation/BuildMenu.h"
#include "editor/activation/CopyOrMove.h"
#include "editor/activation/ModHotKeys.h"
#include "editor/activation/SystemKeys.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/EmailDialogs.h"
#include "editor/commands/Pickers.h"
#include "editor/commands/ScheduleDialog.h"
#include "editor/commands/TextEditor.h"
#include "editor/main/ImportExport.h"
#include "editor/main/InfoDialogs.h"
#include "editor/main/KeyRemapper.h"
#include "editor/main/MainWin.h"
#include "editor/main/MailLogDialogs.h"
#include "editor/main/OptionsDialogs.h"
#include "editor/main/OutputDialog.h"
#include "editor/main/ViewDialogs.h"
#include "editor/script/ScriptWizard.h"
#include "editor/script/Scripting.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizFirstUse.h"
#include "editor/wizard/WizFlow.h"
#include "editor/wizard/WizPages.h"
#include "editor/wizard/WizRun.h"
#include "forms/QtHost.h"
#include "forms/Scale.h"
#include "foundation/MailLog.h"
#include "foundation/Settings.h"
#include "foundation/TDoTheEmail.h"
#include "monitor/TCapComplete.h"
#include "monitor/TDoAMenu.h"
#include "player/Prompts.h"
#include "player/RunTimeWindows.h"
#include "player/TDoPlayAVI.h"
#include "player/TEMailStatus.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/MacroFileBytes.h"

namespace editor {
namespace {

// The font Qt gives the program, before any row changed it.
const QFont& UserFont() {
  static const QFont font = QApplication::font();
  return font;
}

QFont Enlarged(const QFont& font, int percent) {
  QFont out = font;
  if (font.pointSizeF() > 0) out.setPointSizeF(font.pointSizeF() * percent / 100);
  else out.setPixelSize(font.pixelSize() * percent / 100);
  return out;
}

// The editor's main window on a desktop of its own, beside a stand-in for
// LoomRun's window, over a file of a few macros; `settings` are written
// before it starts ("Main Window" keys).
struct EditorOnItsDesktop {
  EditorOnItsDesktop(forms::Host& host, const std::vector<std::pair<std::string, std::string>>& settings) {
    std::vector<foundation::TMacroRec> macros;
    for (int i = 0; i < 5; ++i) {
      foundation::TMacroRec r;
      r.Activation = static_cast<foundation::TActivationCode>(262 + i);
      r.Scope = foundation::scSystem;
      r.Active = 1;
      r.Title = std::string(1, static_cast<char>('1' + i));
      macros.push_back(r);
    }
    const std::pair<const char*, int> mine[] = {{"Type my address", 0}, {"Open the mail program", 27},
                                                {"Weekly report", 10000}};
    for (const auto& [nickname, activation] : mine) {
      foundation::TMacroRec r;
      r.Nickname = nickname;
      r.Activation = static_cast<foundation::TActivationCode>(activation);
      r.Scope = foundation::scGlobal;
      r.Active = 1;
      r.IconName = "MAIN";
      macros.push_back(r);
    }
    folder.Write("MACROS.KLX", testsupport::MacroFileBytes(macros));
    const auto set = [this](std::string_view section, std::string_view key, std::string_view value) {
      edit.Profile().WriteString(section, key, value, foundation::kSettingsFile);
    };
    set("Misc", "Current File", folder.File("MACROS.KLX"));
    set("Misc", "First Time", "No");
    set("Misc", "First Use", "No");
    for (const auto& [key, value] : settings) set("Main Window", key, value);
    context = std::make_unique<forms::Context>(edit, host);
    main = std::make_unique<TMainWin>(*context, folder.Path(),
                                      std::vector<std::string>{"LoomEdit", "KLED", "/RH" + std::to_string(player)});
    EXPECT_EQ(main->Start(), TMainWin::TStart::Running);
  }

  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
  platform::Hwnd player = run.Windows().CreateMessageWindow(
      "TLoomRunMain", [](platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam) { return platform::LResult{0}; });
  std::unique_ptr<hook::THookLibrary> library = hook::THookLibrary::Open(run.Kernel());
  std::unique_ptr<forms::Context> context;
  std::unique_ptr<TMainWin> main;
};

// A menu macro of `style` (1 macro text, 2 icons, 3 nickname and scope) over `count` entries.
void FillMenu(monitor::TDoAMenu& menu, char style, int count) {
  menu.Menu.Nickname = "My Menu";
  menu.Menu.Snipword = std::string("N") + style + "0";
  for (int i = 0; i < count; ++i) {
    monitor::TMenuEntry e;
    e.Macro = 6 + i;
    e.Nickname = "Macro number " + std::to_string(i + 1);
    e.ScriptStart = "Dear Sir or Madam,<ENTER>";
    e.Scope = foundation::scGlobal;
    e.Activation = static_cast<foundation::TActivationCode>(i);
    menu.Entries.push_back(e);
  }
}

class WindowLayoutX11 : public LinkFixture, public ::testing::WithParamInterface<int> {
 protected:
  using Opener = std::function<void(WindowLayoutX11&)>;
  struct Row {
    std::string Name;
    Opener Open;
    bool Shows = true;  // false: some commands make their line without a dialog
  };

  void SetUp() override {
    QApplication::setFont(Enlarged(UserFont(), GetParam()));
    host.OnAnyModal([this](forms::Form& form) {
      Look(form);
      form.SetModalResult(forms::mrCancel);
    });
  }
  void TearDown() override { QApplication::setFont(UserFont()); }

  // A shown window: checked once it is on the screen, then saved for the
  // gallery; a window of its own with each of its radio choices too (a
  // wizard page's choices are walked with the pages they lead to).
  void Look(forms::Form& form) { Look(form.Dialog(), true); }
  void Look(QWidget* window, bool choices = false) {
    for (int i = 0; i < 500 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    QApplication::processEvents();
    CheckChoices(window, current, choices);
    // Each page of a window with pages is seen in its turn.
    for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
      if (!pages->isVisibleTo(window)) continue;
      const int shown = pages->currentIndex();
      for (int i = 0; i < pages->count(); ++i) {
        if (i == shown) continue;
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        CheckChoices(window, current + " page " + std::to_string(i + 1), choices);
      }
      pages->setCurrentIndex(shown);
    }
    ++looked;
  }
  // The window as it stands, then with each radio shown and not chosen yet
  // chosen in turn (a choice may show a panel with choices of its own); a
  // state that shows what an earlier one showed is not checked again. The
  // choices made before are made again at the end.
  void CheckChoices(QWidget* window, const std::string& name, bool choices) {
    Check(window, name);
    if (!choices) return;
    std::vector<QRadioButton*> chosen;
    for (QRadioButton* radio : window->findChildren<QRadioButton*>())
      if (radio->isChecked()) chosen.push_back(radio);
    std::set<std::string> seen = {Shown(window)};
    std::set<QRadioButton*> tried;
    for (;;) {
      QRadioButton* next = nullptr;
      for (QRadioButton* radio : window->findChildren<QRadioButton*>())
        if (radio->isVisibleTo(window) && radio->isEnabled() && !radio->isChecked() && tried.count(radio) == 0) {
          next = radio;
          break;
        }
      if (next == nullptr) break;
      tried.insert(next);
      next->click();
      Settle(window);
      if (seen.insert(Shown(window)).second) Check(window, name + " " + Plain(next->text()));
    }
    for (QRadioButton* radio : chosen)
      if (!radio->isChecked()) radio->click();
    Settle(window);
  }
  // A window of a fixed size that a choice resized: the window manager's
  // answers to the sizes asked before may still come in and set the window
  // back for a moment, so it is looked at once it has the size last asked.
  static void Settle(QWidget* window) {
    QApplication::processEvents();
    if (window->minimumSize() != window->maximumSize()) return;
    for (int i = 0; i < 500 && window->size() != window->minimumSize(); ++i) {
      QThread::msleep(10);
      QApplication::processEvents();
    }
  }
  void Check(QWidget* window, const std::string& name) {
    std::string faults = testsupport::LayoutFaults(*window, rules);
    // The window manager's answer to a size asked earlier can set a window
    // of a fixed size back for a moment, even after it had the size last
    // asked: a fault is told once the window manager has answered all.
    for (int i = 0; i < 20 && !faults.empty() && window->minimumSize() == window->maximumSize(); ++i) {
      QGuiApplication::sync();
      Settle(window);
      faults = testsupport::LayoutFaults(*window, rules);
    }
    if (!faults.empty()) failures.push_back(name + ": " + faults);
    if (const char* gallery = std::getenv("KEYLOOM_GALLERY")) {
      QDir().mkpath(gallery);
      window->grab().save(QString("%1/%2-%3.png").arg(gallery).arg(GetParam()).arg(QString::fromStdString(name)));
    }
  }
  // A window that is no modal one: shown, looked at, closed.
  template <class F>
  void LookAt(F& form) {
    form.Show();
    Look(form);
    form.Dialog()->hide();
  }

  // A box as the programs' host shows it: looked at once it is up, then closed.
  void LookAtBox(const forms::MessageBoxRequest& box) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* shown = QApplication::activeModalWidget();
      if (!shown) return;
      poll.stop();
      Look(shown);
      shown->close();
    });
    poll.start(10);
    forms::QtHost().MessageBox(box, nullptr);
  }

  // What a wizard page shows now: each shown control's kind, caption and place.
  // Two states alike look alike, so each is looked at once.
  static std::string PageState(wizard::TQuickWiz& wiz) {
    return std::to_string(wiz.CurPage) + Shown(wiz.PanelOf(wiz.CurPage).Widget());
  }
  static std::string Shown(QWidget* page) {
    std::string state;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(page)) continue;
      const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
      state += std::string("|") + w->metaObject()->className() + " " + std::to_string(at.x()) + "," +
               std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" + std::to_string(at.height());
      if (const auto* label = qobject_cast<const QLabel*>(w)) state += " " + label->text().toStdString();
      if (const auto* button = qobject_cast<const QAbstractButton*>(w)) state += " " + button->text().toStdString();
    }
    return state;
  }
  // The wizard's page, looked at under `name` unless it was seen as it is now.
  // True when it was new.
  bool LookAtPage(wizard::TQuickWiz& wiz, const std::string& name) {
    if (!pagesSeen.insert(PageState(wiz)).second) return false;
    const std::string row = current;
    current = name;
    Look(wiz.Dialog());
    current = row;
    return true;
  }
  static std::string Plain(const QString& caption) {
    std::string out;
    for (const QChar c : caption)
      if (c.isLetterOrNumber() || c == ' ') out += c.toLatin1();
    return out;
  }
  // The choosers a button opens over its wizard page, each with the button
  // that closes it again.
  static constexpr std::pair<const char*, const char*> kChoosers[] = {
      {"P8Browse", "P8Cancel"},
      {"P14Keystrokes", "P14Cancel"},
  };
  // The page as it stands with each chooser its buttons open: looked at,
  // then closed again.
  void OpenChoosers(wizard::TQuickWiz& wiz, const std::string& name) {
    QWidget* page = wiz.PanelOf(wiz.CurPage).Widget();
    for (const auto& [opener, closer] : kChoosers) {
      auto* button = qobject_cast<QAbstractButton*>(wiz.Get<forms::Control>(opener).Widget());
      if (!button || !page->isAncestorOf(button) || !button->isVisibleTo(page) || !button->isEnabled()) continue;
      const auto shown = [&] {
        std::set<std::string> names;
        for (const wizard::CtlDesc* d : wizard::NamedControls(wizard::WizPages()[static_cast<std::size_t>(wiz.CurPage - 1)]))
          if (d->IsCover && wiz.Get<forms::Control>(d->Name).Widget()->isVisibleTo(page)) names.insert(d->Name);
        return names;
      };
      const std::set<std::string> before = shown();
      button->click();
      QApplication::processEvents();
      std::set<std::string> opened = shown();
      for (const std::string& n : before) opened.erase(n);
      if (opened.empty()) failures.push_back(name + ": " + opener + " opened no chooser over the page");
      choosersSeen.insert(opened.begin(), opened.end());
      LookAtPage(wiz, name + " " + Plain(button->text()));
      qobject_cast<QAbstractButton*>(wiz.Get<forms::Control>(closer).Widget())->click();
      QApplication::processEvents();
      if (shown() != before) failures.push_back(name + ": " + closer + " left the chooser open");
    }
  }

  // Each choice of the current page in turn: the page with it is looked at
  // and followed forward, and so is a page reached that way as its answers
  // stand, as long as that leads to pages not seen yet. Then the page's
  // answers are put back.
  void WalkBranches(wizard::TQuickWiz& wiz, const std::string& name, int depth) {
    QWidget* page = wiz.PanelOf(wiz.CurPage).Widget();
    // The choices: the page's radios, and its boxes that decide whether a later page shows.
    std::set<QWidget*> deciding;
    for (const wizard::SkipRule& rule : wizard::SkipRules())
      for (const auto& clause : rule.Clauses)
        for (const wizard::SkipTerm& term : clause)
          if (term.Control)
            if (forms::Control* c = wiz.Find(term.Control)) deciding.insert(c->Widget());
    // The choices shown now and not tried yet; a choice may show more (a radio
    // inside a panel another one opens). nullptr: the answers as they stand.
    std::set<QAbstractButton*> tried;
    std::vector<QAbstractButton*> chosen;
    for (QRadioButton* radio : page->findChildren<QRadioButton*>())
      if (radio->isChecked()) chosen.push_back(radio);
    const auto nextChoice = [&]() -> QAbstractButton* {
      for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(page) || !button->isEnabled() || tried.count(button) != 0) continue;
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        if (radio ? button->isChecked() : deciding.count(button) == 0) continue;
        return button;
      }
      return nullptr;
    };
    const int here = wiz.PagePos;
    OpenChoosers(wiz, name);
    for (bool asItStands = true;; asItStands = false) {
      QAbstractButton* choice = asItStands ? nullptr : nextChoice();
      if (!asItStands && choice == nullptr) break;
      const bool box = choice && !qobject_cast<QRadioButton*>(choice);
      std::string branch = name;
      if (choice == nullptr) {
        if (depth == 0) continue;  // the walk of the kind goes on from here itself
      } else {
        tried.insert(choice);
        choice->click();
        QApplication::processEvents();
        branch += " " + Plain(choice->text());
        // A choice is followed even when the page looks as seen: what it
        // changes may lie on the next page.
        LookAtPage(wiz, branch);
        OpenChoosers(wiz, branch);
      }
      // Forward from the choice: on the kind's own walk to its last page (a
      // choice may decide a page further on), from a branch one page.
      for (int step = 0; depth < 4 && (step == 0 || depth == 0); ++step) {
        const int from = wiz.PagePos;
        if (from >= static_cast<int>(wiz.PageList.size())) break;
        wiz.NextButtonClick();
        QApplication::processEvents();
        if (wiz.PagePos == from) break;  // the page's checks held it
        branch += " page " + std::to_string(wiz.CurPage);
        if (LookAtPage(wiz, branch)) WalkBranches(wiz, branch, depth + 1);
      }
      while (wiz.PagePos > here) wiz.BackButtonClick();
      if (box) choice->click();  // a box is tried alone
      QApplication::processEvents();
    }
    for (QAbstractButton* radio : chosen) radio->click();
    QApplication::processEvents();
  }

  // Every page of a wizard kind, from its first page to its last with Next.
  void WalkWizard(int kind) {
    // A pop-up menu among the macros: the page that adds the new macro to a menu shows.
    const auto count = glob->Get(hook::gd::MacroCount);
    glob->Set(hook::gd::MacroCount, count + 1);
    glob->Set(hook::gd::MacroScope, count + 1, static_cast<std::int16_t>(foundation::scPopupMenu));
    WalkPages(kind);
    glob->Set(hook::gd::MacroScope, count + 1, std::int16_t{0});
    glob->Set(hook::gd::MacroCount, count);
  }
  void WalkPages(int kind) {
    wizard::TQuickWiz wiz{context, *this};
    wiz.WizKind = kind;
    wiz.DoTitle();
    wiz.DoFunctions();
    wiz.DoPanels();
    // Each page shows what its loader puts in, as in the wizard's run; the
    // first-use lists are filled before their page shows.
    wizard::FillLoaders(wiz, *this);
    wizard::FillFeatureLists(wiz);
    wiz.Show();
    wiz.PagePos = 1;
    wiz.CurPage = wiz.PageList.front();
    wiz.ShowPanel(true, 0);
    const std::string name = "wizard " + std::to_string(kind) + " page ";
    for (std::size_t step = 0; step < wiz.PageList.size(); ++step) {
      const int pos = wiz.PagePos;
      LookAtPage(wiz, name + std::to_string(wiz.CurPage));
      ++looked;  // a page seen in another kind counts as seen here
      WalkBranches(wiz, name + std::to_string(wiz.CurPage), 0);
      if (wiz.PagePos >= static_cast<int>(wiz.PageList.size())) break;
      wiz.NextButtonClick();
      QApplication::processEvents();
      if (wiz.PagePos == pos) {
        failures.push_back(name + std::to_string(wiz.CurPage) + ": Next did not move on with the first answers");
        break;
      }
    }
    wiz.Dialog()->hide();
  }

  // The editor's and LoomRun's windows with places of their own.
  std::vector<Row> Windows() {
    using namespace activation;
    using namespace commands;
    using script::TDoScripting;
    std::vector<Row> rows = {
        {"Password", [](auto& t) { TDoPassSecurity f(t.context); t.LookAt(f); }},
        {"Category", [](auto& t) { TDoCategory f(t.context); t.LookAt(f); }},
        {"Choose Category", [](auto& t) { TChooseCategory f(t.context, t.categories); t.LookAt(f); }},
        {"About", [](auto& t) { TAboutBox f(t.context); t.LookAt(f); }},
        {"Quick Info", [](auto& t) { TQuickInfo f(t.context, t, t.CurMacro); t.LookAt(f); }},
        {"Special Keys", [](auto& t) { TDoSwapSpecial f(t.context); t.LookAt(f); }},
        {"Mail Message", [](auto& t) { TMyEMailMess f(t.context); t.LookAt(f); }},
        {"Appearance", [](auto& t) { TDoAppear f(t.context, t); t.LookAt(f); }},
        {"Sort Order", [](auto& t) { TSortOrder f(t.context, t); t.LookAt(f); }},
        {"Preferences", [](auto& t) { TPreference f(t.context, t); t.LookAt(f); }},
        {"Network", [](auto& t) { TNetworkConsiderations f(t.context, t); t.LookAt(f); }},
        {"E-Mail Options", [](auto& t) { TMyEmailOptions f(t.context, t); t.LookAt(f); }},
        {"Snipword Options", [](auto& t) { TSnipwordOptions f(t.context, t); t.LookAt(f); }},
        {"Capture Defaults", [](auto& t) { TCaptureDefaults f(t.context, t); t.LookAt(f); }},
        {"Export", [](auto& t) { TMyExport f(t.context, t); t.LookAt(f); }},
        {"Import", [](auto& t) { TMyImport f(t.context, t); t.LookAt(f); }},
        {"Output", [](auto& t) { TDoOutput f(t.context, t.store, {}); t.LookAt(f); }},
        {"System Hot Keys", [](auto& t) { TSystemKeys f(t.context, t); t.LookAt(f); }},
        {"Add Macro", [](auto& t) { TAddNewHotKey f(t.context, t); t.LookAt(f); }},
        {"Copy or Move", [](auto& t) {
           forms::Form owner(t.context);
           TCopyOrMove f(owner, t, t.CurMacro);
           t.LookAt(f);
         }},
        {"Build Menu", [](auto& t) {
           forms::Form owner(t.context);
           TDoBuildMenu f(owner, t, t.CurMacro, *t.glob);
           t.LookAt(f);
         }},
        {"Direct Editor", [](auto& t) { TModHotKeys f(t.context, t, t.CurMacro); t.LookAt(f); }},
        {"Script Editor", [](auto& t) { TDoScripting f(t.context, t, t.CurMacro); t.LookAt(f); }},
        {"Scripting Wizard", [](auto& t) {
           TDoScripting editor(t.context, t, t.CurMacro);
           script::TDoWizard f(editor);
           t.LookAt(f);
         }},
        {"Schedule", [](auto& t) { TDoSchedule f(t.context, t.CurMacro); t.LookAt(f); }},
        {"Programs", [](auto& t) { TDoAllProgs f(t.context, t.Installed); t.LookAt(f); }},
        {"Windows", [](auto& t) { TDoSpecWind f(t.context); t.LookAt(f); }},
        {"Address", [](auto& t) { TDoAnAddress f(t.context); t.LookAt(f); }},
        {"Address Book", [](auto& t) { TMyAddress f(t.context, AddressBookPlace{t.temp.File("book"), {}}); t.LookAt(f); }},
        {"Keystrokes", [](auto& t) { TModText f(t.context); t.LookAt(f); }},
        {"Find", [](auto& t) { TDoSearch f(t.context); t.LookAt(f); }},
        {"Symbols", [](auto& t) { TDoSpecial f(t.context); t.LookAt(f); }},
        {"Send E-Mail", [](auto& t) { foundation::TDoTheEmail f(t.context, t.temp.File("book")); t.LookAt(f); }},
        {"Capture Complete", [](auto& t) {
           monitor::TCapComplete f(t.context, t.CurMacro, "LoomRun");
           t.LookAt(f);
         }},
        {"Mail Status", [](auto& t) {
           player::TEMailStatus f(t.context);
           f.SetStatus("Attempting Dial-Up Network Connection");
           t.LookAt(f);
         }},
        {"On Top Message", [](auto& t) {
           player::TOnTopMessage f(t.context);
           f.TheMessage.SetCaption("The file /home/pat/reports/weekly.txt could not be found.  The macro has stopped.");
           t.LookAt(f);
         }},
        {"Message", [](auto& t) { player::TDoMyMessage f(t.context); t.LookAt(f); }},
        {"Main Window", [](auto& t) {
           EditorOnItsDesktop e(t.host, {{"Show Category", "Yes"}});
           t.LookAt(*e.main);
         }},
        {"Main Window made smaller", [](auto& t) {
           EditorOnItsDesktop e(t.host, {{"Show Category", "Yes"}});
           e.main->Show();
           e.main->SetClientSize(300, 200);
           QWidget* window = e.main->Dialog();
           // As small as the window lets itself be made.
           const QSize wanted =
               QSize(forms::ToPixels(*e.main, 300), forms::ToPixels(*e.main, 200)).expandedTo(window->minimumSize());
           for (int i = 0; i < 500 && window->size() != wanted; ++i) {
             QApplication::processEvents();
             QThread::msleep(10);
           }
           EXPECT_EQ(window->size(), wanted);
           t.Look(*e.main);
           window->hide();
         }},
        {"Main Window Quick Wizards", [](auto& t) {
           EditorOnItsDesktop e(t.host, {});
           e.main->MyPage.SetActivePage(e.main->PageWiz);
           t.LookAt(*e.main);
         }},
        {"Main Window with letters", [](auto& t) {
           EditorOnItsDesktop e(t.host, {{"Use Speed", "No"}});
           t.LookAt(*e.main);
         }},
        {"Capture Macro", [](auto& t) {
           EditorOnItsDesktop e(t.host, {});
           activation::TCaptureKeys f(*e.main, *e.main);
           t.LookAt(f);
         }},
        {"Key Remapper", [](auto& t) {
           auto live = foundation::IdentitySwapTable();
           foundation::TSwapTableAccess access{[&live](const foundation::TSwapTable& table) {
                                                 live = table;
                                                 return true;
                                               },
                                               [&live]() -> std::optional<foundation::TSwapTable> { return live; }};
           TDoSwapKeys f(t.context, t, access, t.temp.File("data/MACROS.KLS"));
           t.LookAt(f);
         }},
        {"Pop-up Menu", [](auto& t) {
           monitor::TDoAMenu f(t.context);
           FillMenu(f, '3', 24);
           t.LookAt(f);
         }},
        {"Pop-up Menu of texts", [](auto& t) {
           monitor::TDoAMenu f(t.context);
           FillMenu(f, '1', 5);
           t.LookAt(f);
         }},
        {"Floating Menu", [](auto& t) {
           monitor::TDoAMenu f(t.context);
           FillMenu(f, '2', 12);
           f.SetFloating(true);
           t.LookAt(f);
         }},
        {"Video", [](auto& t) {
           t.desktop.Devices().Clips["clip.avi"] = {320, 240};
           player::TDeviceState state;
           player::TDoPlayAVI f(t.context, state, t.program);
           f.VideoFile = "clip.avi";
           t.LookAt(f);
         }},
        {"Sent E-Mail Log", [](auto& t) {
           std::string index;
           for (const char* who : {"ann", "bob"}) {
             foundation::TMailIndexRec r;
             r.RecipientName = who;
             r.RecipientAddress = std::string(who) + "@example.org";
             r.Subject = std::string("About ") + who;
             r.LogLength = 10;
             r.HasCc = true;
             const foundation::TMailIndexBytes b = foundation::EncodeMailIndex(r);
             index.append(reinterpret_cast<const char*>(b.data()), b.size());
           }
           t.temp.Write("MAILLOG.MCI", index);
           TMyEMailLog f(t.context, t.temp.File("MAILLOG.TXT"));
           t.LookAt(f);
         }},
        {"User Manual",
         [](auto& t) {
           // Where an install in the home folder puts the guide: a long path to show whole.
           TUserManual f(t.context, t.temp.Path() + "/home/someone/.local/share/keyloom-program");
           t.LookAt(f);
         }},
        {"Running Windows", [](auto& t) { TDoSpecWind2 f(t.context); t.LookAt(f); }},
        {"Pause", [](auto& t) {
           player::TPauseMacro f(t.context);
           f.MacroTitle = "Weekly report";
           f.HotKeyName = "Ctrl+Alt+Shift+F12";
           f.Message = "Check the figures, then press Resume to go on with the report";
           t.LookAt(f);
         }},
        {"Repeat Count", [](auto& t) { player::TRepeatPrompt f(t.context); t.LookAt(f); }},
        {"Input", [](auto& t) {
           player::TInputAValue f(t.context);
           f.PromptText = "How many copies of the report do you want to print today?";
           t.LookAt(f);
         }},
        {"Choice Menu", [](auto& t) {
           player::TShowAMenu f(t.context);
           f.MenuTitle = "Choose";
           f.PromptText = "Which greeting goes at the top of the letter?";
           f.MenuItemText = "Dear Sir or Madam\r\nHello\r\nTo whom it may concern";
           t.LookAt(f);
         }},
        {"Choice Menu of boxes", [](auto& t) {
           player::TShowAMenu f(t.context);
           f.MenuKind = 2;
           f.PromptText = "Which parts go in?";
           f.MenuItemText = "Address\r\nDate\r\nSignature";
           t.LookAt(f);
         }},
        {"Question", [](auto& t) {
           player::TShowAQuestion f(t.context);
           f.SetCaption("Question");
           f.PromptText = "Send the report to everyone on the list now?";
           f.OkButton.SetCaption("&Yes");
           f.CancelButton.SetCaption("&No");
           t.LookAt(f);
         }},
        {"Macro Password", [](auto& t) { player::TProcessPassword f(t.context); t.LookAt(f); }},
    };
    // The boxes: a short one (LoomRun's About), a long line, a question.
    const std::vector<forms::MessageBoxRequest> boxes = {
        {"Keyloom\r\nVersion 2.0", "About"},
        {"Specified Macro File does not exist.  Please correct.", "Error", forms::MessageButtons::Ok,
         forms::MessageIcon::Error},
        {"Do you want to save the changes to this macro?", "Notice", forms::MessageButtons::YesNo,
         forms::MessageIcon::Question, 1},
    };
    for (const forms::MessageBoxRequest& box : boxes)
      rows.push_back({"box " + box.Caption, [box](auto& t) { t.LookAtBox(box); }});
    // The Quick Wizard, each kind (the first-use set-up among them).
    for (int kind = 1; kind <= wizard::kWizKindCount; ++kind)
      if (wizard::KindInfo(kind)) rows.push_back({"wizard " + std::to_string(kind), [kind](auto& t) { t.WalkWizard(kind); }});
    // Every command dialog, as the script editor opens it for a new line.
    for (int kind = 1; kind <= 154; ++kind) {
      if (!HasBridge(kind)) continue;
      rows.push_back({"command " + std::to_string(kind), [kind](auto& t) {
                        BridgeCall call{t.context};
                        call.Kind = kind;
                        call.Link = &t;
                        RunBridge(call);
                      },
                      false});
    }
    return rows;
  }

  // Accelerators that the designed captions of one window share.
  testsupport::LayoutRules rules{{
      {"&Ok", "C&ontrol Panel"},
      {"&Ok", "C&ontrol Key Down"},
      {"&Ok", "C&onnect Drive"},
      {"&Ok", "&Open Main Control Panel"},
      {"&Cancel", "&Center"},
      // A chooser over a wizard page beside the wizard's own button.
      {"&Cancel", "&Cancel"},
      {"&Help", "&Hide Window"},
      {"&Help", "Rig&ht Button Up"},
      {"&Help", "S&hut Down && Power Off"},
      {"&Help", "S&hift Key Up"},
      {"&Help", "S&hift"},
      {"&Help", "&Hot Keys"},
      {"&Help", "&Hot Key"},
      {"&Help", "&Half Speed"},
      {"&Help", "Set Value From Current Window &Height"},
      {"&Help", "&Hang Up"},
      {"&Browse", "&Beep"},
      {"&Browse", "List Drives That Map on &Bootup"},
      {"S&tep", "Close CD &Tray"},
      {"D&esktop Folder", "D&esktop Programs"},
      {"&Delete A Macro", "&Deactivate A Macro"},
      {"&Add", "V&alue"},
      {"V&alue", "V&alue"},
      {"&Variable", "&Variable"},
      {"&Make Connection Permanent (Map Drive on Windows Bootup)", "List Current &Mapped Drives"},
      {"&Make Disconnection Permanent (Do not Map Drive on Bootup)", "List Current &Mapped Drives"},
      {"If File Do&es Not Exist", "&Exact Match"},
      {"If File Do&es Not Exist", "S&earch Path"},
      {"If Progr&am Not On Top", "P&artial Match"},
      {"&Weekly", "&Wed"},
      {"&Monthly", "&Mon"},
      {"&Time Out", "&Tue"},
      {"Th&u", "&Update"},
      {"Set Keyboard Repeat &Speed", "&Stretch"},
      {"Log &Errors To File", "Log To Default &Error File"},
      {"&Divide", "Convert To &Decimal"},
      {"S&nipwords", "&None (use later)"},
      {"&Area On Screen", "&Abort"},
      {"&Popup Menu", "Window &Part"},
      {"&Help", "&Horizontal"},
      // The Quick Wizard's pages, beside its buttons and each other.
      {"< &Back", "&Browse"},
      {"< &Back", "&Be Prompted For E-Mail Recipients When The Macro Runs"},
      {"&Next >", "&No"},
      {"&Next >", "Su&n"},
      {"&Next >", "Positio&n"},
      {"&Next >", "I&nsert"},
      {"&Next >", "Go To &Next Track on CD"},
      {"&Next >", "&Nickname and Scope"},
      {"O&ther", "&Time Out"},
      {"&Tue", "O&ther"},
      {"&Use The Text Contents Of The Clipboard", "Req&uest Return Receipt"},
      {"&Yes", "&You plan to capture the ALT key by invoking a menu"},
      {"Set Audio &Volume Off", "Move Treble &Volume Up"},
      {"Move Audio Volume &Up", "Move Bass Vol&ume Up"},
      {"Case &Sensitive", "&Solitary Usage"},
      {"A&dd", "&Delete"},
      {"&Activate a Program (Window)", "L&aunch a Program and Activate It"},
      {"St&art Editor on startup of Keyloom", "&Auto Restore Keyboard Hooks"},
      // A menu or page beside a button of the same window.
      {"&Help", "&Help"},
      {"&Miscellaneous", "&Make \"Modify Directly\" the default editor"},
      {"&File", "&First Part of Macro"},
      {"&Properties", "&Place in System Tray"},
      {"FKe&ys", "Change Macro T&ype"},
      {"Edi&tor", "Selec&t"},
      {"&Edit", "&Editor"},
      {"&Properties", "U&p Arrow"},
      {"FKe&ys", "S&ymbols"},
  }};
  foundation::TCategoryList categories;
  std::string current;
  std::set<std::string> pagesSeen;
  std::set<std::string> choosersSeen;  // the wizard's choosers seen open over their page
  std::vector<std::string> failures;
  int looked = 0;
};

TEST_P(WindowLayoutX11, EveryWindowIsReadable) {
  for (const Row& row : Windows()) {
    current = row.Name;
    const int before = looked;
    row.Open(*this);
    if (row.Shows) {
      EXPECT_GT(looked, before) << row.Name << " showed no window";
    }
  }
  // Every chooser over a wizard page was seen open: a new one needs its
  // button in kChoosers.
  for (const wizard::PageDesc& page : wizard::WizPages())
    for (const wizard::CtlDesc* d : wizard::NamedControls(page))
      if (d->IsCover && choosersSeen.count(d->Name) == 0)
        failures.push_back("wizard page " + std::to_string(page.Page) + ": the chooser " + d->Name + " was never seen open");
  std::string all;
  for (const std::string& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " windows with faults at " << GetParam() << "% of the font:\n"
                                << all;
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowLayoutX11, ::testing::Values(100, 125),
                         [](const auto& info) { return "Font" + std::to_string(info.param); });

}  // namespace
}  // namespace editor
