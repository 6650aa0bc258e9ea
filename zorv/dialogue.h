// The planner's side of the console: text written at the cursor, line
// answers, key answers, the progress line, pauses, warnings and the clock
// that paces the progress line. The run talks only to this interface; the
// program's dialogue goes through the suite's line terminal, and a test
// opens that over string streams and reads back what the observer would
// have seen.
#pragma once

#include "console/line_terminal.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zorv {

class Dialogue {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int ENTER = console::LineTerminal::ENTER;
    static constexpr int END_OF_INPUT = console::LineTerminal::END_OF_INPUT;

    virtual ~Dialogue() = default;

    // Console text, written as is (CR LF, bells and all).
    virtual void write(std::string_view text) = 0;
    // A line answer without its line end; nothing at the end of input.
    virtual std::optional<std::string> readLine() = 0;
    // A key answer: one of the upper-case letters of accepted (a typed key is
    // turned to upper case) or ENTER; other keys are ignored. END_OF_INPUT
    // at the end of input.
    virtual int readKey(std::string_view accepted) = 0;
    // True when the current line can be rewritten in place.
    virtual bool rewritesLines() const = 0;
    // Rewrites the current line from the 0-based column, kept within the
    // terminal's width.
    virtual void rewriteLine(std::size_t column, std::string_view text) = 0;
    // Ends the current line unless it is empty.
    virtual void endLine() = 0;
    // A pause between bells, where someone can hear them.
    virtual void pause(unsigned ms) = 0;
    // A message on the error stream, on a line of its own.
    virtual void warn(std::string_view message) = 0;
    virtual Clock::time_point now() = 0;
};

// The dialogue on a line terminal, with the steady clock.
class TerminalDialogue : public Dialogue {
public:
    explicit TerminalDialogue(console::LineTerminal& terminal) : terminal_(terminal) {}

    void write(std::string_view text) override { terminal_.write(text); }
    std::optional<std::string> readLine() override { return terminal_.readLine(); }
    int readKey(std::string_view accepted) override { return terminal_.readAnswerKey(accepted); }
    bool rewritesLines() const override { return terminal_.controlCodes(); }
    void rewriteLine(std::size_t column, std::string_view text) override { terminal_.rewriteLine(column, text); }
    void endLine() override { terminal_.endLine(); }
    void pause(unsigned ms) override { terminal_.pause(ms); }
    void warn(std::string_view message) override { terminal_.warn(message); }
    Clock::time_point now() override { return Clock::now(); }

private:
    console::LineTerminal& terminal_;
};

}  // namespace zorv
