#pragma once
// Runs command dialogs on the test host the way an opener does, and the
// tables that every dialog's description yields: the widest number each field
// holds, one wider, every character that would split a free text, and the
// round trip dialog → token → dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/commands/DialogEngine.h"
#include "editor/commands/TextDialogs.h"
#include "forms/Forms.h"
#include "tests/forms/FormsFixture.h"

namespace editor::commands::testing {

// What one modal show ended with.
struct Outcome {
  bool Closed = false;     // OK closed the dialog
  std::string Token;       // TokenText after the show
  std::string Message;     // the last "Error" box, if any
  bool FocusOnTarget = false;  // a refused OK left the focus on the control named by the probe
  int Kind = 0;
};

// One row of a dialog's table: the user's state, then either the token OK
// builds or the message and the control focused.
template <class D>
struct Case {
  using Focused = std::function<forms::Control*(D&)>;
  Case(std::string name, std::function<void(D&)> state, std::string token, std::string message = std::string(),
       Focused focus = Focused())
      : Name(std::move(name)),
        State(std::move(state)),
        Token(std::move(token)),
        Message(std::move(message)),
        Focus(std::move(focus)) {}
  std::string Name;
  std::function<void(D&)> State;
  std::string Token;  // empty: refused
  std::string Message;
  Focused Focus;
};

// The control a refusal should focus, named by its member.
template <class D, class C>
std::function<forms::Control*(D&)> At(C D::*member) {
  return [member](D& d) -> forms::Control* { return &(d.*member); };
}

class DialogTest : public FormsTest {
 protected:
  // The program's cipher with a fixed seed, so that a token reopens to the same bytes.
  foundation::TSettingsRec settings;
  foundation::TBrisEncryption cipher{[] { return std::uint8_t{0x5A}; }};
  CipherLink link{&cipher, &settings};

  template <class D>
  std::unique_ptr<D> Make() {
    if constexpr (std::is_constructible_v<D, forms::Context&>) return std::make_unique<D>(context);
    else return std::make_unique<D>(context, link);
  }

  // Opens a D as an opener does (`open` sets UseDefaults and the mode fields),
  // lets the user set `state`, presses OK, and cancels when OK was refused.
  // `target` names the control a refusal should focus.
  template <class D>
  Outcome Run(const std::function<void(D&)>& open, const std::function<void(D&)>& state,
              const std::function<forms::Control*(D&)>& target = {}, const std::function<void(D&)>& after = {}) {
    Outcome out;
    host.ClearMessages();
    auto dlg = Make<D>();
    open(*dlg);
    host.OnModal<D>([&](D& d) {
      if (state) state(d);
      d.OkButton.Click();
      if (d.ModalResult() == forms::mrNone) {
        // A control the user cannot reach (an opener preset it) cannot take the focus.
        out.FocusOnTarget = target && (d.ActiveControl() == target(d) || !target(d)->Enabled());
        d.CancelButton.Click();
      } else {
        out.Closed = true;
      }
    });
    dlg->ShowModal();
    out.Token = dlg->TokenText;
    for (const forms::MessageBoxRequest& m : host.Messages())
      if (m.Caption == "Error") out.Message = m.Text;
    if (after) after(*dlg);
    return out;
  }

  // Reopens `token` in a fresh D through its bridge and presses OK at once.
  template <class D>
  Outcome Reopen(const std::function<void(D&)>& open, const std::string& token) {
    const foundation::TokenMatch m = foundation::MatchToken(token, 0);
    EXPECT_TRUE(m) << token;
    if (!m) return {};
    const TokenFields fields = foundation::ReadToken(token, 0, m);
    return Run<D>(
        [&](D& d) {
          open(d);
          EXPECT_TRUE(d.PresetFromToken(fields)) << token;
          EXPECT_FALSE(d.UseDefaults);
        },
        {});
  }

  template <class D>
  void RunTable(const std::vector<Case<D>>& cases, const std::function<void(D&)>& open = DefaultOpen<D>) {
    for (const Case<D>& c : cases) {
      SCOPED_TRACE(c.Name);
      const Outcome got = Run<D>(open, c.State, c.Focus);
      if (!c.Token.empty()) {
        EXPECT_TRUE(got.Closed);
        EXPECT_EQ(got.Token, c.Token);
        EXPECT_EQ(got.Message, "");
        CheckToken(got.Token);
        // The line reopens as the same dialog state: OK again builds the same token.
        EXPECT_EQ(Reopen<D>(open, got.Token).Token, got.Token);
      } else {
        EXPECT_FALSE(got.Closed);
        EXPECT_EQ(got.Token, "");
        EXPECT_EQ(got.Message, c.Message);
        if (c.Focus) {
          EXPECT_TRUE(got.FocusOnTarget) << "focus";
        }
      }
    }
  }

  // The token is one whole token of the grammar.
  static void CheckToken(const std::string& token) {
    const foundation::TokenMatch m = foundation::MatchToken(token, 0);
    ASSERT_TRUE(m) << token;
    EXPECT_EQ(m.Length, token.size()) << token;
  }

