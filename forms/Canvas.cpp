/*
 * Turns a font description and its packed colour into a painter's font and pen, then draws and
 * measures text with whatever font the painter holds at that moment.
 */
#include "forms/Canvas.h"

#include <QFontMetrics>

#include "forms/Text.h"

namespace forms {

QFont ToQFont(const FontSpec& spec) {
  QFont font(ToQt(spec.Name));
  // A size of zero or less keeps Qt's default size.
  if (spec.Size > 0) font.setPointSize(spec.Size);
  font.setBold(spec.Bold);
  font.setItalic(spec.Italic);
  font.setUnderline(spec.Underline);
  font.setStrikeOut(spec.StrikeOut);
  return font;
}

QColor ToQColor(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

void Canvas::SetFont(const FontSpec& font) {
  painter_.setFont(ToQFont(font));
  painter_.setPen(ToQColor(font.Color));
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  // drawText expects the baseline: with an ascent of 12, y 100 draws at 112.
  painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), ToQt(text));
}

int Canvas::TextWidth(std::string_view text) const {
  return painter_.fontMetrics().horizontalAdvance(ToQt(text));
}

int Canvas::TextHeight(std::string_view text) const {
  (void)text;  // every line of a font is as high as the font
  return painter_.fontMetrics().height();
}

}  // namespace forms
