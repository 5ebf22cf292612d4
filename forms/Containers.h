#pragma once
// Controls that hold controls: panels, group boxes, and the page control with
// its tab sheets. The radio buttons placed directly in one of them form one
// group.
#include <string>
#include <string_view>
#include <vector>

#include "forms/Control.h"

class QTabWidget;

namespace forms {

enum class Bevel { None, Raised, Lowered };

class Panel : public Control, public Container {
 public:
  Panel(Container& parent, const forms::Bounds& bounds);
  QWidget* ClientWidget() const override { return Widget(); }
  Form& ParentForm() const override { return Control::ParentForm(); }
  void SetBevel(forms::Bevel bevel);
};

class GroupBox : public Control, public Container {
 public:
  GroupBox(Container& parent, std::string_view caption, const forms::Bounds& bounds);
  QWidget* ClientWidget() const override { return Widget(); }
  Form& ParentForm() const override { return Control::ParentForm(); }
  std::string Caption() const;
  void SetCaption(std::string_view caption);
};

class TabSheet;

// Pages behind tabs. Alt + the accelerator of a tab's caption makes the first
// visible tab with that accelerator the active page and runs OnChange; a
// hidden tab is never chosen.
class PageControl : public Control {
 public:
  PageControl(Container& parent, const forms::Bounds& bounds);
  ~PageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TabSheet& Pages(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }
  TabSheet* ActivePage() const;
  void SetActivePage(TabSheet& page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

  // The user (by a tab or an accelerator) chose another page.
  Event OnChange;

 private:
  friend class TabSheet;
  QTabWidget* tabs() const;
  bool SelectByAccelerator(char32_t key);
  std::vector<TabSheet*> pages_;
  bool fromCode_ = false;
};

class TabSheet : public Container {
 public:
  TabSheet(forms::PageControl& pageControl, std::string_view caption);
  ~TabSheet() override;
  TabSheet(const TabSheet&) = delete;
  TabSheet& operator=(const TabSheet&) = delete;

  QWidget* ClientWidget() const override { return page_; }
  Form& ParentForm() const override { return pageControl_.ParentForm(); }
  forms::PageControl& PageControl() const { return pageControl_; }
  int PageIndex() const;
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  bool TabVisible() const;
  void SetTabVisible(bool visible);

 private:
  forms::PageControl& pageControl_;
  QPointer<QWidget> page_;
};

}  // namespace forms
