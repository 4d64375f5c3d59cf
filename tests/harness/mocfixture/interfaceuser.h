#pragma once
// A QObject that implements an interface of the toolkit: moc learns the
// interface's identifier from the toolkit's header, and fails without it.

#include <QAbstractTextDocumentLayout>
#include <QObject>

class InterfaceUser : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};
