#pragma once

// The program: creates the application, the main window and the dialogs,
// each once and in a fixed order, runs the message loop and tears the windows
// down in reverse order. Returns the process exit code: 0, or 1 when the
// exit on a termination signal could not write the settings or when another
// program already uses the configuration folder (this one then changes
// nothing).
int runTavrel(int argc, char **argv);

// The windows of the program, created once in their fixed order and destroyed
// in reverse order (the dialogs before the main window). Tests use these with
// an application of their own.
void createWindows();
void destroyWindows();
