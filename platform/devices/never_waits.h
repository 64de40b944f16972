// A mark for the page's build: NEVER_WAITS("pattern") before a function (or
// a class) says that it never reaches a wait for the host, although a call
// the page's Asyncify cannot follow (to a virtual function, through a
// std::function) makes it look as if it might. web/site.cmake gathers the
// patterns of every mark in the sources into Asyncify's list of functions
// left as they are, which run at full speed. The pattern is the function's
// name as the linker's demangled names give it, with "*" for any text.
//
// Marked, so that the viewing loops are not slowed:
// what it calls that ends the program by an exception rather than a wait,
// a file's refill, the escape sequences' effects and the video card's own
// work. A wrong mark breaks the page's run where the marked code does wait.
#pragma once

#define NEVER_WAITS(pattern)
