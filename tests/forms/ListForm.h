#pragma once
// A small window built like the editor's main window: a menu bar, a grid of
// rows with a fixed header row and number column, and a list of categories
// that takes rows dragged onto its entries. The offscreen and the real-X
// tests drive the same window.
#include <string>
#include <vector>

#include "forms/Forms.h"

class TListForm : public forms::Form {
 public:
  explicit TListForm(forms::Owner owner) : Form(owner) {
    SetCaption("Macro List");
    SetClientSize(420, 300);
    const int top = MacroMenu.Height();
    MyGrid.SetBounds({0, top, 300, 300 - top});
    CatList.SetBounds({304, top, 116, 150});
    MyGrid.SetColCount(4);
    MyGrid.SetRowCount(21);
    MyGrid.SetRowSelect(true);
    MyGrid.SetColSizing(true);
    MyGrid.SetColWidths(0, 40);
    MyGrid.OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState) {
      forms::Canvas(canvas).TextOut(rect.left() + 2, rect.top(), CellText(col, row));
    };
    MyGrid.OnClick = [this] { Clicks.push_back(MyGrid.Row()); };
    MyGrid.OnMouseDown = [this](forms::MouseButton button, int, int) {
      if (button == forms::MouseButton::Left) MyGrid.BeginDrag(15);
    };
    MyGrid.OnColumnSized = [this](int col, int size) { Sized.push_back({col, size}); };
    for (const char* name : {"All", "Unassigned", "Games", "Office"}) CatList.AddObject(name, CatList.Count() + 100);
    CatList.OnClick = [this] { Chosen.push_back(CatList.ItemIndex()); };
    CatList.OnDragOver = [this](forms::Control& source, int x, int y) {
      return &source == &MyGrid && CatList.ItemAtPos(x, y) >= 0;
    };
    CatList.OnDragDrop = [this](forms::Control&, int x, int y) {
      Drops.push_back({MyGrid.Row(), static_cast<int>(CatList.Objects(CatList.ItemAtPos(x, y)))});
    };
    MenuSortClick.OnClick = [this] { Picked.push_back("sort"); };
    MenuCut.OnClick = [this] { Picked.push_back("cut"); };
    MenuShowIcons.OnClick = [this] { MenuShowIcons.SetChecked(!MenuShowIcons.Checked()); };
    Created();
  }

  static std::string CellText(int col, int row) {
    if (row == 0) return col == 0 ? "" : "Head " + std::to_string(col);
    return col == 0 ? std::to_string(row) : "Macro " + std::to_string(row);
  }

  forms::MainMenu MacroMenu{*this};
  forms::MenuEntry File1{MacroMenu, "&File"};
  forms::MenuEntry MenuSortClick{File1, "S&ort Macros"};
  forms::MenuEntry Sep1{File1, "-"};
  forms::MenuEntry MenuView{File1, "&View"};
  forms::MenuEntry MenuShowIcons{MenuView, "Show &Icons"};
  forms::MenuEntry MenuEdit{MacroMenu, "&Edit"};
  forms::MenuEntry MenuCut{MenuEdit, "Cu&t", "Ctrl+X"};
  forms::DrawGrid MyGrid{*this, {0, 0, 300, 280}};
  forms::ListBox CatList{*this, {304, 0, 116, 150}};

  std::vector<int> Clicks;
  std::vector<int> Chosen;  // the category entry each click on the list saw
  std::vector<std::pair<int, int>> Sized;
  std::vector<std::pair<int, int>> Drops;  // grid row, category object
  std::vector<std::string> Picked;
};
