// Permission bits mean nothing to the super-user, so tests of what a user may not read or
// write run their checks as the user nobody.
#pragma once

#include <functional>

// The exit code of a child that could not become the user nobody.
inline constexpr int kCannotBecomeNobody = 99;

// Runs `body` in a child process, as the user nobody (uid and gid 65534) when the tests run as
// root; returns what `body` returned as the child's exit code (0-255), or -1 when the child
// did not exit.
int AsNobody(const std::function<int()>& body);
