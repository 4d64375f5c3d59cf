#pragma once
// The program's own pictures: those compiled into it, named ":/path" or
// "qrc:/path" (the scheme in any case). The resource system answers such a
// name from the program itself and never reaches the disk, so the
// program's pictures are shown without the reader. A compiled-in name that
// does not exist is no own picture: the toolkit then reads "qrc:/path" as
// a path below the working folder, where a named pipe or any file may
// stand under that name. Labels and documents judge pictures by this one
// rule.

#include <QImage>
#include <QString>

class OwnPicture
{
public:
    // Whether name is written as a compiled-in picture, existing or not.
    static bool namesCompiledIn(const QString& name);
    // The compiled-in resource (":/path") that name stands for when it
    // exists, else empty.
    static QString resourcePath(const QString& name);
    static bool isOwn(const QString& name) { return !resourcePath(name).isEmpty(); }
    // The compiled-in picture name stands for, or a null one.
    static QImage image(const QString& name);
};
