#pragma once

#include <string>

namespace vt100 {

enum class Key {
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    Insert,
    Delete,
    PageUp,
    PageDown,
    Enter,
    Backspace,
    Tab,
    BackTab,
    Escape,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The numeric keypad: its digits and signs, and its Enter key.
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadMinus,
    KeypadComma,
    KeypadPeriod,
    KeypadPlus,
    KeypadMultiply,
    KeypadDivide,
    KeypadEnter,
};

// The keyboard modes the host selects.
struct KeyModes {
    bool applicationCursorKeys = false; // DECCKM: cursor keys send ESC O
    bool applicationKeypad = false;     // DECKPAM: keypad keys send ESC O
    bool newLineMode = false;           // LNM: Enter sends CR LF
};

// The bytes a VT100-compatible terminal sends for the key in these modes.
std::string keySequence(Key key, const KeyModes &modes);

// The control character for Ctrl plus the character (Ctrl+A is 0x01,
// Ctrl+Space and Ctrl+@ are NUL), or -1 when there is none.
int controlCode(char ch);

} // namespace vt100
