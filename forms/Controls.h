#pragma once
// The standard controls: label, edit, memo, buttons, check and radio boxes,
// combo and list boxes. Texts are Windows-1252 bytes; a '&' in a caption marks
// the accelerator ("&&" is a plain '&').
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Control.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPainter;
class QPixmap;
class QPushButton;
class QRect;
class QToolButton;

namespace forms {

enum class Alignment { Left, Right, Center };

class Label : public Control {
 public:
  Label(Container& parent, std::string_view caption, const forms::Bounds& bounds);
  std::string Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  bool WordWrap() const;
  void SetWordWrap(bool wrap);
  void SetAlignment(forms::Alignment alignment);
  // Alt + the caption's accelerator focuses this control.
  void SetFocusControl(Control& control);
  // Off: '&' is shown as it stands (for labels that show outside text).
  void SetShowAccelChar(bool show);

 private:
  bool TakesWindowTextColor() const override { return true; }
  QLabel* label() const;
  void Render();
  std::string caption_;
  Control* focusControl_ = nullptr;
  bool showAccelChar_ = true;
};

class Edit : public Control {
 public:
  Edit(Container& parent, const forms::Bounds& bounds);
  std::string Text() const;
  void SetText(std::string_view text);
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);
  // Shows this character for every typed one ('*'); 0 shows the text.
  void SetPasswordChar(char c);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);

  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);  // puts the caret there, selecting nothing
  void SetSelLength(int length);  // selects from SelStart
  std::string SelText() const;
  void SetSelText(std::string_view text);  // replaces the selection
  void SelectAll();
  // As the memo's: the characters the code page has no byte for, and the
  // first of them selected.
  std::u32string WithoutByte() const;
  bool SelectFirstWithoutByte();

  // The text changed, by the user or from code.
  Event OnChange;

 private:
  bool TakesWindowTextColor() const override { return true; }
  QLineEdit* edit() const;
  int maxLength_ = 0;
};

enum class ScrollBars { None, Horizontal, Vertical, Both };

// A multi-line edit. Its text separates lines with CR LF; positions count
// each line break as those two characters.
class Memo : public Control {
 public:
  Memo(Container& parent, const forms::Bounds& bounds);
  std::string Text() const;
  // CR LF, a lone CR and a lone LF each break a line.
  void SetText(std::string_view text);
  std::vector<std::string> Lines() const;
  void AddLine(std::string_view line);
  void Clear();
  int MaxLength() const { return maxLength_; }
  // Limits the text to this many characters (line breaks count two); 0: none.
  void SetMaxLength(int maxLength);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  void SetWordWrap(bool wrap);
  void SetScrollBars(forms::ScrollBars bars);

  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);
  void SetSelLength(int length);
  std::string SelText() const;
  void SetSelText(std::string_view text);
  // The characters typed or pasted that the code page has no byte for
  // (Text() gives '?' for each), each once, in order; and the first of them
  // selected (false when there is none).
  std::u32string WithoutByte() const;
  bool SelectFirstWithoutByte();

  Event OnChange;

 private:
  bool TakesWindowTextColor() const override { return true; }
  QPlainTextEdit* memo() const;
  int TextLength() const;
  int ToTextPos(int docPos) const;
  int ToDocPos(int textPos) const;
  void EnforceMaxLength(int position, int added);
  int maxLength_ = 0;
  bool trimming_ = false;
};

// What buttons, check boxes and radio buttons share: a caption and a click.
class ButtonControl : public Control {
 public:
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // Presses the control as the user would; nothing happens while disabled.
  void Click();

 protected:
  ButtonControl(Container& parent, QAbstractButton* button, std::string_view caption,
                const forms::Bounds& bounds);
  QAbstractButton* button() const;
};

class Button : public ButtonControl {
 public:
  Button(Container& parent, std::string_view caption, const forms::Bounds& bounds);
  // Enter presses the default button (unless another button has the focus).
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // Escape presses the cancel button.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }

  Event OnClick;

 private:
  QPushButton* push() const;
  bool default_ = false;
  bool cancel_ = false;
};

// Check boxes and radio buttons: a check whose changes run OnClick, whether
// the user or the code made them.
class CheckControl : public ButtonControl {
 public:
  bool Checked() const;
  Event OnClick;

