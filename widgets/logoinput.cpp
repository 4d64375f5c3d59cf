#include "widgets/logoinput.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/retexter.h"
#include "pictures/picturedecoder.h"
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

// The path a drop or paste names, where it is a regular file (a quick
// look, nothing read); else empty.
QString regularFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return info.isFile() ? info.absoluteFilePath() : QString();
}

} // namespace logoinput

LogoInput::LogoInput(QWidget* parent, const QSize& size, bool withButtons)
    : QWidget(parent)
    , displaySize(size)
    , logoSize(-1, -1)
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
    Retexter::add(label, [this] {
        label->setToolTip(tr("Bild per Drag&Drop oder über das Contextmenü einfügen"));
    });
    layout->addWidget(label);
    setDisplaySize(size);

    if (withButtons) {
        layout->addStretch(10);
        auto* open = new QPushButton(gemoIcon(IconFolder), QString());
        Retexter::add(open, [open] { open->setToolTip(tr("Öffnet Dialog zur Dateiauswahl")); });
        connect(open, SIGNAL(clicked()), this, SLOT(loadLogo()));
        layout->addWidget(open);
        auto* remove = new QPushButton(gemoIcon(IconDelete), QString());
        Retexter::add(remove, [remove] { remove->setToolTip(tr("Löscht as Logo")); });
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
    if (offerLoader)
        offerLoader->cancel();
    showLogo(newLogo);
    emit logoChanged(pixmap);
}

void LogoInput::setLogoData(const RecordPicture& data)
{
    if (offerLoader)
        offerLoader->cancel();
    delete loader;
    loader = new PictureLoader("logo", keptSide(), this);
    connect(loader, &PictureLoader::pictureRead, this,
            [this](int, const PictureReader::Picture& read) { showLogo(QPixmap::fromImage(read.image)); });
    showLogo(QPixmap());
    loader->load(0, data);
}

bool LogoInput::readingLogo() const
{
    return (loader && loader->pending() > 0) || (offerLoader && offerLoader->pending() > 0);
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
    readOffers({{QByteArray(), file}});
}

void LogoInput::readOffers(const QVector<Offer>& given)
{
    // Read and decoded off the window's thread: the field answers
    // meanwhile and shows the logo so far until the new one is read. The
    // loader of earlier offers goes with what it still had to hand back
    // (deleted later: this may run inside its own handler, where a box
    // about its last offer was open).
    if (offerLoader) {
        offerLoader->cancel();
        offerLoader->deleteLater();
    }
    offers = given;
    offerProblem.clear();
    offerProblemProgram.clear();
    offerLoader = new PictureLoader("logo file", keptSide(), this);
    connect(offerLoader, &PictureLoader::pictureRead, this, &LogoInput::offerRead);
    if (offers.isEmpty())
        return;
    const Offer& first = offers.first();
    if (first.file.isEmpty())
        offerLoader->load(0, RecordPicture(first.bytes));
    else
        offerLoader->loadFile(0, first.file, PictureReader::MissingProgram::ToldByCaller);
}

void LogoInput::offerRead(int index, const PictureReader::Picture& picture)
{
    if (index < 0 || index >= offers.size())
        return;
    const Offer offer = offers.at(index);
    QPixmap loaded;
    QString problem;
    const QString name = offer.file.isEmpty() ? QString() : QFileInfo(offer.file).fileName();
    if (acceptedLogo(picture, name, &loaded, &problem)) {
        setLogo(loaded);
        return;
    }
    // Bytes offered under a format they are not are left quietly, as the
    // toolkit does, but not bytes the machine was too busy to read (their
    // missing decoding program the decoder tells itself); a file refused is
    // told once nothing else is taken.
    if (offer.file.isEmpty() && offerProblem.isEmpty()
        && picture.outcome == PictureReader::Outcome::NotReadThisTime) {
        offerProblem = tr("Das eingefügte Bild konnte diesmal nicht gelesen werden, der Rechner ist ausgelastet. "
                          "Bitte später noch einmal versuchen.\nDas Logo bleibt unverändert.");
    }
    if (!offer.file.isEmpty() && offerProblem.isEmpty()) {
        offerProblem = problem;
        if (picture.outcome == PictureReader::Outcome::NoDecodingProgram)
            offerProblemProgram = picture.decodingProgram;
    }
    const int next = index + 1;
    if (next < offers.size()) {
        if (offers.at(next).file.isEmpty())
            offerLoader->load(next, RecordPicture(offers.at(next).bytes));
        else
            offerLoader->loadFile(next, offers.at(next).file, PictureReader::MissingProgram::ToldByCaller);
        return;
    }
    // The logo shown so far stays. A refusal that names the missing
    // decoding program is the one box about it (the decoder left it to
    // this field, which tells it only here, where no offer was taken).
    if (offerProblem.isEmpty())
        return;
    if (!offerProblemProgram.isEmpty())
        PictureDecoder::instance().noProgramTold(offerProblemProgram);
    UserPrompt::current()->inform(UserPrompt::Warning, window()->windowTitle(), offerProblem);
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
    // Not the file's fault: the program that reads such pictures is
    // missing (or kept its rights).
    if (picture.outcome == PictureReader::Outcome::NoDecodingProgram) {
        *problem = tr("Die Datei '%1' kann nicht gelesen werden: Das Programm „%2“, das solche Bilder liest, fehlt "
                      "neben Tesk oder lässt sich nicht starten.\nDas Logo bleibt unverändert.")
                       .arg(name, QString::fromLatin1(picture.decodingProgram));
        return false;
    }
    // Nor when the machine was too busy to read it in its time.
    if (picture.outcome == PictureReader::Outcome::NotReadThisTime) {
        *problem = tr("Die Datei '%1' konnte diesmal nicht gelesen werden, der Rechner ist ausgelastet. Bitte später "
                      "noch einmal versuchen.\nDas Logo bleibt unverändert.")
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

QVector<LogoInput::Offer> LogoInput::offersOf(const QMimeData* data, QImage* held)
{
    QVector<Offer> offered;
    if (!data)
        return offered;
    // Bytes another program offers are read through the one reader (the
    // toolkit would decode them whatever they claim); only a picture
    // without bytes, which this program put there itself, is taken as it is.
    QVector<Offer> bytes;
    const QStringList formats = data->formats();
    for (const QString& format : formats) {
        if (logoinput::isImageFormat(format) && format != logoinput::heldPictureFormat)
            bytes.append({data->data(format), QString()});
    }
    if (data->hasImage()) {
        if (bytes.isEmpty())
            *held = qvariant_cast<QImage>(data->imageData());
        offered += bytes;
    }
    QStringList files;
    if (data->hasUrls() && !data->urls().isEmpty())
        files << logoinput::regularFile(data->urls().first().toLocalFile().trimmed());
    if (data->hasText())
        files << logoinput::regularFile(logoinput::fileOfText(data->text()));
    for (const QString& file : qAsConst(files)) {
        if (!file.isEmpty())
            offered.append({QByteArray(), file});
    }
    if (!data->hasImage())
        offered += bytes;
    return offered;
}

bool LogoInput::takeOffered(const QMimeData* data)
{
    QImage held;
    const QVector<Offer> offered = offersOf(data, &held);
    if (!held.isNull()) {
        setLogo(QPixmap::fromImage(held));
        return true;
    }
    if (offered.isEmpty())
        return false;
    readOffers(offered);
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
        // Read as a drop is; a picture refused by the reader leaves the
        // logo as it is.
        takeOffered(clipboard->mimeData());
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
    // Taken or not at once; the picture comes as it is read.
    if (takeOffered(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}