  template <class D>
  static void DefaultOpen(D& d) {
    d.UseDefaults = true;
  }

  // For every accepted row: every free text refuses each character that would
  // split its token, naming it and focusing the control; every number field
  // takes its widest value (or refuses it by the dialog's own rule) and
  // refuses one wider, before any token is built.
  template <class D>
  void Limits(const std::vector<Case<D>>& cases, const std::function<void(D&)>& open = DefaultOpen<D>) {
    for (const Case<D>& c : cases) {
      if (c.Token.empty()) continue;
      SCOPED_TRACE(c.Name);
      // The bindings of the choice this row checks.
      std::vector<Binding> bindings;
      std::vector<bool> unused;  // a title the current-window choice leaves out
      TokenId id = TokenId::Count_;
      Run<D>(open, [&](D& d) {
        if (c.State) c.State(d);
        const Choice* choice = d.ActiveChoice();
        if (!choice || choice->Ids.empty()) return;
        bindings = choice->Bindings;
        for (const Binding& b : bindings)
          unused.push_back((b.Current && b.Current->Checked()) || (b.When && !b.When->Checked()));
        id = choice->Ids[choice->PickId ? choice->PickId() : 0];
      });
      if (id == TokenId::Count_) continue;
      for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        if (!b.Control || unused[i]) continue;
        const TokenFields blank = foundation::BlankToken(id);
        const foundation::FieldValue* field = blank.Find(b.Field);
        if (!field) continue;
        const foundation::LayoutItem& spec = *field->Spec;
        SCOPED_TRACE(std::string(b.Field));
        // The binding's control in the probe's own dialog.
        auto target = [i](D& d) -> forms::Control* { return d.ActiveChoice()->Bindings[i].Control; };
        const bool text = b.From == Binding::Source::Text || b.From == Binding::Source::Trimmed ||
                          b.From == Binding::Source::CurrentOrTitle;
        if (text && (spec.Kind == foundation::ItemKind::Text || spec.Kind == foundation::ItemKind::Program)) {
          std::vector<std::string> pieces = {">", "\x01", "\x02"};
          if (spec.Term != '>' && spec.Term != foundation::kSoh) pieces.emplace_back(1, spec.Term);
          for (const std::string& piece : pieces) {
            const Outcome got = Run<D>(open, [&](D& d) {
              if (c.State) c.State(d);
              forms::Control& ctl = *target(d);
              SetControlText(ctl, "a" + piece + "b");
            }, target);
            EXPECT_FALSE(got.Closed) << "piece code " << int(piece[0]);
            EXPECT_EQ(got.Message, CommandDialog::SplitMessage(piece));
            EXPECT_TRUE(got.FocusOnTarget);
          }
        } else if (b.From == Binding::Source::Number) {
          const bool whole = spec.Kind == foundation::ItemKind::Int || spec.Kind == foundation::ItemKind::IntOrVar;
          const int decimals = whole ? 0 : spec.Decimals;
          const int digits = spec.Width - (decimals ? decimals + 1 : 0);
          const std::string frac = decimals ? "." + std::string(decimals, '9') : "";
          const std::string widest = std::string(digits, '9') + frac;
          const std::string wider = "1" + std::string(digits, '0');
          ProbeNumber<D>(open, c, target, id, widest, wider);
          if (digits - 1 >= 1)
            ProbeNumber<D>(open, c, target, id, "-" + std::string(digits - 1, '9') + frac,
                           "-1" + std::string(digits - 1, '0'));
        }
      }
    }
  }

 private:
  template <class D>
  void ProbeNumber(const std::function<void(D&)>& open, const Case<D>& c,
                   const std::function<forms::Control*(D&)>& target, TokenId id, const std::string& fits,
                   const std::string& tooWide) {
    SCOPED_TRACE(fits);
    std::string shown;
    Outcome got = Run<D>(open, [&](D& d) {
      if (c.State) c.State(d);
      SetControlText(*target(d), fits);
      shown = ControlText(*target(d));
    }, target);
    if (got.Closed) {
      CheckToken(got.Token);
      // Still the token of the choice: a wide number never turns it into another.
      const foundation::TokenMatch m = foundation::MatchToken(got.Token, 0);
      if (m) {
        EXPECT_EQ(m.Id(), id) << got.Token;
      }
    } else if (shown == fits) {
      // The dialog's own rule is narrower than the field.
      EXPECT_TRUE(got.FocusOnTarget) << got.Message;
    }
    got = Run<D>(open, [&](D& d) {
      if (c.State) c.State(d);
      SetControlText(*target(d), tooWide);
      shown = ControlText(*target(d));
    }, target);
    if (shown != tooWide) return;  // the edit itself takes no more characters
    EXPECT_FALSE(got.Closed) << tooWide << " gave " << got.Token;
    EXPECT_TRUE(got.FocusOnTarget) << got.Message;
    EXPECT_EQ(got.Token, "");
  }
};

}  // namespace editor::commands::testing
