#pragma once
// Drawing with the program's texts and fonts: owner-drawn cells and rows, and
// printed pages. Positions are the top left corner of the text, as the
// program's drawing code measures them; sizes come from the font's metrics on
// the device being drawn on (screen or printer).
#include <QFont>
#include <QPainter>
#include <cstdint>
#include <string_view>

#include "forms/Types.h"

namespace forms {

QFont ToQFont(const FontSpec& spec);
// A colour as the settings file stores it, 0x00BBGGRR.
QColor ToQColor(std::uint32_t bgr);

class Canvas {
 public:
  explicit Canvas(QPainter& painter) : painter_(painter) {}
  QPainter& Painter() const { return painter_; }
  // Font and text colour.
  void SetFont(const FontSpec& font);
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  // The height of a line of this text in the current font.
  int TextHeight(std::string_view text) const;

 private:
  QPainter& painter_;
};

}  // namespace forms
