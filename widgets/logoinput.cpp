#include "widgets/logoinput.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "pictures/pictureloader.h"
#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"
#include "db/userprompt.h"
#include "db/userdatafolder.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace logoinput {

bool isImageFormat(const QString& format)
{
    return format.contains(QLatin1String("image"), Qt::CaseInsensitive);
}

// The toolkit's name for a picture it holds as a picture, not as bytes.
const QString heldPictureFormat = QStringLiteral("application/x-qt-image");

// The local file a dragged text names, read as a (possibly sloppy) URL.
QString fileOfText(const QString& text)
{
    QString path = QUrl(text.trimmed(), QUrl::TolerantMode).toLocalFile();
    path.remove(QStringLiteral("\r\n"));
    return path.trimmed();
}

// The picture dropped or pasted: bytes another program offers are read
// through the one reader (the toolkit would decode them whatever they
// claim); only a picture without bytes, which this program put there
// itself, is taken as it is.
// keptSide: the longest side the field keeps (0: any), the side the
// picture is decoded at.
QImage offeredPicture(const QMimeData* data, int keptSide)
{
    if (!data)
        return QImage();
    bool bytesOffered = false;
    const QStringList formats = data->formats();
    for (const QString& format : formats) {
        if (!isImageFormat(format) || format == heldPictureFormat)
            continue;
        bytesOffered = true;
        const QImage picture = PictureReader::imageShown(data->data(format), "dropped logo", keptSide);
        if (!picture.isNull())
            return picture;
    }
    if (bytesOffered || !data->hasImage())
        return QImage();
    return qvariant_cast<QImage>(data->imageData());
}

} // namespace logoinput

LogoInput::LogoInput(QWidget* parent, const QSize& size, bool withButtons)
    : QWidget(parent)
    , displaySize(size)
    , logoSize(-1, -1)
    , fileLoader(new PictureLoader("logo file", 0, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    label = new QLabel;
    QPalette palette = label->palette();
    const QColor background(QStringLiteral("#FEFEFE"));
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Base})
        palette.setColor(role, background);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setFrameStyle(QFrame::Panel);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(tr("Bild per Drag&Drop oder über das Contextmenü einfügen"));
    layout->addWidget(label);
    setDisplaySize(size);

    if (withButtons) {
        layout->addStretch(10);
        auto* open = new QPushButton(gemoIcon(IconFolder), QString());
        open->setToolTip(tr("Öffnet Dialog zur Dateiauswahl"));
        connect(open, SIGNAL(clicked()), this, SLOT(loadLogo()));
        layout->addWidget(open);
        auto* remove = new QPushButton(gemoIcon(IconDelete), QString());
        remove->setToolTip(tr("Löscht as Logo"));
        connect(remove, SIGNAL(clicked()), this, SLOT(removeLogo()));
        layout->addWidget(remove);
    }
    setAcceptDrops(true);
}

LogoInput::~LogoInput() = default;

void LogoInput::setDisplaySize(const QSize& size)
{
    displaySize = size;
    label->setFixedSize(size);
    updateLabel();
}

void LogoInput::setLogoSize(const QSize& size)
{
    logoSize = size;
    updateLabel();
}

bool LogoInput::hasLogoSize() const
{
    return logoSize.width() >= 0 && logoSize.height() >= 0;
}

int LogoInput::keptSide() const
{
    return hasLogoSize() ? qMax(1, qMax(logoSize.width(), logoSize.height())) : 0;
}

