// A list row is chosen only when it is selected: a list that merely took the
// focus (Qt then makes its first row current, unselected) holds no choice,
// and each dialog that needs one says so instead of writing that row.
#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QListWidget>

#include "DialogFixture.h"
#include "editor/commands/ConditionDialogs.h"
#include "editor/commands/FileDialogs.h"
#include "editor/commands/MacroDialogs.h"
#include "editor/commands/SystemDialogs.h"

namespace editor::commands::testing {
namespace {

// The user tabs into the list and does nothing there.
void FocusUntouched(forms::ListBox& list) {
  list.SetItemIndex(-1);
  auto* view = qobject_cast<QListWidget*>(list.Widget());
  ASSERT_NE(view, nullptr);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(view, &in);
  // What the focus does when the view takes it for real.
  if (view->currentRow() < 0)
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  ASSERT_EQ(view->currentRow(), 0);
  ASSERT_EQ(view->selectedItems().size(), 0);
}

class ChosenRowTest : public DialogTest {
 public:
  ChosenRowTest() {
    auto& devices = desktop.Devices();
    devices.System.Modes = {{640, 480, 8, 60}, {800, 600, 16, 60}};
    devices.System.Printers = {"Laser", "Ink Jet"};
    devices.DialUp.Entries = {{"Office", 0}, {"Home", 0}};
  }
  template <class D>
  Outcome Untouched(forms::ListBox D::*list, const std::function<void(D&)>& open = DefaultOpen<D>,
                    const std::function<void(D&)>& before = {}) {
    return Run<D>(open, [&](D& d) {
      if (before) before(d);
      FocusUntouched(d.*list);
    });
  }
};

TEST_F(ChosenRowTest, AFocusedListWithNothingSelectedIsNoChoice) {
  struct Row {
    const char* Dialog;
    std::function<Outcome(ChosenRowTest&)> Run;
    std::string Message;
  };
  const Row rows[] = {
      {"If Variable, the variable",
       [](ChosenRowTest& t) { return t.Untouched<TIfVariable>(&TIfVariable::VarList); },
       "No variable name selected. Please correct."},
      {"If Variable, the second variable",
       [](ChosenRowTest& t) {
         return t.Untouched<TIfVariable>(&TIfVariable::Var2List, DefaultOpen<TIfVariable>, [](TIfVariable& d) {
           d.VarList.SetItemIndex(0);
           d.DoVariable.SetChecked(true);
         });
       },
       "No variable name selected. Please correct."},
      {"Run Macro",
       [](ChosenRowTest& t) {
         return t.Untouched<TDoNick>(&TDoNick::NickList, [](TDoNick& d) {
           d.UseDefaults = true;
           d.Macros = {{"Zeta", 1}, {"Backup", 2}};
         });
       },
       "No nickname has been entered.  Please correct."},
      {"Default Printer", [](ChosenRowTest& t) { return t.Untouched<TDoDefPrint>(&TDoDefPrint::SettingBox); },
       "No printer setting selected."},
      {"Display Settings", [](ChosenRowTest& t) { return t.Untouched<TDoScreen>(&TDoScreen::SettingBox); },
       "No display setting selected."},
      {"Dial-up", [](ChosenRowTest& t) { return t.Untouched<TDoDialup>(&TDoDialup::PhoneList); },
       "No phone book entry has been selected."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Dialog);
    const Outcome got = row.Run(*this);
    EXPECT_FALSE(got.Closed) << row.Dialog;
    EXPECT_EQ(got.Token, "") << row.Dialog;
    EXPECT_EQ(got.Message, row.Message) << row.Dialog;
  }
}

}  // namespace
}  // namespace editor::commands::testing
