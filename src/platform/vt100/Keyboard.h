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
};

// The bytes a VT100-compatible terminal sends for the key. The cursor keys
// follow the cursor key mode the host selected.
std::string keySequence(Key key, bool applicationCursorKeys);

// The control character for Ctrl plus the character (Ctrl+A is 0x01,
// Ctrl+Space and Ctrl+@ are NUL), or -1 when there is none.
int controlCode(char ch);

} // namespace vt100
