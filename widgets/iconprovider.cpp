/*
 * Supplies the file chooser's icons: a directory or file gets one of the program's own pictures
 * where a rule below matches, and the toolkit's default icon otherwise. Directories are matched by
 * their path against DateiDialog::defaultFolder and the download location. Other files are matched
 * by the number registrationFileType returns. Two kinds of file get pictures that the local
 * helpers paint on each call instead of taking them from gemoIcon.
 */
#include "widgets/iconprovider.h"

#include "address/registrationfiletypes.h"
#include "widgets/dateidialog.h"
#include "widgets/gemoicon.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace {

// A database file: a small cylinder.
QIcon databasePicture()
{
    // Painted on each call onto a transparent 32x32 canvas, so only the drawn shapes show in the
    // icon.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 60, 120), 1.5));
    painter.setBrush(QColor(90, 140, 210));
    painter.drawRect(QRectF(5, 7, 22, 18));
    painter.drawEllipse(QRectF(5, 20, 22, 8));
    painter.setPen(Qt::NoPen);
    // This pen-less fill covers the part of the bottom ellipse that lies inside the body, so only
    // its lower curve shows as the base. The 0.8 inset keeps the outline of the body's sides.
    painter.drawRect(QRectF(5.8, 8, 20.4, 17));
    painter.setPen(QPen(QColor(30, 60, 120), 1.5));
    painter.setBrush(QColor(170, 200, 240));
    // The lid is drawn last so that it lies over the top edge of the body.
    painter.drawEllipse(QRectF(5, 3, 22, 8));
    return QIcon(picture);
}

// A list of the HKG: a sheet with its name.
QIcon hkgPicture()
{
    QPixmap picture(56, 70);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(3, 3, 50, 64));
    painter.setPen(QColor(0, 110, 40));
    // Draws five ruled lines, at y = 36, 42, 48, 54 and 60, below the title.
    for (int y = 36; y < 62; y += 6)
        painter.drawLine(9, y, 47, y);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(170, 0, 0));
    painter.drawText(QRect(3, 8, 50, 22), Qt::AlignCenter, QStringLiteral("HKG"));
    return QIcon(picture);
}

} // namespace

QIcon IconProvider::icon(IconType type) const
{
    return QFileIconProvider::icon(type);
}

QIcon IconProvider::icon(const QFileInfo& info) const
{
    if (info.isDir()) {
        // The root is checked first and gets the computer icon before any path comparison.
        if (info.isRoot())
            return QFileIconProvider::icon(QFileIconProvider::Computer);
        QString path = info.absoluteFilePath();
        // A slash is added before comparing, e.g. "/home/u/Data" becomes "/home/u/Data/". The
        // match then needs defaultFolder to end with a slash too, and case is ignored.
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        if (path.compare(DateiDialog::defaultFolder(), Qt::CaseInsensitive) == 0)
            return gemoIcon(23);
        // This check compares without the added slash and is case-sensitive, unlike the check
        // above.
        if (info.absoluteFilePath()
            == QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
            return gemoIcon(54);
        return QFileIconProvider::icon(info);
    }
    switch (registrationFileType(info)) {
    case 1: return gemoIcon(69);
    case 2:
    case 11: return gemoIcon(47);
    case 3:
    case 4:
    case 5: return gemoIcon(90);
    case 7: return gemoIcon(51);
    case 8: return gemoIcon(87);
    case 10: return databasePicture();
    case 12: return hkgPicture();
    case 13: return gemoIcon(88);
    case 14:
    case 15: return gemoIcon(91);
    // Numbers not listed, such as 6 and 9, fall back to the toolkit's icon for the file.
    default: return QFileIconProvider::icon(info);
    }
}
