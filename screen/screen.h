// The screen layer: 80 x 25 cells, boxes, text, sounds, the key wait with its hooks and mouse
// events, the pointer, screen save and restore, and the clock text. Both programs draw
// through these procedures; the cells go to the terminal backend only when they changed.
//
// Texts are code page 437 bytes. Columns 1-80, rows 1-25. Colours are the 16 DOS text colours;
// an attribute is background * 16 + foreground.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/clock.h"
#include "platform/term/input.h"
#include "platform/term/terminal.h"

// "Zorvan v1.02" with the code page 437 sharp s (E1 hex).
inline constexpr const char* kVersionText = "Zorvan v1.02\xE1";

// Marks a text cut to fit its slot: "»".
constexpr char kCutMark = '\xAF';

inline uint8_t MakeAttr(int fg, int bg) {
  return static_cast<uint8_t>(bg * 16 + fg);
}

// ---- Start and end ------------------------------------------------------------------------

// Starts the screen layer on a backend and a clock (tests: MemoryBackend and FakeClock):
// finds whether a mouse is present, sets both hooks to do nothing, takes the colour or
// monochrome mode. The backend is not owned.
void InitScreen(term::Backend* backend, dos::Clock* clock);
// Opens the real terminal and starts the layer on it; on failure says why and exits with 1.
// Installs the handlers that restore the terminal on hang-up, SIGTERM and runtime errors.
void StartScreen();
// Start of both programs: the DOS services (drives, arguments), then the screen. Says why and
// exits with 1 when either cannot start.
void StartProgram(int argc, char** argv);
// Gives the terminal back (idempotent).
void EndScreen();
term::Backend* ScreenBackend();

// ---- Drawing ------------------------------------------------------------------------------

// Frame styles: 0 blanks, 1 single, 2 double, 3 double vertical, 4 double horizontal, 5 and
// above the style number itself as the character.
void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void FillBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void FillRect(int x1, int y1, int x2, int y2, int fg, int bg);
void ClearRow(int row, int fg, int bg);
void WriteAt(int col, int row, int fg, int bg, const std::string& text);
void WriteAttrAt(int col, int row, uint8_t attr, std::string_view text);
void WriteCenter(int row, int fg, int bg, const std::string& text);
void WriteTyped(int col, int row, int fg, int bg, const std::string& text);

// Text window, current colours and cursor.
void ClearScreen();
void SetTextWindow(int x1, int y1, int x2, int y2);
void SetTextAttr(uint8_t attr);  // the current colours ClearScreen and WriteText use
uint8_t TextAttr();
void GotoXY(int col, int row);  // whole-screen coordinates
int WhereX();
int WhereY();
void SetCursorShape(term::CursorShape shape);
term::CursorShape CursorShapeNow();
// Text written at the cursor: runs on inside the text window, wraps, scrolls it; CR, LF,
// BS and BEL act as on a DOS console.
void WriteText(const std::string& text);
void WriteLine(const std::string& text);  // text, then a line end

term::Cell CellAt(int col, int row);
void PutCell(int col, int row, term::Cell cell);
bool ColourDisplay();

// Sends the changed cells and the cursor to the terminal. Every wait does this first.
void Refresh();
// The cells the last Refresh looked at: those changed since the one before.
int RefreshedCells();
// Forgets what the terminal shows and sends every cell again at the next Refresh.
void Repaint();

// ---- Keys ---------------------------------------------------------------------------------

// Shell key codes: ordinary keys their character, extended keys 128 + scan (scan 80-8C:
// scan + 6), mouse 128-133. Calls the idle hook while it waits, sleeping between passes until
// input comes or the clock's next second; with a mouse it parks the pointer at (40,13) and
// reports a press of one button (133 left, 132 right) once, or a move away from the parking
// cell (128-131). The key hook sees the code before it is returned.
int GetKey();
// One key, no hooks, no mouse: ordinary keys their character, extended keys as GetKey codes
// them (keys GetKey drops as 128 + scan).
int ReadKeyDirect();
// The GetKey code of a keystroke; 0 for an extended key GetKey drops.
int KeyCodeOf(term::KeyEvent key);
bool KeyWaiting();  // takes in what the terminal has sent, without waiting
bool LastKeyExtended();

using IdleHookProc = std::function<void()>;
using KeyHookProc = std::function<void(int&)>;
void SetIdleHook(IdleHookProc hook);
void SetKeyHook(KeyHookProc hook);
void DoNothingIdle();
void DoNothingKey(int& key);

// Ends the program as the key wait does when the terminal has gone or a signal told it to end
// (terminal given back, exit code 1); long passes look once an entry.
void EndIfTerminalGone();

// Sleeps until input arrives or the clock's next second begins (idle hooks that poll call
// this once a pass, so an idle program wakes about once a second).
void IdleWait();

// Raw events for the tagger's toolkit: the next key or mouse report, waiting at most
// `timeout_ms` (negative: no limit). The mouse state follows every report either way.
bool WaitEvent(term::InputEvent* event, int timeout_ms);

// ---- Mouse (a DOS mouse driver played over terminal reports) ------------------------------

bool MousePresent();
void MouseShow();
void MouseHide();
// Button 0 none, 1 left, 2 right, 3 both: the buttons held now and any press not seen by an
// earlier look (a quick click is seen once); the pointer's cell.
void MouseState(int* button, int* col, int* row);
void MouseMoveTo(int col, int row);
void MouseColumnRange(int first, int last);
void MouseTextPointer(uint16_t screen_mask, uint16_t cursor_mask);

// ---- Sounds and time ----------------------------------------------------------------------

void Beep();
void ErrorClick();
void Delay(int ms);
std::string TimeText();
std::string TimeText(const dos::TimeOfDay& t);

// ---- Save and restore ---------------------------------------------------------------------

struct ScreenBuffer;
struct ScreenBufferDeleter {
  void operator()(ScreenBuffer* b) const;
};
using SavedScreen = std::unique_ptr<ScreenBuffer, ScreenBufferDeleter>;
// False (nothing allocated) when there is not enough memory.
bool SaveScreen(SavedScreen* out);
void RestoreScreen(SavedScreen buffer);

// ---- Outside programs ---------------------------------------------------------------------

// Hands the terminal to a child (the screen as drawn stays, output scrolls from the cursor's
// row) and takes it back, repainting every cell.
void SuspendScreen();
void ResumeScreen(const std::string& notice = {});
