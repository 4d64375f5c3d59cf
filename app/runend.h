#pragma once
// What the program does once its event loop has ended, before main returns:
// the exit handlers find nothing of it but memory.

class QWidget;

// Deletes the window, ends the decoding programs (their last words still
// reach the debug log), starts an update's installer where one waits, and
// takes down the prompt and the debug log, in this order.
void endRun(QWidget* window);
