#pragma once
// Runs a test under a comma-decimal locale, the way the C library is set once
// Qt starts on a German desktop.
#include <string>

namespace testsupport {

class GermanLocale {
 public:
  // Switches LC_ALL to de_DE.UTF-8, compiling the locale into a private
  // folder (LOCPATH) when the system has not generated it.
  GermanLocale();
  ~GermanLocale();
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  // False when the locale could not be had; Why() says why.
  bool Active() const { return active_; }
  const std::string& Why() const { return why_; }

 private:
  std::string previous_;
  std::string why_;
  bool active_ = false;
};

}  // namespace testsupport
