#pragma once
// The end signals of the match clocks (play time, injury, break): sound
// files chosen in the settings menu and stored with the data; the program's
// own end tone (WAVE/ENDE.wav in the program folder) when none was chosen.

#include <QString>

QString endSignalFile();
bool setEndSignalFile(const QString& file);
QString injuryEndSignalFile();
bool setInjuryEndSignalFile(const QString& file);
QString pauseEndSignalFile();
bool setPauseEndSignalFile(const QString& file);
