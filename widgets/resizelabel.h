#pragma once
// A label that fills a share of its parent: a text is shown in the largest
// font size that fits the share, an image is scaled into it. The score
// boards are built from such labels so that they look alike on any screen
// and with any font.

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QSizeF>
#include <QString>

class PictureLoader;

class ResizeLabel : public QLabel
{
    Q_OBJECT
public:
    ResizeLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    explicit ResizeLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ResizeLabel() override;

    // Share of the parent in percent; a negative value makes the label a
    // plain label again.
    void setRelativeSize(const QSize& percent);
    void setWordWrap(bool on);

    QSize sizeHint() const override;

    int widthPercentage() const { return widthPercent; }
    int heightPercentage() const { return heightPercent; }
    const QImage& shownImage() const { return fittedImage; }
    // How many font-size searches and image scalings ran: a refit whose
    // input (text, font, wrapping, box; image, box, frame) did not change
    // runs none.
    int textFittings() const { return textFitCount; }
    int imageFittings() const { return imageFitCount; }

public slots:
    virtual void setText(const QString& text);
    virtual void setPixmap(const QPixmap& pixmap);
    virtual void setImage(const QImage& image);
    // The picture of a file, shown as it is read (the label does not wait
    // for it).
    virtual void setImage(const QString& fileName);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void init();
    void refit();
    void fitImage();
    void fitText();

    // Reads the file setImage named; an image set meanwhile replaces it.
    PictureLoader* fileLoader = nullptr;
    int widthPercent = -1;
    int heightPercent = -1;
    QImage image;
    QImage fittedImage;

    // What the last fitting started from and chose. A board moves and
    // resizes its labels many times per goal; only a changed input is
    // laid out again.
    struct TextFit {
        bool valid = false;
        QString text;
        QFont font;
        bool wrap = false;
        QSizeF target;
    };
    struct ImageFit {
        bool valid = false;
        qint64 key = 0;
        QSize box;
        int frameStyle = 0;
    };
    TextFit lastTextFit;
    ImageFit lastImageFit;
    int textFitCount = 0;
    int imageFitCount = 0;
};
