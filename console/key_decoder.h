// Turns the bytes a terminal sends for key presses into the PC key codes of
// console.h: plain keys by their code page 437 byte, extended keys as 0 and
// the scan code. Knows the sequences of xterm and its kin (tmux, screen,
// rxvt, VTE, the Linux console) in normal and application cursor mode.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace console {

class KeyDecoder {
public:
    // Takes one byte; complete keys are appended to out.
    void feed(std::uint8_t byte, std::deque<int>& out);
    // No further byte came within the escape wait: a lone Esc becomes the
    // Esc key; an unfinished sequence or character is dropped.
    void timeout(std::deque<int>& out);
    // True while a sequence or a multi-byte character is unfinished.
    bool pending() const { return state_ != State::GROUND; }

private:
    enum class State { GROUND, ESCAPE, CSI, SS3, UTF8 };
    void finishCsi(std::uint8_t final, std::deque<int>& out);
    void ground(std::uint8_t byte, std::deque<int>& out);

    State state_ = State::GROUND;
    std::string params_;       // CSI parameter and intermediate bytes
    char32_t codePoint_ = 0;   // UTF-8 character being assembled
    int utf8Missing_ = 0;      // continuation bytes still expected
};

}  // namespace console
