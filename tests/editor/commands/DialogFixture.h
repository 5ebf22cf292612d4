#pragma once
// Runs command dialogs on the test host the way an opener does, and the
// tables that every dialog's description yields: the widest number each field
// holds, one wider, every character that would split a free text, and the
// round trip dialog → token → dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/TextDialogs.h"
#include "editor/script/ScriptLines.h"
#include "forms/Forms.h"
#include "tests/forms/FormsFixture.h"

namespace editor::commands::testing {

// What the user sees of one control: whether it is shown and enabled, and
// its text or, for a check box or radio button, whether it is checked.
struct Seen {
  bool Shown = false;
  std::string Value;
};

// What one modal show ended with.
struct Outcome {
  bool Closed = false;     // OK closed the dialog
  std::string Token;       // TokenText after the show
  std::string Message;     // the last "Error" box, if any
  std::string Warning;     // the last "Warning" box, if any
  bool FocusOnTarget = false;  // a refused OK left the focus on the control named by the probe
  int Kind = 0;
  std::map<std::ptrdiff_t, Seen> Before;  // the dialog as OK was pressed, by control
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
  // The dialog writes what the user typed in another form (a scheme added,
  // a slash dropped): the line reopens as that form, not as typed.
  bool Rewritten = false;
};

// A row whose typed text the line holds in another form.
template <class D>
Case<D> Rewritten(Case<D> c) {
  c.Rewritten = true;
  return c;
}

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

  // Every control of the dialog, by its place in the dialog object (the same
  // for two dialogs of one class): what it shows.
  template <class D>
  static std::map<std::ptrdiff_t, Seen> Look(D& d) {
    std::map<std::ptrdiff_t, Seen> out;
    for (QWidget* w : d.Dialog()->template findChildren<QWidget*>()) {
      forms::Control* c = forms::Control::Of(w);
      if (!c) continue;
      const std::ptrdiff_t at = reinterpret_cast<const char*>(c) - reinterpret_cast<const char*>(&d);
      if (at < 0 || static_cast<std::size_t>(at) >= sizeof(D) || out.count(at)) continue;
      Seen s;
      s.Shown = c->Widget()->isVisibleTo(d.Dialog()) && c->Enabled();
      if (auto* check = dynamic_cast<forms::CheckControl*>(c)) s.Value = check->Checked() ? "checked" : "clear";
      else if (dynamic_cast<forms::Edit*>(c) || dynamic_cast<forms::Memo*>(c) || dynamic_cast<forms::ComboBox*>(c))
        s.Value = TrimBlanks(ControlText(*c));
      else continue;
      out[at] = std::move(s);
    }
    return out;
  }
  // A value the user set shows again: the same text, or the same number as
  // its field keeps it (rounded to the places the reopened text shows).
  static bool SameValue(const std::string& reopened, const std::string& made) {
    if (reopened == made) return true;
    const TypedNumber x = ReadDecimal(reopened), y = ReadDecimal(made);
    if (!x.Found || !y.Found) return false;
    const std::size_t point = reopened.find('.');
    const int places = point == std::string::npos ? 0 : static_cast<int>(reopened.size() - point - 1);
    const double unit = std::pow(10.0, places);
    return std::round(y.Value * unit) == std::round(x.Value * unit);
  }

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
      out.Before = Look(d);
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
    for (const forms::MessageBoxRequest& m : host.Messages()) {
      if (m.Caption == "Error") out.Message = m.Text;
      if (m.Caption == "Warning") out.Warning = m.Text;
    }
    if (after) after(*dlg);
    return out;
  }

  // Reopens `token` as the script editor's Modify does, through the bridge of
  // its line, and presses OK at once: what D showed and the token it built.
  // A line whose bridge opens no D first (or a token of no line) is reopened
  // in a fresh D from its fields.
  template <class D>
  Outcome Reopen(const std::function<void(D&)>& open, const std::string& token) {
    const foundation::TokenMatch m = foundation::MatchToken(token, 0);
    EXPECT_TRUE(m) << token;
    if (!m) return {};
    script::ScriptList list;
    script::BuildTheScript(list, token, true);
    if (list.Lines.size() == 1 && list.Lines[0].Form == script::LineForm::Command && HasBridge(list.Lines[0].Kind)) {
      Outcome out;
      bool shown = false;
      host.ClearModalResponders();
      host.OnModal<D>([&](D& d) {
        shown = true;
        out.Before = Look(d);
        d.OkButton.Click();
        out.Closed = d.ModalResult() != forms::mrNone;
        if (!out.Closed) d.CancelButton.Click();
      });
      host.OnAnyModal([](forms::Form& f) { f.Close(); });
      BridgeCall call{context};
      call.Kind = list.Lines[0].Kind;
      call.Line = &list.Lines[0];
      call.Cipher = &cipher;
      call.Settings = &settings;
      const std::optional<script::ScriptLine> made = RunBridge(call);
      host.ClearModalResponders();
      if (shown) {
        out.Token = made ? script::GetText(*made) : std::string();
        return out;
      }
    }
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
        // The line reopens as the same dialog state: what the user set shows
        // again, and OK builds the same token.
        const Outcome again = Reopen<D>(open, got.Token);
        EXPECT_EQ(again.Token, got.Token);
        for (const auto& [at, made] : got.Before) {
          if (c.Rewritten || !made.Shown || made.Value.empty() || made.Value == "clear") continue;
          const auto it = again.Before.find(at);
          ASSERT_NE(it, again.Before.end());
          EXPECT_TRUE(it->second.Shown && SameValue(it->second.Value, made.Value))
              << "control at " << at << " showed \"" << made.Value << "\", reopened \"" << it->second.Value << "\""
              << (it->second.Shown ? "" : " hidden");
        }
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

  // Types text into an edit, memo or combo box as the user would, with
  // characters the code page may lack.
  static void TypeUnicode(forms::Control& control, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(control.Widget())) e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(control.Widget())) m->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control.Widget())) c->setEditText(text);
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
          // A character the code page lacks: a title, file or program is
          // refused, other text asked about; No (or the refusal) keeps the
          // dialog with the field focused, Yes stores the text with "?".
          const Keeping how = KeepingOf(id, b);
          auto typed = [&](const QString& text) {
            return [&, text](D& d) {
              if (c.State) c.State(d);
              TypeUnicode(*target(d), text);
            };
          };
          const QString unkept = QString::fromUtf8("a\u03A9b");
          if (how != Keeping::Ask) {
            const Outcome got = Run<D>(open, typed(unkept), target);
            EXPECT_FALSE(got.Closed) << "a character the code page lacks";
            EXPECT_TRUE(got.FocusOnTarget);
            EXPECT_EQ(got.Message, how == Keeping::Title ? TitleRefusal("U+03A9") : PathRefusal("U+03A9"));
          } else if (Run<D>(open, typed("aob"), target).Closed) {
            // Where the field's own rules take a text, the question comes.
            host.QueueAnswer(forms::mrNo);
            Outcome got = Run<D>(open, typed(unkept), target);
            EXPECT_FALSE(got.Closed) << "a character the code page lacks";
            EXPECT_TRUE(got.FocusOnTarget);
            EXPECT_EQ(got.Warning, UnkeptQuestion("The text", "a macro", "U+03A9"));
            host.QueueAnswer(forms::mrYes);
            got = Run<D>(open, typed(unkept), target);
            EXPECT_TRUE(got.Closed);
            EXPECT_NE(got.Token.find("a?b"), std::string::npos) << got.Token;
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
