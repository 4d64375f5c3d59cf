#pragma once
// A stored picture read from the file in parts, as the file holds it (the
// Base64 text of the packed picture, neither converted nor unpacked here):
// a window reads a little at each turn of its event loop, a work that shows
// progress between its parts, and nobody waits for megabytes at once.

#include "db/gemodb.h"

#include <QByteArray>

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

// What a reader has of one stored value: the text read so far, and the
// state of the file its parts were read in.
struct StoredPictureText
{
    QByteArray text;
    GemoDB::FileState readIn;
    void clear()
    {
        text.clear();
        readIn = GemoDB::FileState();
    }
};

// Up to maxBytes of the cell's value appended to read's text from where it
// ends. A value stored anew since the parts before (by the program or
// another one) is read again from its start: the text is always of one
// value.
LogoPart readStoredPicturePart(GemoDB* db, const StoredPictureCell& cell, int maxBytes, StoredPictureText& read);
