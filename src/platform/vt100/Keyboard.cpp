/*
 * Turns a key and the modes chosen by the host into the bytes to send. keySequence hands keypad
 * keys to keypadSequence and answers the others from a fixed switch, in which only the cursor keys
 * and Enter depend on the modes. controlCode stands apart: it works on a character alone and knows
 * no modes.
 */
#include "Keyboard.h"

namespace vt100 {

namespace {

bool isKeypad(Key key) {
    // Relies on the enum order: the keypad keys must stay together between Keypad0 and
    // KeypadEnter, or keySequence no longer finds them.
    return key >= Key::Keypad0 && key <= Key::KeypadEnter;
}

// A keypad key: its character in numeric mode and the final byte of its
// ESC O sequence in application mode.
struct KeypadKey {
    char character;
    char final;
};

KeypadKey keypadKey(Key key) {
    if (key >= Key::Keypad0 && key <= Key::Keypad9) {
        // The digits run in sequence in the enum, in ASCII and among the final bytes, so Keypad5
        // gives 5, the character '5' and the final byte 'u'.
        const int digit = int(key) - int(Key::Keypad0);
        return {char('0' + digit), char('p' + digit)};
    }
    switch (key) {
    case Key::KeypadMinus:
        return {'-', 'm'};
    case Key::KeypadComma:
        return {',', 'l'};
    case Key::KeypadPeriod:
        return {'.', 'n'};
    case Key::KeypadPlus:
        return {'+', 'k'};
    case Key::KeypadMultiply:
        return {'*', 'j'};
    case Key::KeypadDivide:
        return {'/', 'o'};
    case Key::KeypadEnter:
    default:
        return {'\r', 'M'};
    }
}

std::string keypadSequence(Key key, const KeyModes &modes) {
    const KeypadKey keypad = keypadKey(key);
    // Application mode is tested first, so the keypad's Enter sends ESC O M even while newLineMode
    // is set.
    if (modes.applicationKeypad)
        return std::string("\x1bO") + keypad.final;
    if (key == Key::KeypadEnter)
        return modes.newLineMode ? "\r\n" : "\r";
    return std::string(1, keypad.character);
}

} // namespace

std::string keySequence(Key key, const KeyModes &modes) {
    if (isKeypad(key))
        return keypadSequence(key, modes);
    const std::string cursorIntro = modes.applicationCursorKeys ? "\x1bO" : "\x1b[";
    switch (key) {
    case Key::Up:
        return cursorIntro + "A";
    case Key::Down:
        return cursorIntro + "B";
    case Key::Right:
        return cursorIntro + "C";
    case Key::Left:
        return cursorIntro + "D";
    case Key::Home:
        return "\x1b[1~";
    case Key::Insert:
        return "\x1b[2~";
    case Key::Delete:
        return "\x1b[3~";
    case Key::End:
        return "\x1b[4~";
    case Key::PageUp:
        return "\x1b[5~";
    case Key::PageDown:
        return "\x1b[6~";
    case Key::Enter:
        return modes.newLineMode ? "\r\n" : "\r";
    case Key::Backspace:
        return "\x7f";
    case Key::Tab:
        return "\t";
    case Key::BackTab:
        return "\x1b[Z";
    case Key::Escape:
        return "\x1b";
    case Key::F1:
        return "\x1bOP";
    case Key::F2:
        return "\x1bOQ";
    case Key::F3:
        return "\x1bOR";
    case Key::F4:
        return "\x1bOS";
    case Key::F5:
        return "\x1b[15~";
    case Key::F6:
        return "\x1b[17~";
    case Key::F7:
        return "\x1b[18~";
    case Key::F8:
        return "\x1b[19~";
    case Key::F9:
        return "\x1b[20~";
    case Key::F10:
        return "\x1b[21~";
    case Key::F11:
        return "\x1b[23~";
    case Key::F12:
        return "\x1b[24~";
    default:
        // An empty string tells the caller that the key sends nothing.
        return {};
    }
}

int controlCode(char ch) {
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 1;
    // Subtracting '@' gives the codes 0 to 0x1f: '[' (0x5b) becomes 0x1b, the byte the Escape key
    // sends.
    if (ch >= '@' && ch <= '_')
        return ch - '@';
    if (ch == ' ')
        return 0;
    if (ch == '?')
        return 0x7f;
    return -1;
}

} // namespace vt100
