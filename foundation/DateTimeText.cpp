#include "foundation/DateTimeText.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Text1252.h"
#include "foundation/DateTimeFormats.h"

namespace foundation {
namespace {

std::string Number(int value, bool pad, std::size_t width) {
  std::string s = std::to_string(value);
  if (pad && s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

struct Part {
  std::string_view Group;  // the letters of the format name it replaces
  std::string Text;
};

// The format name with each letter group replaced by its part (groups tried
// in the order given, so that longer ones win) and every other character kept.
std::string Render(std::string_view name, const std::vector<Part>& parts) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto part = std::find_if(parts.begin(), parts.end(),
                                   [&](const Part& p) { return name.substr(i, p.Group.size()) == p.Group; });
    if (part == parts.end()) {
      out += name[i++];
    } else {
      out += part->Text;
      i += part->Group.size();
    }
  }
  return out;
}

}  // namespace

std::string DateText(int format, bool leadingZeros, double when) {
  const std::string_view name = foundation::DateFormatName(format);
  if (name.empty()) return {};
  const base::DateParts d = base::DecodeDateTime(when);
  // "Day of Week 1" … "4": short name, short in capitals, long, long in capitals.
  if (format >= 48) {
    const std::string_view day = kDayNames[static_cast<std::size_t>(d.DayOfWeek - 1)];
    const std::string text(format <= 49 ? day.substr(0, 3) : day);
    return format % 2 == 0 ? text : base::UpperCase1252(text);
  }
  const std::string_view month = kMonthNames[static_cast<std::size_t>(d.Month - 1)];
  return Render(name, {{"YYYY", Number(d.Year, leadingZeros, 4)},
                       {"YY", Number(d.Year % 100, true, 2)},
                       {"Mmmmm", std::string(month)},
                       {"MMM", base::UpperCase1252(month.substr(0, 3))},
                       {"Mmm", std::string(month.substr(0, 3))},
                       {"MM", Number(d.Month, leadingZeros, 2)},
                       {"DD", Number(d.Day, leadingZeros, 2)}});
}

std::string TimeText(int format, bool leadingZeros, double when) {
  const std::string_view name = foundation::TimeFormatName(format);
  if (name.empty()) return {};
  const base::DateParts t = base::DecodeDateTime(when);
  const bool pm = t.Hour >= 12;
  // The names with a half-day suffix ("am", "AM", a final "a") count 12 hours.
  const bool twelve = name.find_first_of("aA") != std::string_view::npos;
  const int hour = twelve ? (t.Hour % 12 == 0 ? 12 : t.Hour % 12) : t.Hour;
  return Render(name, {{"hh", Number(hour, leadingZeros, 2)},
                       {"mm", Number(t.Minute, true, 2)},
                       {"ss", Number(t.Second, true, 2)},
                       {"am", pm ? "pm" : "am"},
                       {"AM", pm ? "PM" : "AM"},
                       {"a", pm ? "p" : "a"}});
}

}  // namespace foundation
