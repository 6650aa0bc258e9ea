// The console of a program that talks to the user line by line (the
// planner): text written at the cursor, line answers, single keys read
// without echo, the current line rewritten in place, pauses. Terminal
// control stays in here: given no terminal, or a terminal type that cannot
// move the cursor (TERM=dumb, an unknown TERM), it writes no control codes.
//
// A program opens one for its standard streams:
//
//     console::LineTerminal term(std::cin, std::cout, std::cerr, console::LineTerminal::standardOptions());
//
// and a test opens one over string streams with the options it wants.
#pragma once

#include "console/key_decoder.h"

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// True when the terminal type can rewrite a line in place (it has cursor
// addressing and a clear to the end of the line): false for "dumb", an
// unset or empty TERM and a type the terminal database does not know.
bool cursorAddressing(const char* term);

class LineTerminal {
public:
    static constexpr int ENTER = 13;
    static constexpr int END_OF_INPUT = -1;
    // An extended key (arrows, Home, function keys) as EXTENDED plus its PC
    // scan code: no byte of text.
    static constexpr int EXTENDED = 0x100;

    struct Options {
        // Keys are read one at a time without echo from the terminal on
        // standard input, and the terminal echoes line answers itself.
        bool inputIsTerminal = false;
        // Standard output is a terminal: width() follows it, resized or not.
        bool outputIsTerminal = false;
        // The current line may be rewritten in place with control codes.
        bool controlCodes = false;
        int width = 0;  // the width when output is no terminal (0: unlimited)
        // pause() waits: someone is at a terminal to hear the bells.
        bool pauses = false;
        // A pause really sleeps; a test only counts it.
        bool sleeps = true;
        // The descriptor whose terminal width() follows: standard output, or
        // standard error for a progress line beside data on standard output.
        int widthFd = 1;
    };

    // The options for standard input and output as they are now: TERM, and
    // SUITE_NO_SOUND (non-empty: sound off).
    static Options standardOptions();
    // For a program whose standard output is data (minima): a progress line
    // on standard error, rewritten in place only when standard error is a
    // terminal that can do it; no key reads, no pauses.
    static Options progressOptions();
    // The same decision from its inputs.
    static Options optionsFor(bool inputIsTerminal, bool outputIsTerminal, const char* term, bool soundOff);

    // With inputIsTerminal or outputIsTerminal the terminal is given back
    // on every ending signal, fault and Ctrl-Z (console/terminal_restore.h),
    // from construction to destruction.
    LineTerminal(std::istream& in, std::ostream& out, std::ostream& err, Options options);
    ~LineTerminal();
    LineTerminal(const LineTerminal&) = delete;
    LineTerminal& operator=(const LineTerminal&) = delete;

    // Text written as is (CR LF, bells and all).
    void write(std::string_view text);
    // A line answer without its line end; nothing at the end of input. From
    // a pipe or file the answer is written after the question, as a terminal
    // would have echoed it.
    std::optional<std::string> readLine();
    // One key, through the suite's one key decoder: a character (code page
    // 437), ENTER for Enter or a line end (CR LF from a file counts once),
    // EXTENDED plus scan code, END_OF_INPUT at the end of input.
    int readKey();
    // A key answer: the first key that is one of the upper-case letters of
    // accepted (a typed letter is turned to upper case) or Enter; other keys
    // are ignored. From a pipe or file the rest of the answer's line, when
    // blank, belongs to it ("Y  \r\n"), not to the next question.
    int readAnswerKey(std::string_view accepted);
    bool controlCodes() const { return options_.controlCodes; }
    bool outputIsTerminal() const { return options_.outputIsTerminal; }
    // Columns of the terminal, 0 when unknown or unlimited; kept, and read
    // again only after the terminal was resized.
    int width();
    // Moves to the 0-based column of the current line, clears the rest of
    // the line and writes text there, cut short of the last column so the
    // line never wraps (a wrapped line is no longer reached by a carriage
    // return, and every rewrite scrolls). Only with controlCodes().
    void rewriteLine(std::size_t column, std::string_view text);
    // Ends the current line unless the cursor stands at a line start.
    void endLine();
    void pause(unsigned ms);
    // A message on the error stream, on a line of its own: on a terminal
    // that rewrites lines the current line is ended first.
    void warn(std::string_view message);

    // Milliseconds paused so far (pauses the options leave out do not count).
    unsigned long pausedMs() const { return pausedMs_; }

private:
    // A byte of piped input; END_OF_INPUT at its end.
    int nextByte();
    // Decodes bytes from the terminal without echo until a key is complete.
    void keyFromTerminal();

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    Options options_;
    bool handlersInstalled_ = false;
    bool atLineStart_ = true;
    unsigned long pausedMs_ = 0;
    KeyDecoder decoder_;
    std::deque<int> keys_;  // decoded keys not taken yet
    int width_ = 0;         // the terminal's, when output is one
};

}  // namespace console
