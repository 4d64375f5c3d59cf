#pragma once
// Whether a sound file can be played by the program's sound output, which
// loads WAVE files with PCM samples only. The check matters beyond a lost
// sound: the toolkit's loader waits for more bytes when a file ends inside
// its header or sample data (any short text file does), and a sound still
// loading then blocks the program's exit for good. So a file is played (or
// stored as a sound) only when this check passes.

#include <QString>

// A regular file that the toolkit's WAVE loader reads to the end of its
// samples, walked the way that loader walks it: a RIFF (or big-endian RIFX)
// WAVE header; the first "fmt " chunk, found by passing over the chunks
// before it by their stated size alone (the loader ignores the pad byte
// after a chunk of odd size, and never finishes passing over a chunk of
// more than 16 KB); its format tag 1 or 0 (both taken as PCM); then the
// first "data" chunk after the format chunk's stated size, the same way,
// holding at least one sample byte and lying inside the file. Of what the
// loader reads, only what the output can sound passes: 8, 16, 24 or 32 bits
// per sample, at least one channel and a sample rate.
bool isPlayableWaveFile(const QString& path);
