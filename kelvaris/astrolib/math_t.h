// The calculator's inverse trigonometric functions and the library's notice
// hook, through which the few console messages of the astronomy library reach
// the user.
//
// Floating values are long double (80-bit extended on x86), the precision the
// calculator computes in.
#pragma once

#include <functional>
#include <string>

namespace astrolib {

// Shows one line of text to the user and returns when the user has ended a
// line of input (Enter). The calculator sets it to its console; tests set a
// recorder. With no hook set, the line goes to standard error and a line is
// read from standard input.
using NoticeHook = std::function<void(const std::string& message)>;

// Installs `hook` (an empty function restores the default) and returns the
// hook that was in place, so a caller can put it back.
NoticeHook SETNOTICEHOOK(NoticeHook hook);

// Passes `message` to the current hook: the user sees it and the call returns
// after Enter.
void NOTICE(const std::string& message);

// Arc sine in radians, -pi/2 to pi/2, of the sine X.
// |X| > 1 (also a value pushed just past 1 by rounding) shows
// "pause in routine ARCSIN: invalid argument", waits for Enter and returns
// the nearest limit, pi/2 or -pi/2.
long double ARCSIN(long double X);

// Arc cosine in radians, 0 to pi, of the cosine X.
// |X| > 1 shows "pause in routine ARCCOS: invalid argument", waits for Enter
// and returns the nearest limit, 0 for X > 1 and pi for X < -1.
long double ARCCOS(long double X);

}  // namespace astrolib
