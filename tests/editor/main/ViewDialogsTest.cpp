// Appearance and sort order: what the user sets becomes the settings file's
// sections and the code the tray program re-reads them by; bad widths keep
// the dialog open with a box.
#include "editor/main/ViewDialogs.h"

#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

class ViewDialogsTest : public LinkFixture {
 public:
  ViewDialogsTest() { temp.Write("KLOOM.INI", ""); }
  bool IniHas(std::string_view line) const { return Ini().find(std::string(line) + "\r\n") != std::string::npos; }
};

TEST_F(ViewDialogsTest, AppearanceRefusesBadWidths) {
  struct Case {
    const char* Col1;
    const char* Col2;
    const char* Col3;
    bool ShowCats;
    const char* Cat;
    std::string Box;  // empty: accepted
    const char* Focus;
  };
  const std::vector<Case> cases = {
      {"0", "100", "100", false, "120", "Invalid width specified.", "Col1"},
      {"100", "-3", "100", false, "120", "Invalid width specified.", "Col2"},
      {"100", "100", "", false, "120", "Invalid width specified.", "Col3"},
      {"100", "100", "1x", false, "120", "Invalid width specified.", "Col3"},
      {"100", "100", "100", true, "119", "Category width must be at least 120.", "Cat"},
      {"100", "100", "100", true, "", "Category width must be at least 120.", "Cat"},
      {"100", "100", "100", false, "abc", "", ""},
      {"100", "100", "100", true, "200", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Col1) + "/" + c.Col2 + "/" + c.Col3 + "/" + c.Cat);
    host.ClearMessages();
    Posts.clear();
    TDoAppear form(context, *this);
    host.OnModal<TDoAppear>([&](TDoAppear& f) {
      f.Col1Wid.SetText(c.Col1);
      f.Col2Wid.SetText(c.Col2);
      f.Col3Wid.SetText(c.Col3);
      f.ShowCats.SetChecked(c.ShowCats);
      f.CatWid.SetText(c.Cat);
      f.OkButton.Click();
      if (!c.Box.empty()) {
        EXPECT_TRUE(f.Visible());
        const std::map<std::string, forms::Edit*> edits = {
            {"Col1", &f.Col1Wid}, {"Col2", &f.Col2Wid}, {"Col3", &f.Col3Wid}, {"Cat", &f.CatWid}};
        EXPECT_TRUE(edits.at(c.Focus)->Focused());
        f.CancelButton.Click();
      }
    });
    form.ShowModal();
    EXPECT_EQ(Boxes(), c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Error: " + c.Box});
    EXPECT_EQ(Posts, c.Box.empty() ? std::vector<std::string>{"17/0"} : std::vector<std::string>{});
    if (c.Box.empty()) {
      EXPECT_TRUE(IniHas(std::string("Category Width=") + (c.ShowCats ? c.Cat : "120")));
      EXPECT_TRUE(IniHas("Col 1 Width=100"));
    }
  }
}

TEST_F(ViewDialogsTest, AppearanceShowsTheWindowAndSavesItsFontsAtOk) {
  Layout = {90, 91, 92, 0};
  ctx.Settings.ShowCategory = false;
  host.OnChooseFont([](const forms::FontDialog& d) {
    forms::FontSpec f = d.Font;
    f.Name = d.Effects ? "Title Face" : "Row Face";
    f.Bold = f.Italic = f.Underline = f.StrikeOut = true;
    return std::optional<forms::FontSpec>(f);
  });
  TDoAppear form(context, *this);
  host.OnModal<TDoAppear>([&](TDoAppear& f) {
    EXPECT_EQ(f.Col1Wid.Text() + " " + f.Col2Wid.Text() + " " + f.Col3Wid.Text() + " " + f.CatWid.Text(),
              "90 91 92 120");
    EXPECT_TRUE(f.SpeedButtons.Checked());
    f.GridFont.Click();
    f.GridTitleFont.Click();
    EXPECT_EQ(ctx.Settings.GridFont.Name, "Arial");  // not before OK
    f.LetteredButtons.SetChecked(true);
    f.ShowIcons.SetChecked(false);
    f.OkButton.Click();
  });
  form.ShowModal();
  EXPECT_EQ(Posts, std::vector<std::string>{"17/0"});
  EXPECT_EQ(Calls, std::vector<std::string>{"appearance hidden before"});
  const std::string ini = Ini();
  const auto section = [&](std::string_view name) {
    const std::size_t at = ini.find("[" + std::string(name) + "]\r\n");
    return at == std::string::npos ? std::string() : ini.substr(at, ini.find("\r\n[", at + 1) - at);
  };
  EXPECT_NE(section("Grid Font").find("Name=Row Face"), std::string::npos);
  EXPECT_NE(section("Grid Font").find("Bold=Yes"), std::string::npos);
  EXPECT_NE(section("Grid Font").find("Italic=No"), std::string::npos);
  EXPECT_NE(section("Grid Font").find("Underline=No"), std::string::npos);
  EXPECT_NE(section("Grid Title Font").find("Name=Title Face"), std::string::npos);
  EXPECT_NE(section("Grid Title Font").find("Italic=Yes"), std::string::npos);
  EXPECT_TRUE(IniHas("Use Speed=No"));
  EXPECT_TRUE(IniHas("Show Icons=No"));
}

