#include "console/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>

namespace console::terminfo {

namespace {

const char* raw(const char* name)
{
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1))
        return nullptr;
    return s;
}

std::string withoutPadding(const char* s)
{
    std::string out;
    if (s == nullptr)
        return out;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* close = std::strchr(s, '>');
            if (close) {
                s = close;
                continue;
            }
        }
        out.push_back(*s);
    }
    return out;
}

}  // namespace

bool load(const char* term)
{
    int status = 0;
    return setupterm(term, STDOUT_FILENO, &status) == OK && status == 1;
}

void unload()
{
    if (cur_term != nullptr)
        del_curterm(cur_term);
    cur_term = nullptr;
}

std::string text(const char* name)
{
    return withoutPadding(raw(name));
}

std::string text(const char* name, int p1)
{
    const char* s = raw(name);
    return s ? withoutPadding(tiparm(s, p1)) : std::string();
}

std::string text(const char* name, int p1, int p2)
{
    const char* s = raw(name);
    return s ? withoutPadding(tiparm(s, p1, p2)) : std::string();
}

int number(const char* name)
{
    const int n = tigetnum(name);
    return n < 0 ? -1 : n;
}

bool flag(const char* name)
{
    return tigetflag(name) > 0;
}

}  // namespace console::terminfo
