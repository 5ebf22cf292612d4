#pragma once
// The text report of macros ("Output Macro Information"): one block per
// macro of the list, its lines chosen by the report's check boxes, lines
// ended by CR LF and each block by an empty line. Made without widgets.
#include <string>
#include <string_view>

#include "foundation/MacroRec.h"

namespace editor {

struct ReportChoice {
  bool Icon = true, Keys = true, Name = true, Window = true, Sched = true, Text = true;
  bool Any() const { return Icon || Keys || Name || Window || Sched || Text; }
};

// The block of one macro. A password the script keeps ("<PASSP:" and what
// follows it up to its ">") is written as "(protected)", never in the clear.
std::string ReportBlock(const foundation::TMacroRec& macro, const ReportChoice& choice);

// The script with the payload of every "<PASSP:" token replaced.
std::string WithoutPasswords(std::string_view script);

}  // namespace editor
