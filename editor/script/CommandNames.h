#pragma once
// The script editor's command kinds: 1 … 154, each with the name that starts
// the display text of its lines and stands in the command list.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace editor::script {

inline constexpr int kCommandKinds = 154;

// Entry k is the name of kind k; entry 0 is empty. No name is the beginning
// of another, so a display text starts with the name of one kind at most.
extern const std::array<std::string_view, kCommandKinds + 1> CommandNames;

// The name of kind k; empty outside 1 … 154.
std::string_view CommandName(int kind);

// Entry k is the length of the name of kind k.
const std::array<std::size_t, kCommandKinds + 1>& CommandNameLengths();

// The command list: every name with its kind, sorted by name. A chosen
// item's kind is always taken from the pair, never from its place.
struct OptionItem {
  std::string_view Name;
  int Kind = 0;
};
const std::vector<OptionItem>& OptionBox();

}  // namespace editor::script
