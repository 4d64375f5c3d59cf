#pragma once
// Whether a sound file can be played by the program's sound output, which
// loads WAVE files with PCM samples only. The check matters beyond a lost
// sound: the toolkit's loader waits for more bytes when a file ends inside
// its header or sample data (any short text file does), and a sound still
// loading then blocks the program's exit for good. So a file is played (or
// stored as a sound) only when this check passes.

#include <QString>

// A regular file holding a complete RIFF (or big-endian RIFX) WAVE image: a
// PCM format chunk with 8, 16, 24 or 32 bits per sample, at least one
// channel and a sample rate, followed by a non-empty data chunk that lies
// inside the file.
bool isPlayableWaveFile(const QString& path);
