#pragma once
// The small status window shown while an e-mail is sent or a dial-up
// connection is made; its one line tells how far things are.
#include <string_view>

#include "forms/Forms.h"

namespace player {

class TEMailStatus : public forms::Form {
 public:
  explicit TEMailStatus(forms::Owner owner);
  // The status bar's text, as a status bar draws it: one line a little in from
  // the left, halfway down the window.
  forms::Label MyStatus{*this, "", {6, 9, 355, 16}};
  void SetStatus(std::string_view text) { MyStatus.SetCaption(text); }
  std::string Status() const { return MyStatus.Caption(); }

 protected:
  void FormShow() override { CenterOnScreen(); }
};

}  // namespace player
