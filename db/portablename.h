#pragma once
// One name inside a portable text, the form in which exchange files name
// persons, teams, clubs and venues: "last, first|club", a team's name and
// players joined by "|", substitutions joined by "~". A name that holds
// one of these separators would split wrongly on reading; it is written as
// an encoded word instead (RFC 2047: "=?UTF-8?B?", its UTF-8 bytes in
// Base64, "?="), which holds none of them. Every other name is written as
// it stands, so files of ordinary names read as before, also by earlier
// versions.

#include <QString>

class PortableName
{
public:
    // The name as it is written into a portable text.
    static QString written(const QString& name);
    // The name that a part of a portable text stands for: an encoded word
    // decoded, any other text as it stands.
    static QString read(const QString& part);
};
