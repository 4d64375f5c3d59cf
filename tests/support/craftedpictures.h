#pragma once
// Pictures whose stated size is small or legal but whose decoding costs
// seconds and gigabytes: the work lies in what follows the header (text
// chunks, an embedded picture, a frame beyond the screen, repeated scans)
// or in the size itself, within every bound. Each is written byte by byte
// (no encoder of the toolkit makes such files), a few kilobytes to a few
// megabytes, and made once per process.

#include <QByteArray>
#include <QSize>

namespace craftedpictures {

// A 1 x 1 PNG followed by chunks compressed text chunks (zTXt) of
// textBytesEach bytes of text each.
QByteArray pngWithTextChunks(int chunks, int textBytesEach);

// An icon file with one entry: its directory states directorySize, its data
// is a black PNG of pngSize.
QByteArray icoWithPng(QSize directorySize, QSize pngSize);

// A GIF whose logical screen is screen and whose one frame states frame,
// with up to about a megabyte of codes that expand to as many pixels as
// the frame holds, every pixel of gifColour (a frame within its screen is
// an ordinary picture of that colour).
QByteArray gifFrameBeyondScreen(QSize screen, QSize frame);
constexpr unsigned gifColour = 0xffc02828u;

// A grey progressive JPEG of size: one DC scan and scans - 1 scans of the
// AC coefficients that repeat the first (all end-of-band runs).
QByteArray progressiveJpegWithScans(QSize size, int scans);

// A valid 24-bit BMP stored top-down (negative height), filled with
// bmpTopDownColour.
QByteArray bmpTopDown(QSize size);
constexpr unsigned bmpTopDownColour = 0xffc02828u;

// A complete baseline colour JPEG (YCbCr 4:2:0) of size, every block grey.
QByteArray legalJpeg(QSize size);

// A complete black RGB PNG of size.
QByteArray legalPng(QSize size);

} // namespace craftedpictures
