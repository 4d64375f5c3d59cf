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
#include <QVector>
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
    // dropped or pasted, is still being read.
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
    // A picture offered for the logo: bytes another program offers, or a
    // regular file (by its path).
    struct Offer
    {
        QByteArray bytes;
        QString file;
    };
    // Takes what a drop or the clipboard offers: a picture this program
    // put there itself at once, else the offers read one after another
    // (see readOffers). False when nothing usable is offered; known at
    // once, nothing is decoded for it.
    bool takeOffered(const QMimeData* data);
    // What data offers, in the order it is tried: the bytes under image
    // formats (first where the data also holds a picture), a regular file a
    // link or a text names; held gets the picture without bytes this
    // program put there itself, where no bytes are offered.
    static QVector<Offer> offersOf(const QMimeData* data, QImage* held);
    // Reads the offers off the window's thread, in order, until one is a
    // picture, which becomes the logo; the logo so far stays meanwhile, and
    // a later pick, drop or paste replaces these offers.
    void readOffers(const QVector<Offer>& offers);
    // An offer read.
    void offerRead(int index, const PictureReader::Picture& picture);
    // The logo of a file read (named name), or false with the reason.
    static bool acceptedLogo(const PictureReader::Picture& picture, const QString& name, QPixmap* logo,
                             QString* problem);

    QSize displaySize;
    QSize logoSize;
    QPixmap pixmap;
    QLabel* label = nullptr;
    // Reads the logo setLogoData gave, at the side kept then.
    PictureLoader* loader = nullptr;
    // Reads the offers of the latest pick, drop or paste.
    PictureLoader* offerLoader = nullptr;
    QVector<Offer> offers;
    // The reason an offered file was refused, told when no offer is taken,
    // and the missing decoding program it names (empty when none).
    QString offerProblem;
    QByteArray offerProblemProgram;
    QPoint dragStart;
};
