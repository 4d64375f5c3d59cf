#pragma once
// A stored picture read from the file in parts, as the file holds it (the
// Base64 text of the packed picture, neither converted nor unpacked here):
// a window reads a little at each turn of its event loop, a work that shows
// progress between its parts, and nobody waits for megabytes at once.

#include <QByteArray>

class GemoDB;

// Where a picture is stored: one of the program's own tables and picture
// columns, and the row's id. what names the picture in the log lines.
struct StoredPictureCell
{
    QByteArray table;
    QByteArray column;
    int id = 0;
    const char* what = "picture";
};

// More while more follows, Whole once text holds it all; None for no row or
// no picture; TooLong (logged, nothing read) for a value longer than a
// picture may have; Failed when the file cannot be read.
enum class LogoPart { More, Whole, None, TooLong, Failed };

// Up to maxBytes of the cell's value appended to text from where it ends.
// A value stored anew meanwhile, shorter than what was read, is read from
// its start.
LogoPart readStoredPicturePart(GemoDB* db, const StoredPictureCell& cell, int maxBytes, QByteArray& text);
