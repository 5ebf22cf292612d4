#pragma once
// Buttons beyond the standard ones: the spin button (a pair of arrows beside
// an edit, whose handlers step the edit's number) and the picture button
// (a push button whose face is a picture, on which its owner may draw the
// caption lines itself).
#include <QPixmap>
#include <string>
#include <string_view>

#include "forms/Control.h"

class QPushButton;
class QToolButton;

namespace forms {

class SpinButton : public Control {
 public:
  SpinButton(Container& parent, const forms::Bounds& bounds);
  // Test host: a click on the upper or the lower arrow.
  void ClickUp();
  void ClickDown();

  // An arrow was clicked (and again while it is held down).
  Event OnUpClick;
  Event OnDownClick;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class PictureButton : public Control {
 public:
  PictureButton(Container& parent, std::string_view caption, const forms::Bounds& bounds);
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // A picture the size of the button's face (the button less 3 pixels each
  // way), filled with the button colour, to draw on and give to SetGlyph.
  QPixmap NewGlyph() const;
  const QPixmap& Glyph() const { return glyph_; }
  // Shows the picture on the button at its own size, beside the caption if any.
  void SetGlyph(const QPixmap& glyph);
  // Presses the button as the user would; nothing happens while disabled.
  void Click();

  Event OnClick;

 private:
  QPushButton* push() const;
  QPixmap glyph_;
};

}  // namespace forms