void LogoInput::showLogo(const QPixmap& newLogo)
{
    pixmap = newLogo;
    if (hasLogoSize() && !pixmap.isNull()
        && (pixmap.width() > logoSize.width() || pixmap.height() > logoSize.height()))
        pixmap = pixmap.scaled(logoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    updateLabel();
}

void LogoInput::setLogo(const QPixmap& newLogo)
{
    // A logo of the user's replaces one still being read.
    delete loader;
    loader = nullptr;
    fileLoader->cancel();
    showLogo(newLogo);
    emit logoChanged(pixmap);
}

void LogoInput::setLogoData(const RecordPicture& data)
{
    fileLoader->cancel();
    delete loader;
    loader = new PictureLoader("logo", keptSide(), this);
    connect(loader, &PictureLoader::pictureRead, this,
            [this](int, const PictureReader::Picture& read) { showLogo(QPixmap::fromImage(read.image)); });
    showLogo(QPixmap());
    loader->load(0, data);
}

bool LogoInput::readingLogo() const
{
    return (loader && loader->pending() > 0) || fileLoader->pending() > 0;
}

QByteArray LogoInput::logoData(const char* format) const
{
    QByteArray bytes;
    if (pixmap.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, format ? format : "PNG");
    return bytes;
}

void LogoInput::removeLogo()
{
    setLogo(QPixmap());
}

void LogoInput::loadLogo()
{
    // Where the user's files are, not the program folder.
    const QString file = QFileDialog::getOpenFileName(this, tr("Open File"), userDataFolder(),
                                                      tr("Images (*.png *.xpm *.jpg *.gif)"));
    if (file.isEmpty())
        return;
    // Read and decoded off the window's thread: the field answers
    // meanwhile and shows the logo so far until the new one is read (a
    // later pick, or a logo given otherwise, replaces it).
    pickedFile = QFileInfo(file).fileName();
    delete fileLoader;
    fileLoader = new PictureLoader("logo file", keptSide(), this);
    connect(fileLoader, &PictureLoader::pictureRead, this,
            [this](int, const PictureReader::Picture& read) { pickedFileRead(read); });
    fileLoader->loadFile(0, file);
}

void LogoInput::pickedFileRead(const PictureReader::Picture& picture)
{
    QPixmap loaded;
    QString problem;
    if (!acceptedLogo(picture, pickedFile, &loaded, &problem)) {
        // The logo shown so far stays.
        UserPrompt::current()->inform(UserPrompt::Warning, window()->windowTitle(), problem);
        return;
    }
    setLogo(loaded);
}

bool LogoInput::readLogoFile(const QString& path, int keptSide, QPixmap* logo, QString* problem)
{
    // A logo is kept at a few hundred pixels; a file beyond the reader's
    // bounds is a mistake, and decoding it would take memory by the gigabyte.
    return acceptedLogo(PictureReader::readFile(path, "logo file", keptSide), QFileInfo(path).fileName(), logo,
                        problem);
}

bool LogoInput::acceptedLogo(const PictureReader::Picture& picture, const QString& name, QPixmap* logo,
                             QString* problem)
{
    if (picture.outcome == PictureReader::Outcome::TooLarge) {
        *problem = tr("Das Bild '%1' ist zu groß für ein Logo (höchstens 10000 Pixel je Seite, "
                      "40 Megapixel und 32 MB).\nDas Logo bleibt unverändert.")
                       .arg(name);
        return false;
    }
    const QImage& image = picture.image;
    if (image.isNull()) {
        *problem = tr("Die Datei '%1' ist kein lesbares Bild.\nDas Logo bleibt unverändert.")
                       .arg(name);
        return false;
    }
    *logo = QPixmap::fromImage(image);
    return true;
}

void LogoInput::updateLabel()
{
    if (pixmap.isNull()) {
        label->setPixmap(QPixmap());
        QString text = QStringLiteral("LOGO");
        if (hasLogoSize())
            text += QString::asprintf("\n%dx%d", logoSize.width(), logoSize.height());
        label->setText(text);
        return;
    }
    label->setText(QString());
    label->setPixmap(pixmap.scaled(displaySize, Qt::KeepAspectRatio, Qt::FastTransformation));
}

bool LogoInput::insideBox(const QPoint& pos) const
{
    return label->geometry().contains(pos);
}

bool LogoInput::setLogoFromFile(const QString& path)
{
    QPixmap loaded;
    QString problem;
    if (path.isEmpty() || !readLogoFile(path, keptSide(), &loaded, &problem))
        return false;
    setLogo(loaded);
    return true;
}

void LogoInput::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && insideBox(e->pos())) {
        dragStart = e->pos();
        e->accept();
        return;
    }
    dragStart = QPoint();
    QWidget::mousePressEvent(e);
}

