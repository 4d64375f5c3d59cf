#include "pictures/ownpicture.h"

#include <QFileInfo>
#include <QUrl>

namespace ownpicture {

bool resourceSpelling(const QString& name)
{
    return name.startsWith(QLatin1Char(':'));
}

} // namespace ownpicture

bool OwnPicture::namesCompiledIn(const QString& name)
{
    // The toolkit keeps a scheme in lower case, whatever the name wrote.
    return ownpicture::resourceSpelling(name) || QUrl(name).scheme() == QLatin1String("qrc");
}

QString OwnPicture::resourcePath(const QString& name)
{
    QString path;
    if (ownpicture::resourceSpelling(name)) {
        path = name;
    } else {
        const QUrl address(name);
        // Only the plain form the program writes: a host, query or
        // fragment is read differently by the toolkit's parts.
        if (address.scheme() != QLatin1String("qrc") || !address.authority().isEmpty()
            || address.hasQuery() || address.hasFragment())
            return QString();
        path = QLatin1Char(':') + address.path();
    }
    // A name starting with ':' is looked up among the compiled-in
    // resources only.
    return QFileInfo(path).isFile() ? path : QString();
}

QImage OwnPicture::image(const QString& name)
{
    const QString compiledIn = resourcePath(name);
    return compiledIn.isEmpty() ? QImage() : QImage(compiledIn);
}
