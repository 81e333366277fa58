// The directory tag list: the entries of a directory in columns inside the toolkit window,
// a tag mark before each name, a details line for the highlighted entry; moving, tagging,
// entering subdirectories, ending with F10 or ESC.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screen/event_source.h"
#include "screen/list_window.h"
#include "tagger/dir_entries.h"
#include "tagger/name_search.h"

// The defaults every list takes when it is created.
struct ListLook {
  int finish_key = toolkit::kF10;
  int escape_key = toolkit::kEsc;
  int toggle_key = toolkit::kSpace;
  int tag_all_key = toolkit::kAltT;
  int untag_all_key = toolkit::kAltU;
  int zoom_key = toolkit::kF5;
  int resize_key = toolkit::kAltF5;
  int move_key = toolkit::kCtrlF5;
  uint8_t highlight_attr = 79;
  uint8_t normal_attr = 31;
  uint8_t directory_attr = 23;
  uint8_t left_marker = 0;  // 0: none
  uint8_t right_marker = 0;
  uint8_t tagged_mark = 251;
  uint8_t untagged_mark = ' ';
  uint8_t separator_attr = 76;
  uint8_t details_attr = 78;
};

ListLook ColourListLook();
ListLook MonochromeListLook();

class DirTagList {
 public:
  void Init();
  void SetTagging(bool on) { tagging_ = on; }
  void ReadDirectory(const std::string& mask, uint16_t attributes);
  void Sort(int key, int order) { entries_.Sort(key, order); }
  void SetTitle(const std::string& title);
  void Go();
  int LastKey() const { return last_key_; }
  int32_t EntryCount() const { return entries_.EntryCount(); }
  bool IsTagged(int32_t i) const { return entries_.IsTagged(i); }
  std::string EntryName(int32_t i) const { return entries_.EntryName(i); }
  // The entry's full path: the directory it was found in, then its name.
  std::string EntryPath(int32_t i) const { return entries_.EntryPath(i); }
  bool IsPlaceholder(int32_t i) const { return entries_.IsPlaceholder(i); }
  std::string CurrentPath() const;
  void Done();

  // For the tests and the window's owner.
  const std::string& ListDirectory() const { return list_directory_; }
  int32_t Top() const { return top_; }
  int Cur() const { return cur_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int LastWidth() const { return last_width_; }
  bool LastFull() const { return last_full_; }
  int VisibleSlots() const { return VisibleColumns() * rows_; }
  toolkit::ListWindow* Window() { return window_.get(); }
  const EntryList& Entries() const { return entries_; }

 private:
  int VisibleColumns() const { return last_full_ ? columns_ : columns_ - 1; }
  bool SingleColumn() const { return columns_ == 1 || (columns_ == 2 && !last_full_); }
  int32_t Current() const { return top_ + cur_ - 1; }
  void SetListDirectory();
  void Layout();
  void DrawSeparator();
  void DrawPage();
  void DrawSlot(int slot);
  void DrawDetails();
  // Slot of the clicked cell, 0 when the click hit no visible slot.
  int SlotAt(int col, int row) const;
  // Enter or a click on a directory: true when the list moved into it.
  bool EnterDirectory(int32_t entry);
  // One event of the key loop; true when it ends the list (LastKey set).
  bool Handle(const toolkit::Event& e);
  // The directory step and the selection: Enter, a click, a double click.
  bool Select(const toolkit::Event& e);
  // The entry in the clicked slot, 0 for none.
  int32_t ClickedEntry(const toolkit::Event& e) const;
  // The movement keys and bar events; others do nothing.
  void Move(const toolkit::Event& e);
  // Moves the highlight; redraws the page when Top changed, else the two slots.
  void MoveTo(int32_t top, int cur);
  void Down();
  void Up();
  void Left();
  void Right();
  void Home();
  void End();
  void LastEntry();
  void Jump(int place, int length);
  // Highlights the entry, moving the page as Right and Left do until it shows it.
  void ShowEntry(int32_t entry);
  // Type to jump: true when the key belonged to the search.
  bool Search(int code);
  void ToggleCurrent();

  // What the last left press did, for the double click that may follow it.
  struct Press {
    bool entered = false;  // it changed the directory
    int32_t toggled = 0;   // the entry it toggled
  };

  ListLook look_;
  Press press_;
  NameSearch search_;
  bool tagging_ = true;
  bool enter_directories_ = true;
  bool details_line_ = true;
  bool colour_directories_ = true;
  int column_width_ = 15;
  int32_t top_ = 1;
  int cur_ = 1;
  int width_ = 15;  // the column width in use
  int columns_ = 1, rows_ = 1, last_width_ = 15;
  bool last_full_ = true;
  std::string list_directory_;
  int last_key_ = 0;
  bool read_ = false;
  EntryList entries_;
  std::unique_ptr<toolkit::ListWindow> window_;
  toolkit::EventSource events_;
};
