#include "documents/picturedocument.h"

#include "pictures/encodedpicture.h"
#include "pictures/ownpicture.h"
#include "pictures/pictureloader.h"
#include "pictures/picturereader.h"
#include "db/userprompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QUrl>
#include <QVector>

#include <memory>

namespace picturedocument {

// Without a picture the toolkit's picture handler loads the named path
// itself; a blank picture leaves it nothing to load.
QImage blankPicture()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

// A picture as a resource of a document. The toolkit paints a resource
// as a pixmap: one kept as a picture would be converted anew each time it
// is painted, and a PDF would embed it again on every page. Pixmaps belong
// to the thread of the application's windows; elsewhere the picture stays
// one.
QVariant resourceOf(const QImage& image)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (qobject_cast<const QGuiApplication*>(application)
        && QThread::currentThread() == application->thread())
        return QVariant(QPixmap::fromImage(image));
    return QVariant(image);
}

// The name of a picture as its markup wrote it (":/path" is no address).
QString nameOf(const QUrl& name)
{
    return name.isValid() ? name.toString() : name.path();
}

// The names of the files settle gave a document as its resources.
const char* const settledFiles = "tesk_settledPictureFiles";

QImage imageOf(const QVariant& resource)
{
    switch (resource.userType()) {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return PictureReader::imageShown(resource.toByteArray(), "document picture", PictureReader::pageSide);
    default:
        return QImage();
    }
}

} // namespace picturedocument

PictureDocument::PictureDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QString PictureDocument::localFile(const QString& name)
{
    if (name.startsWith(QLatin1Char(':')))
        return QString();
    const QUrl address(name);
    if (address.isLocalFile())
        return address.toLocalFile();
    return address.scheme().size() <= 1 ? name : QString();
}

QImage PictureDocument::picture(const QTextDocument& document, const QString& name)
{
    if (name.isEmpty())
        return QImage();
    if (EncodedPicture::isDataAddress(name))
        return EncodedPicture::fromDataAddress(name, "document picture", PictureReader::pageSide).image;
    // A compiled-in name that does not exist names nothing: the toolkit
    // would look for it below the working folder.
    if (OwnPicture::namesCompiledIn(name))
        return OwnPicture::image(name);
    // Whatever the file is (a named pipe too), only the reader reads it.
    const QString path = localFile(name);
    // A document holds the files settle read (one of this kind reads each
    // other once, through the reader).
    if (!path.isEmpty()
        && (dynamic_cast<const PictureDocument*>(&document)
            || document.property(picturedocument::settledFiles).toStringList().contains(name))) {
        const QImage held = picturedocument::imageOf(document.resource(QTextDocument::ImageResource, QUrl(name)));
        // The blank stand-in of a file without a picture is none.
        return held.size() == QSize(1, 1) && qAlpha(held.pixel(0, 0)) == 0 ? QImage() : held;
    }
    if (!path.isEmpty() && QFileInfo::exists(path))
        return PictureReader::imageFile(path, "document picture", PictureReader::pageSide);
    // Given to the document under this name.
    return picturedocument::imageOf(document.resource(QTextDocument::ImageResource, QUrl(name)));
}

bool PictureDocument::settle(QTextDocument* document)
{
    if (!document)
        return true;
    // Each name is judged once; a logo may stand in every row.
    QHash<QString, bool> shown;
    QVector<QPair<int, int>> fragments;
    QStringList fragmentNames;
    QStringList names;
    QVector<PictureLoader::Source> pictures;
    // The local files named, read with the rest instead of one by one as
    // the document is laid out.
    QStringList files;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            if (!EncodedPicture::isDataAddress(name)) {
                // Only a file that is there: a name without one may stand
                // for a picture the program gave the document.
                const QString file = OwnPicture::namesCompiledIn(name) ? QString() : localFile(name);
                if (!file.isEmpty() && !files.contains(name) && QFileInfo::exists(file)) {
                    files << name;
                    pictures.append({RecordPicture(), file});
                }
                continue;
            }
            fragments.append({ fragment.position(), fragment.length() });
            fragmentNames << name;
            if (shown.contains(name))
                continue;
            QByteArray bytes;
            shown.insert(name, EncodedPicture::dataAddressBytes(name, "document picture", bytes));
            if (shown.value(name)) {
                names << name;
                pictures.append({RecordPicture(bytes), QString()});
            }
        }
    }
    // The pictures read together, away from this thread: a document of many
    // pictures shows its progress and can be stopped.
    std::unique_ptr<UserPrompt::Progress> progress;
    const auto waiting = [&progress](int done, int total) {
        if (!progress)
            progress = UserPrompt::current()->beginProgress(
                QCoreApplication::translate("PictureDocument", "Dokument erstellen"),
                QCoreApplication::translate("PictureDocument", "Die Bilder des Dokuments werden gelesen."));
        return progress->step(done, total);
    };
    QVector<PictureReader::Picture> read;
    if (!PictureLoader::readAll(pictures, "document picture", PictureReader::pageSide, read, waiting)) {
        qDebug("document stopped by the user while its pictures were read");
        return false;
    }
    // Each picture under its name, in the order they were named: a file
    // without a picture is blank, as loadResource leaves it; an inline
    // picture refused is taken out below.
    static const QImage blank = picturedocument::blankPicture();
    int nextName = 0;
    int nextFile = 0;
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage& image = read.at(i).image;
        if (!pictures.at(i).file.isEmpty()) {
            document->addResource(QTextDocument::ImageResource, QUrl(files.at(nextFile++)),
                                  picturedocument::resourceOf(image.isNull() ? blank : image));
            continue;
        }
        const QString& name = names.at(nextName++);
        if (!image.isNull())
            document->addResource(QTextDocument::ImageResource, QUrl(name), picturedocument::resourceOf(image));
        else
            shown.insert(name, false);
    }
    if (!files.isEmpty())
        document->setProperty(picturedocument::settledFiles,
                              document->property(picturedocument::settledFiles).toStringList() + files);
    QVector<QPair<int, int>> refused;
    for (int i = 0; i < fragments.size(); ++i)
        if (!shown.value(fragmentNames.at(i)))
            refused.append(fragments.at(i));
    if (refused.isEmpty())
        return true;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (int i = refused.size() - 1; i >= 0; --i) {
        cursor.setPosition(refused.at(i).first);
        cursor.setPosition(refused.at(i).first + refused.at(i).second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    return true;
}

QVariant PictureDocument::loadResource(int type, const QUrl& name)
{
    if (type != ImageResource)
        return QTextDocument::loadResource(type, name);
    QImage image;
    // Only what is compiled in; a missing one is blank, so the toolkit
    // never looks for it below the working folder.
    if (OwnPicture::namesCompiledIn(picturedocument::nameOf(name)))
        image = OwnPicture::image(picturedocument::nameOf(name));
    else if (name.scheme() == QLatin1String("data"))
        image = EncodedPicture::fromDataAddress(name, "document picture", PictureReader::pageSide).image;
    else if (const QString file = localFile(picturedocument::nameOf(name)); !file.isEmpty())
        image = PictureReader::imageFile(file, "document picture", PictureReader::pageSide);
    static const QImage blank = picturedocument::blankPicture();
    const QVariant result = picturedocument::resourceOf(image.isNull() ? blank : image);
    addResource(type, name, result);
    return result;
}
