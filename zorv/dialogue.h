// The planner's side of the console: text written at the cursor, line
// answers, key answers, the progress line, pauses and warnings. The run
// talks only to this interface, so a test drives the whole dialogue from a
// string and reads back what the observer would have seen.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zorv {

class Dialogue {
public:
    static constexpr int ENTER = 13;
    static constexpr int END_OF_INPUT = -1;

    virtual ~Dialogue() = default;

    // Console text, written as is (CR LF, bells and all).
    virtual void write(std::string_view text) = 0;
    // A line answer without its line end; nothing at the end of input.
    virtual std::optional<std::string> readLine() = 0;
    // A key answer: one of the upper-case letters of accepted (a typed key is
    // turned to upper case) or ENTER; other keys are ignored. END_OF_INPUT
    // at the end of input.
    virtual int readKey(std::string_view accepted) = 0;
    // True when the progress line may be rewritten in place with cursor codes.
    virtual bool cursorControl() const = 0;
    // Width of the terminal in columns, 0 when unknown or unlimited. A line
    // rewritten in place must stay narrower than this: a wrapped line is no
    // longer reached by a carriage return and every rewrite scrolls.
    virtual int columns() const = 0;
    virtual void pause(unsigned ms) = 0;
    // A message on the error stream, on a line of its own.
    virtual void warn(std::string_view message) = 0;
};

// The dialogue over standard streams (or string streams in tests).
class StreamDialogue : public Dialogue {
public:
    struct Options {
        bool keysFromTerminal = false;  // key answers read one key without echo from the terminal
        bool cursorControl = false;     // the output is a terminal
        bool realPauses = false;        // pause() sleeps; tests leave it false
        bool widthFromTerminal = false; // columns() asks the terminal on standard output each time
        int columns = 0;                // otherwise this width (0: unlimited)
    };

    StreamDialogue(std::istream& in, std::ostream& out, std::ostream& err, Options options);

    void write(std::string_view text) override;
    std::optional<std::string> readLine() override;
    int readKey(std::string_view accepted) override;
    bool cursorControl() const override { return options_.cursorControl; }
    int columns() const override;
    void pause(unsigned ms) override;
    void warn(std::string_view message) override;

    // Milliseconds of pause asked for so far (for tests).
    unsigned long pausedMs() const { return pausedMs_; }

private:
    // One byte of a key answer: Enter for a line end, END_OF_INPUT at the end.
    int nextByte();

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    Options options_;
    bool atLineStart_ = true;
    unsigned long pausedMs_ = 0;
};

}  // namespace zorv
