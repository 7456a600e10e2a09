#pragma once

#include <cstddef>
#include <cstdint>

namespace vt100 {

// Parameters of a control sequence. Missing parameters are -1; values are
// capped so that no input can overflow them.
struct CsiParams {
    static constexpr int MaxCount = 16;
    static constexpr int MaxValue = 65535;

    int values[MaxCount];
    // Sub-parameter flag: the value followed a colon.
    bool sub[MaxCount];
    int count = 0;
    char privateMarker = 0; // one of "<=>?" or 0
    char intermediate = 0;  // the first intermediate byte or 0

    // The parameter at index, or fallback when it is missing or zero.
    int at(int index, int fallback) const {
        if (index >= count || values[index] <= 0)
            return fallback;
        return values[index];
    }
    // The parameter as given, -1 when missing.
    int raw(int index) const { return index < count ? values[index] : -1; }
};

// What the parser recognises, in the order the bytes arrive.
class ParserHandler {
public:
    virtual ~ParserHandler() = default;
    // A run of printable characters, already decoded.
    virtual void print(const char32_t *text, size_t count) = 0;
    // A C0 control (below 0x20, and DEL is never passed on).
    virtual void execute(uint8_t control) = 0;
    virtual void escDispatch(char intermediate, char final) = 0;
    virtual void csiDispatch(const CsiParams &params, char final) = 0;
};

// The DEC terminal parser: ground, escape, control sequence and string
// states. Every byte is accepted; strings (OSC, DCS, SOS, PM, APC) are read
// to their end and dropped. Text is decoded as UTF-8 or Latin-1; malformed
// UTF-8 becomes U+FFFD.
class Parser {
public:
    explicit Parser(ParserHandler &handler) : m_handler(handler) {}

    void setUtf8(bool utf8) { m_utf8 = utf8; }
    bool utf8() const { return m_utf8; }
    void reset();
    void feed(const char *data, size_t len);

private:
    enum class State {
        Ground,
        Escape,
        EscapeIntermediate,
        CsiEntry,
        CsiParam,
        CsiIntermediate,
        CsiIgnore,
        String,
        StringEscape,
    };

    const uint8_t *ground(const uint8_t *p, const uint8_t *end);
    void flushText();
    void pushText(char32_t ch);
    void invalidUtf8();
    void control(uint8_t byte);
    void enterEscape();
    void enterCsi();
    void csiByte(uint8_t byte);
    void escapeByte(uint8_t byte);
    void stringByte(uint8_t byte);
    void finishParam();
    void dispatchCsi(char final);

    ParserHandler &m_handler;
    State m_state = State::Ground;
    bool m_utf8 = true;

    // UTF-8 decoding state.
    char32_t m_codepoint = 0;
    int m_pending = 0;
    char32_t m_minimum = 0;

    // Escape and control sequence collection.
    char m_intermediate = 0;
    CsiParams m_params;
    int m_current = -1;
    bool m_currentSub = false;
    bool m_sawParam = false;

    static constexpr size_t TextCapacity = 256;
    char32_t m_text[TextCapacity];
    size_t m_textCount = 0;
};

} // namespace vt100