void LogoInput::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && !dragStart.isNull()
        && (e->pos() - dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), logoData("PNG"));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        dragStart = QPoint();
        drag->exec(Qt::MoveAction);
        e->accept();
        return;
    }
    QWidget::mouseMoveEvent(e);
}

void LogoInput::mouseReleaseEvent(QMouseEvent* e)
{
    // A press on the box that did not become a drag is a click.
    if (!dragStart.isNull()) {
        dragStart = QPoint();
        loadLogo();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void LogoInput::contextMenuEvent(QContextMenuEvent* e)
{
    if (!insideBox(e->pos())) {
        e->ignore();
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* clip = clipboard->mimeData();

    QMenu menu(this);
    QAction* copy = menu.addAction(gemoIcon(IconCopy), GemoBaseText::text(GemoBaseText::Copy));
    copy->setEnabled(!pixmap.isNull());
    QAction* paste = menu.addAction(gemoIcon(IconPaste), GemoBaseText::text(GemoBaseText::Paste));
    paste->setEnabled(clip && clip->hasImage());
    QAction* remove = nullptr;
    if (!pixmap.isNull())
        remove = menu.addAction(gemoIcon(IconDelete), GemoBaseText::text(GemoBaseText::Delete));

    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    if (chosen == copy)
        clipboard->setPixmap(pixmap);
    else if (chosen == paste) {
        // A picture refused by the reader leaves the logo as it is.
        const QImage pasted = logoinput::offeredPicture(clipboard->mimeData(), keptSide());
        if (!pasted.isNull())
            setLogo(QPixmap::fromImage(pasted));
    } else if (chosen == remove)
        removeLogo();
}

void LogoInput::dragEnterEvent(QDragEnterEvent* e)
{
    const QMimeData* data = e->mimeData();
    bool usable = data->hasImage();
    if (!usable && data->hasUrls() && !data->urls().isEmpty())
        usable = QFileInfo(data->urls().first().toLocalFile().trimmed()).isFile();
    if (!usable && data->hasText())
        usable = QFileInfo(logoinput::fileOfText(data->text())).isFile();
    if (!usable) {
        const QStringList formats = data->formats();
        for (const QString& format : formats)
            usable = usable || logoinput::isImageFormat(format);
    }
    if (usable)
        e->acceptProposedAction();
    else
        e->ignore();
}

void LogoInput::dragMoveEvent(QDragMoveEvent* e)
{
    if (insideBox(e->pos()))
        e->accept();
    else
        e->ignore();
}

void LogoInput::dropEvent(QDropEvent* e)
{
    const QMimeData* data = e->mimeData();
    if (data->hasImage()) {
        const QImage image = logoinput::offeredPicture(data, keptSide());
        qDebug() << "image rect:" << image.rect();
        const QPixmap dropped = QPixmap::fromImage(image);
        if (!dropped.isNull()) {
            setLogo(dropped);
            e->acceptProposedAction();
            return;
        }
    }
    if (data->hasUrls() && !data->urls().isEmpty()) {
        const QString path = data->urls().first().toLocalFile().trimmed();
        if (!path.isEmpty() && setLogoFromFile(QFileInfo(path).absoluteFilePath())) {
            e->acceptProposedAction();
            return;
        }
    }
    if (data->hasText()) {
        const QString path = logoinput::fileOfText(data->text());
        if (!path.isEmpty() && setLogoFromFile(QFileInfo(path).absoluteFilePath())) {
            e->acceptProposedAction();
            return;
        }
    }
    // Raw image bytes under some image format; a format that does not load
    // leaves the current logo alone.
    const QStringList formats = data->formats();
    for (const QString& format : formats) {
        if (!logoinput::isImageFormat(format) || format == logoinput::heldPictureFormat)
            continue;
        const QImage loaded = PictureReader::imageShown(data->data(format), "dropped logo", keptSide());
        if (!loaded.isNull()) {
            setLogo(QPixmap::fromImage(loaded));
            e->acceptProposedAction();
            return;
        }
    }
    e->ignore();
}
