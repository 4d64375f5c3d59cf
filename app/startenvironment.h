#pragma once
// The toolkit's settings and the signals the program starts with, made
// before the application object exists.

// No OpenGL integration on X11 (unless the user's environment names one):
// the program draws nothing with OpenGL, and the system's GL drivers,
// loaded with the first window, held the program for over a second. At a
// start that first window is the database check's progress window, which
// came that much late, or not at all before the check ended.
//
// A write past a file-size limit is a failed write, not the program's end
// (SIGXFSZ ignored).
void prepareStartEnvironment();
