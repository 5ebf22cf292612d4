#pragma once
// A font as the settings keep it and as the form layer draws it.
#include "forms/Types.h"
#include "foundation/Settings.h"

namespace editor {

inline forms::FontSpec SpecOf(const foundation::TFontData& f) {
  forms::FontSpec s;
  s.Name = f.Name;
  s.Size = f.Size;
  s.Color = static_cast<std::uint32_t>(f.Color);
  s.Bold = f.Bold, s.Italic = f.Italic, s.Underline = f.Underline, s.StrikeOut = f.Strikeout;
  return s;
}

inline foundation::TFontData DataOf(const forms::FontSpec& s) {
  foundation::TFontData f;
  f.Name = s.Name;
  f.Size = s.Size;
  f.Color = static_cast<std::int32_t>(s.Color);
  f.Bold = s.Bold, f.Italic = s.Italic, f.Underline = s.Underline, f.Strikeout = s.StrikeOut;
  return f;
}

}  // namespace editor