 protected:
  // `onUncheck`: whether clearing the check is a click too.
  CheckControl(Container& parent, QAbstractButton* button, std::string_view caption, const forms::Bounds& bounds,
               bool onUncheck);

 private:
  bool TakesWindowTextColor() const override { return true; }
};

class CheckBox : public CheckControl {
 public:
  CheckBox(Container& parent, std::string_view caption, const forms::Bounds& bounds);
  void SetChecked(bool checked);
};

// The radio buttons of one container form a group: checking one clears the
// others. Checking one from code, when it was not checked, runs its OnClick as
// a user's click does; being cleared runs nothing; giving one the focus never
// checks it.
class RadioButton : public CheckControl {
 public:
  RadioButton(Container& parent, std::string_view caption, const forms::Bounds& bounds);
  // False clears this button, which may leave the group with none checked.
  void SetChecked(bool checked);
};

enum class ComboStyle {
  DropDown,      // the text can be typed
  DropDownList,  // one of the items only
};

// What combo and list boxes share: a list of item texts.
class ItemList : public Control {
 public:
  std::vector<std::string> Items() const;
  void SetItems(const std::vector<std::string>& items);
  virtual void AddItem(std::string_view item) = 0;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  // Empty for an index out of range.
  virtual std::string Item(int index) const = 0;
  // An item carrying a number of the owner's (a command kind, a macro
  // number) that stays with it wherever the item goes; plain items carry 0.
  virtual void AddObject(std::string_view item, std::int64_t object) = 0;
  // 0 for an index out of range.
  virtual std::int64_t Objects(int index) const = 0;

 protected:
  using Control::Control;

 private:
  bool TakesWindowTextColor() const override { return true; }
};

class ComboBox : public ItemList {
 public:
  ComboBox(Container& parent, const forms::Bounds& bounds, ComboStyle style = ComboStyle::DropDown);
  void AddItem(std::string_view item) override;
  void Clear() override;
  int Count() const override;
  std::string Item(int index) const override;
  void AddObject(std::string_view item, std::int64_t object) override;
  std::int64_t Objects(int index) const override;
  // -1: none, also while the typed text matches no chosen item.
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  // In a drop-down list, selects the item with this text (if any).
  void SetText(std::string_view text);
  void SetMaxLength(int maxLength);
  // As the edit's, for the text typed into a drop-down.
  std::u32string WithoutByte() const;
  bool SelectFirstWithoutByte();

  // The user chose an item (OnClick, then OnChange) or typed (OnChange).
  Event OnClick;
  Event OnChange;

 private:
  QComboBox* combo() const;
};

class ListBox : public ItemList {
 public:
  ListBox(Container& parent, const forms::Bounds& bounds);
  // All rows in one insertion, which a long list (the 721 hot keys) needs.
  void SetItems(const std::vector<std::string>& items);
  void AddItem(std::string_view item) override;
  void Clear() override;
  int Count() const override;
  std::string Item(int index) const override;
  void AddObject(std::string_view item, std::int64_t object) override;
  std::int64_t Objects(int index) const override;
  // The item at (x, y) in the list's pixels; -1 where there is none.
  int ItemAtPos(int x, int y) const;
  // The chosen (selected) item, -1: none; with MultiSelect the focused one
  // while it is selected. The user never leaves a list of one choice with
  // none (a Ctrl+click on the chosen row, a click below the rows keep it).
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool MultiSelect() const;
  void SetMultiSelect(bool multi);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;

  // Owner-drawn rows: every row is `itemHeight` pixels high and OnDrawItem
  // paints it in place of the item's text.
  void SetOwnerDraw(int itemHeight);
  std::function<void(QPainter& canvas, int index, const QRect& rect, bool selected)> OnDrawItem;

  // The user moved the selection.
  Event OnClick;
  Event OnDblClick;

 private:
  QListWidget* list() const;
  bool fromCode_ = false;
};

// A flat button that shows a picture and, when the mouse rests on it, a hint.
class SpeedButton : public Control {
 public:
  SpeedButton(Container& parent, const forms::Bounds& bounds);
  // The picture, drawn at `size` pixels square.
  void SetGlyph(const QPixmap& glyph, int size);
  std::string Hint() const;
  void SetHint(std::string_view hint);
  void Click();

  Event OnClick;

 private:
  QToolButton* tool() const;
};

}  // namespace forms
