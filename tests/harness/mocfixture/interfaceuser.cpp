/*
 * Gives the interface fixed answers: every object sizes one by one and draws nothing.
 */
#include "interfaceuser.h"

QSizeF InterfaceUser::intrinsicSize(QTextDocument*, int, const QTextFormat&)
{
    return QSizeF(1, 1);
}

void InterfaceUser::drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) {}
