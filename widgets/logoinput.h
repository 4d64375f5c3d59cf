#pragma once
// The image field of the editors that keep a logo. It shows the logo in a
// small framed box (or "LOGO" with the required size) and takes a new one
// by drop, paste, a file dialog or a click on the box; it gives it away by
// copy or by dragging it out as PNG. Images larger than the logo size are
// scaled down before they are kept.

#include "pictures/picturereader.h"

#include <QByteArray>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>

class PictureLoader;
class QLabel;
class RecordPicture;
class QMimeData;

class LogoInput : public QWidget
{
    Q_OBJECT
public:
    LogoInput(QWidget* parent, const QSize& displaySize, bool withButtons);
    ~LogoInput() override;

    void setDisplaySize(const QSize& size);
    // The largest logo kept; (-1, -1) keeps any size.
    void setLogoSize(const QSize& size);
    void setLogo(const QPixmap& pixmap);
    // Image data of any format the toolkit reads; bad data gives no logo.
    // The logo is shown as it is read (the field does not wait for it) and
    // is not a change: logoChanged is not emitted for it.
    void setLogoData(const RecordPicture& data);
    // Whether a logo given by setLogoData, or a file picked in the dialog,
    // is still being read.
    bool readingLogo() const;
    // The logo in the given image format ("PNG" when none); empty without
    // logo.
    QByteArray logoData(const char* format = nullptr) const;

    const QPixmap& logo() const { return pixmap; }
    QLabel* imageBox() const { return label; }

signals:
    void logoChanged(QPixmap pixmap);

public slots:
    void removeLogo();
    void loadLogo();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void updateLabel();
    // Shows the logo, scaled down to the logo size.
    void showLogo(const QPixmap& logo);
    bool insideBox(const QPoint& pos) const;
    bool hasLogoSize() const;
    // The longest side of a kept logo (0: any), at which a new one is
    // decoded.
    int keptSide() const;
    bool setLogoFromFile(const QString& path);
    // Reads an image file that is small enough for a logo; otherwise false
    // with the German reason in problem.
    static bool readLogoFile(const QString& path, int keptSide, QPixmap* logo, QString* problem);
    // The logo of a file read (named name), or false with the reason.
    static bool acceptedLogo(const PictureReader::Picture& picture, const QString& name, QPixmap* logo,
                             QString* problem);
    // The file picked in the dialog, read.
    void pickedFileRead(const PictureReader::Picture& picture);

    QSize displaySize;
    QSize logoSize;
    QPixmap pixmap;
    QLabel* label = nullptr;
    // Reads the logo setLogoData gave, at the side kept then.
    PictureLoader* loader = nullptr;
    // Reads the file picked in the dialog.
    PictureLoader* fileLoader = nullptr;
    QString pickedFile;
    QPoint dragStart;
};
