#include "console/key_decoder.h"

#include "console/console.h"
#include "console/cp437.h"

namespace console {

namespace {

void extendedKey(int scanCode, std::deque<int>& out)
{
    out.push_back(key::EXTENDED);
    out.push_back(scanCode);
}

// Scan code of a cursor-block or function key by the final byte of
// ESC [ ... X or ESC O X; 0 when it is none of ours.
int scanCodeOfFinal(std::uint8_t final)
{
    switch (final) {
    case 'A': return key::UP;
    case 'B': return key::DOWN;
    case 'C': return key::RIGHT;
    case 'D': return key::LEFT;
    case 'H': return key::HOME;
    case 'F': return key::END;
    case 'P': return key::F1;
    case 'Q': return key::F1 + 1;
    case 'R': return key::F1 + 2;
    case 'S': return key::F1 + 3;
    default: return 0;
    }
}

// Scan code of ESC [ n ~ by its number n; 0 when unknown.
int scanCodeOfTilde(int n)
{
    switch (n) {
    case 1: case 7: return key::HOME;
    case 2: return key::INSERT;
    case 3: return key::DELETE;
    case 4: case 8: return key::END;
    case 5: return key::PAGE_UP;
    case 6: return key::PAGE_DOWN;
    case 11: case 12: case 13: case 14: case 15: return key::F1 + (n - 11);     // F1-F5
    case 17: case 18: case 19: case 20: case 21: return key::F1 + 5 + (n - 17);  // F6-F10
    default: return 0;
    }
}

}  // namespace

void KeyDecoder::ground(std::uint8_t byte, std::deque<int>& out)
{
    if (byte == key::ESC) {
        state_ = State::ESCAPE;
        return;
    }
    if (byte == 127 || byte == 8) {
        out.push_back(key::BACKSPACE);
        return;
    }
    if (byte == '\r' || byte == '\n') {
        out.push_back(key::ENTER);
        return;
    }
    if (byte < 0x80) {
        out.push_back(byte);
        return;
    }
    // A UTF-8 lead byte; stray continuation bytes and invalid leads are dropped.
    if (byte >= 0xC2 && byte <= 0xDF) {
        codePoint_ = byte & 0x1F;
        utf8Missing_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        codePoint_ = byte & 0x0F;
        utf8Missing_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        codePoint_ = byte & 0x07;
        utf8Missing_ = 3;
    } else {
        return;
    }
    state_ = State::UTF8;
}

void KeyDecoder::feed(std::uint8_t byte, std::deque<int>& out)
{
    switch (state_) {
    case State::GROUND:
        ground(byte, out);
        return;
    case State::ESCAPE:
        if (byte == '[') {
            state_ = State::CSI;
            params_.clear();
        } else if (byte == 'O') {
            state_ = State::SS3;
        } else {
            // Esc followed by a plain key (Alt+key, or Esc typed twice fast).
            out.push_back(key::ESC);
            state_ = State::GROUND;
            ground(byte, out);
        }
        return;
    case State::CSI:
        if (byte == key::ESC) {
            // A sequence cut short by the next one: the broken one is dropped.
            state_ = State::ESCAPE;
            return;
        }
        if (byte >= 0x20 && byte <= 0x3F) {
            params_.push_back(static_cast<char>(byte));
            return;
        }
        if (byte == '[' && params_.empty()) {
            // The Linux console sends F1-F5 as ESC [ [ A .. E.
            params_.push_back('[');
            return;
        }
        state_ = State::GROUND;
        if (byte >= 0x40 && byte <= 0x7E)
            finishCsi(byte, out);
        return;  // anything else breaks the sequence, which is dropped
    case State::SS3: {
        state_ = byte == key::ESC ? State::ESCAPE : State::GROUND;
        if (byte == 'M') {  // Enter on the numeric keypad in application mode
            out.push_back(key::ENTER);
            return;
        }
        if (const int scan = scanCodeOfFinal(byte))
            extendedKey(scan, out);
        return;
    }
    case State::UTF8:
        if ((byte & 0xC0) != 0x80) {
            // A broken character: drop it and take this byte afresh.
            state_ = State::GROUND;
            ground(byte, out);
            return;
        }
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        if (--utf8Missing_ == 0) {
            state_ = State::GROUND;
            const int ch = unicodeToCp437(codePoint_);
            if (ch >= 0)
                out.push_back(ch);
        }
        return;
    }
}

void KeyDecoder::finishCsi(std::uint8_t final, std::deque<int>& out)
{
    if (params_ == "[") {
        if (final >= 'A' && final <= 'E')
            extendedKey(key::F1 + (final - 'A'), out);
        return;
    }
    // Parameters are "n" or "n;modifier"; a modifier (Shift, Ctrl, Alt) does
    // not change which key it is.
    int first = 0;
    bool digits = false;
    for (char c : params_) {
        if (c < '0' || c > '9')
            break;
        first = first * 10 + (c - '0');
        digits = true;
        if (first > 1000)
            return;
    }
    if (final == '~') {
        if (const int scan = scanCodeOfTilde(digits ? first : 0))
            extendedKey(scan, out);
        return;
    }
    if (const int scan = scanCodeOfFinal(final))
        extendedKey(scan, out);
}

void KeyDecoder::timeout(std::deque<int>& out)
{
    if (state_ == State::ESCAPE)
        out.push_back(key::ESC);
    state_ = State::GROUND;
}

}  // namespace console
