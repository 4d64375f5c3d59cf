#pragma once
// The container of Excel 97-2003 files: a compound document (OLE2) with a
// single stream, laid out in 512-byte sectors.

#include <QByteArray>
#include <QString>

class CompoundFile
{
public:
    // The complete file holding one stream of that name.
    static QByteArray build(const QString& streamName, const QByteArray& stream);
};