TEST_F(ViewDialogsTest, AppearanceCancelChangesNothing) {
  const foundation::TSettingsRec before = ctx.Settings;
  host.OnChooseFont([](const forms::FontDialog&) { return std::optional<forms::FontSpec>(forms::FontSpec{"Other"}); });
  TDoAppear form(context, *this);
  host.OnModal<TDoAppear>([](TDoAppear& f) {
    f.GridFont.Click();
    f.Col1Wid.SetText("50");
    f.CancelButton.Click();
  });
  form.ShowModal();
  EXPECT_EQ(Ini(), "");
  EXPECT_TRUE(ctx.Settings.GridFont == before.GridFont);
  EXPECT_EQ(ctx.Settings.Col1Width, before.Col1Width);
  EXPECT_TRUE(Posts.empty());
}

TEST_F(ViewDialogsTest, SortOrderMovesRowsAndSavesDigits) {
  struct Case {
    const char* Name;
    std::function<void(TSortOrder&)> Act;
    const char* Primary;
    const char* Activation;
    const char* Scope;
  };
  const std::vector<Case> cases = {
      {"the defaults", [](TSortOrder&) {}, "123", "1234567", "123456"},
      {"floating menu first",
       [](TSortOrder& f) {
         f.Activation.SetItemIndex(6);
         f.EnableDisable();  // as the list's click does
         for (int i = 0; i < 7; ++i) f.ActUp.Click();
       },
       "123", "7123456", "123456"},
      {"nickname then scope",
       [](TSortOrder& f) {
         f.Primary.SetItemIndex(0);
         f.EnableDisable();
         f.PrimaryDown.Click();
         f.PrimaryDown.Click();
         f.Scope.SetItemIndex(0);
         f.EnableDisable();
         f.ScopeDown.Click();
       },
       "231", "1234567", "213456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    temp.Write("KLOOM.INI", "");
    Posts.clear();
    Calls.clear();
    ctx.Settings.PrimarySort = "123";
    ctx.Settings.ActivationSort = "1234567";
    ctx.Settings.ScopeSort = "123456";
    TSortOrder form(context, *this);
    host.OnModal<TSortOrder>([&](TSortOrder& f) {
      c.Act(f);
      f.OkButton.Click();
    });
    form.ShowModal();
    EXPECT_TRUE(IniHas(std::string("Primary Sort=") + c.Primary));
    EXPECT_TRUE(IniHas(std::string("Activation Sort=") + c.Activation));
    EXPECT_TRUE(IniHas(std::string("Scope Sort=") + c.Scope));
    EXPECT_EQ(Posts, std::vector<std::string>{"15/0"});
    EXPECT_EQ(Calls, std::vector<std::string>{"sorted"});
  }
}

TEST_F(ViewDialogsTest, SortOrderButtonsFollowTheSelection) {
  TSortOrder form(context, *this);
  host.OnModal<TSortOrder>([](TSortOrder& f) {
    EXPECT_EQ(f.Activation.Items().front(), "Hot Key");
    EXPECT_FALSE(f.ActUp.Enabled());  // nothing selected
    EXPECT_FALSE(f.ActDown.Enabled());
    f.Activation.SetItemIndex(0);
    f.EnableDisable();
    EXPECT_FALSE(f.ActUp.Enabled());
    EXPECT_TRUE(f.ActDown.Enabled());
    f.ActDown.Click();
    EXPECT_TRUE(f.ActUp.Enabled());
    f.Scope.SetItemIndex(5);
    f.EnableDisable();
    EXPECT_TRUE(f.ScopeUp.Enabled());
    EXPECT_FALSE(f.ScopeDown.Enabled());
    f.CancelButton.Click();
  });
  form.ShowModal();
  EXPECT_EQ(Ini(), "");
}

}  // namespace
}  // namespace editor
