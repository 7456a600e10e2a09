/*
 * Splits a byte stream into text runs, control characters and escape sequences and passes them to
 * the handler in the order they arrive. feed is a state machine: ground handles plain text until
 * an ESC, then escapeByte, csiByte or stringByte take one byte at a time until the sequence ends.
 * State, half-decoded UTF-8 and collected parameters live in members, so a sequence may be split
 * anywhere between two calls of feed. Text is buffered and must be flushed before anything else
 * reaches the handler, or the order would be lost.
 */
#include "Parser.h"

namespace vt100 {

namespace {

constexpr uint8_t Esc = 0x1b;
constexpr uint8_t Can = 0x18;
constexpr uint8_t Sub = 0x1a;
constexpr uint8_t Bel = 0x07;
constexpr uint8_t Del = 0x7f;
constexpr char32_t Replacement = 0xfffd;

bool isFinal(uint8_t b) {
    return b >= 0x40 && b <= 0x7e;
}

bool isIntermediate(uint8_t b) {
    return b >= 0x20 && b <= 0x2f;
}

} // namespace

// Text still in the buffer is dropped, not printed. The character encoding stays as it was set,
// and the handler may call this from within a dispatch, because the state is already Ground by
// then.
void Parser::reset() {
    m_state = State::Ground;
    m_pending = 0;
    m_textCount = 0;
}

void Parser::feed(const char *data, size_t len) {
    const auto *p = reinterpret_cast<const uint8_t *>(data);
    const uint8_t *end = p + len;
    while (p < end) {
        if (m_state == State::Ground) {
            p = ground(p, end);
            continue;
        }
        const uint8_t byte = *p++;
        if (byte >= 0x80 && m_state != State::String) {
            // A sequence broken off by text: drop it, show the text.
            m_state = State::Ground;
            // The byte is put back so that ground can decode it as the start of a character.
            // Inside a string, high bytes are part of the content and are skipped instead.
            --p;
            continue;
        }
        // CAN and SUB abandon a sequence in any state outside Ground, strings included, and are
        // not passed to the handler.
        if (byte == Can || byte == Sub) {
            m_state = State::Ground;
            continue;
        }
        switch (m_state) {
        case State::Escape:
        case State::EscapeIntermediate:
            escapeByte(byte);
            break;
        case State::CsiEntry:
        case State::CsiParam:
        case State::CsiIntermediate:
        case State::CsiIgnore:
            csiByte(byte);
            break;
        case State::String:
        case State::StringEscape:
            stringByte(byte);
            break;
        case State::Ground:
            break;
        }
    }
    // Without this, text at the end of a chunk would stay unseen until more bytes arrive.
    flushText();
}

const uint8_t *Parser::ground(const uint8_t *p, const uint8_t *end) {
    while (p < end) {
        const uint8_t b = *p++;
        // An ASCII byte in the middle of a multi-byte character ends it early: the broken part
        // becomes one U+FFFD and the byte itself is still handled.
        if (b < 0x80 && m_pending)
            invalidUtf8();
        if (b >= 0x20 && b < Del) {
            pushText(b);
            continue;
        }
        if (b < 0x20) {
            flushText();
            if (b == Esc) {
                enterEscape();
                // The rest of the chunk belongs to the sequence, so feed takes over again from
                // here.
                return p;
            }
            m_handler.execute(b);
            continue;
        }
        if (b == Del)
            continue;
        if (!m_utf8) {
            // C1 controls are not part of this terminal's repertoire.
            if (b >= 0xa0)
                pushText(b);
            continue;
        }
        if ((b & 0xc0) == 0x80) {
            if (!m_pending) {
                pushText(Replacement);
                continue;
            }
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20ac.
            m_codepoint = (m_codepoint << 6) | (b & 0x3f);
            if (--m_pending)
                continue;
            // Rejects overlong forms, surrogates and values past the Unicode range. E0 80 80
            // decodes to 0, below its minimum of 0x800, and yields a single U+FFFD.
            const bool valid = m_codepoint >= m_minimum && m_codepoint <= 0x10ffff &&
                               (m_codepoint < 0xd800 || m_codepoint > 0xdfff);
            pushText(valid ? m_codepoint : Replacement);
            continue;
        }
        if (m_pending)
            invalidUtf8();
        if (b >= 0xc2 && b <= 0xdf) {
            m_pending = 1;
            m_codepoint = b & 0x1f;
            m_minimum = 0x80;
        } else if (b >= 0xe0 && b <= 0xef) {
            m_pending = 2;
            m_codepoint = b & 0x0f;
            m_minimum = 0x800;
        } else if (b >= 0xf0 && b <= 0xf4) {
            m_pending = 3;
            m_codepoint = b & 0x07;
            m_minimum = 0x10000;
        } else {
            pushText(Replacement);
        }
    }
    return p;
}

void Parser::pushText(char32_t ch) {
    // A run longer than the buffer reaches the handler as several print calls.
    if (m_textCount == TextCapacity)
        flushText();
    m_text[m_textCount++] = ch;
}

void Parser::flushText() {
    if (!m_textCount)
        return;
    m_handler.print(m_text, m_textCount);
    m_textCount = 0;
}

void Parser::invalidUtf8() {
    m_pending = 0;
    pushText(Replacement);
}

void Parser::enterEscape() {
    m_state = State::Escape;
    m_intermediate = 0;
}

void Parser::enterCsi() {
    m_state = State::CsiEntry;
    m_params.count = 0;
    m_params.privateMarker = 0;
    m_params.intermediate = 0;
    // -1 marks a parameter without digits, which keeps it distinct from an explicit 0.
    m_current = -1;
    m_currentSub = false;
    m_sawParam = false;
}

void Parser::escapeByte(uint8_t byte) {
    if (byte == Esc) {
        enterEscape();
        return;
    }
    // Control characters inside a sequence take effect at once and the sequence then goes on.
    if (byte < 0x20) {
        m_handler.execute(byte);
        return;
    }
    if (isIntermediate(byte)) {
        if (!m_intermediate)
            m_intermediate = char(byte);
        m_state = State::EscapeIntermediate;
        return;
    }
    if (byte == Del)
        return;
    // Only directly after ESC do these bytes open a longer sequence; after an intermediate, as in
    // ESC ( P, they are ordinary final bytes.
    if (m_state == State::Escape) {
        switch (byte) {
        case '[':
            enterCsi();
            return;
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_':
            m_state = State::String;
            return;
        default:
            break;
        }
    }
    // Ground is set before the call because the handler may reset the parser from inside it.
    m_state = State::Ground;
    m_handler.escDispatch(m_intermediate, char(byte));
}

void Parser::finishParam() {
    // Parameters beyond MaxCount are read but dropped.
    if (m_params.count < CsiParams::MaxCount) {
        m_params.values[m_params.count] = m_current;
        m_params.sub[m_params.count] = m_currentSub;
        ++m_params.count;
    }
    m_current = -1;
}

void Parser::dispatchCsi(char final) {
    // Separates CSI m, which has no parameters, from CSI ; m, which has two missing ones.
    if (m_sawParam)
        finishParam();
    m_state = State::Ground;
    m_handler.csiDispatch(m_params, final);
}

void Parser::csiByte(uint8_t byte) {
    if (byte == Esc) {
        enterEscape();
        return;
    }
    if (byte < 0x20) {
        m_handler.execute(byte);
        return;
    }
    if (byte == Del)
        return;
    // A malformed sequence is swallowed up to its final byte, so that its remains do not show up
    // as text.
    if (m_state == State::CsiIgnore) {
        if (isFinal(byte))
            m_state = State::Ground;
        return;
    }
    if (isFinal(byte)) {
        dispatchCsi(char(byte));
        return;
    }
    if (isIntermediate(byte)) {
        if (!m_params.intermediate)
            m_params.intermediate = char(byte);
        m_state = State::CsiIntermediate;
        return;
    }
    // 0x30-0x3f: parameter bytes, valid only before any intermediate.
    if (m_state == State::CsiIntermediate) {
        m_state = State::CsiIgnore;
        return;
    }
    if (byte >= '0' && byte <= '9') {
        m_sawParam = true;
        const int digit = byte - '0';
        m_current = m_current < 0 ? digit : m_current * 10 + digit;
        // Capping after every digit keeps the next multiplication by ten within an int.
        if (m_current > CsiParams::MaxValue)
            m_current = CsiParams::MaxValue;
        m_state = State::CsiParam;
        return;
    }
    if (byte == ';' || byte == ':') {
        m_sawParam = true;
        finishParam();
        // The flag describes the parameter that follows: in 38:5:196 the 5 and the 196 are marked,
        // the 38 is not.
        m_currentSub = byte == ':';
        m_state = State::CsiParam;
        return;
    }
    // "<=>?" mark a private sequence only at its start.
    if (m_state == State::CsiEntry) {
        m_params.privateMarker = char(byte);
        m_state = State::CsiParam;
        return;
    }
    m_state = State::CsiIgnore;
}

void Parser::stringByte(uint8_t byte) {
    if (m_state == State::StringEscape) {
        if (byte == '\\') {
            m_state = State::Ground;
            return;
        }
        // Any other sequence ends the string and starts afresh.
        enterEscape();
        // The byte counts as the one after ESC, so a '[' here starts a control sequence at once.
        escapeByte(byte);
        return;
    }
    if (byte == Esc) {
        m_state = State::StringEscape;
        return;
    }
    // BEL ends every kind of string, since the state does not record which kind was opened.
    if (byte == Bel)
        m_state = State::Ground;
}

} // namespace vt100
