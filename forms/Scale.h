#pragma once
// The places and sizes a form gives (its controls' bounds, its client size)
// are in the units of the font the forms were drawn for. On the screen each
// is that times the form's scale: the font in use against that font, fixed
// when the form is made and never below 1, so that a form keeps its
// arrangement at any font. Control and Form convert at their Qt edge; code
// that works on a control's widget itself works in the screen's pixels.
#include <QFont>

namespace forms {

class Form;

// The scale of forms made at `font`: its line height and its letters' mean
// width against those of the font the forms were drawn for, whichever is
// larger, and never below 1.
double FontScale(const QFont& font);

double ScaleOf(const Form& form);
int ToPixels(const Form& form, int designed);
int ToDesign(const Form& form, int pixels);
// A cell of a row of cells (a grid's columns and rows): rounded down, so that
// the cells stay within the room their grid was given.
int CellToPixels(const Form& form, int designed);

}  // namespace forms
