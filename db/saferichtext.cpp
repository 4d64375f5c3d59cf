#include "db/saferichtext.h"

#include "db/foreignhtmldocument.h"

#include <QAbstractTextDocumentLayout>
#include <QUrl>
#include <QVariant>

namespace saferichtext {

// The program's own pictures: compiled in (the toolkit names them either
// way) or carried inline in the text as a data address (logos, icons of
// ranking and match tables), which the toolkit decodes without any file.
bool ownPicture(const QUrl& name)
{
    return name.scheme() == QLatin1String("qrc") || name.scheme() == QLatin1String("data")
        || (name.scheme().isEmpty() && name.path().startsWith(QLatin1String(":/")));
}

// Reads the markup as a label would and notes every resource it asks for
// without loading any: style sheets while reading, backgrounds and pictures
// while reading and laying out.
class ProbeDocument : public ForeignHtmlDocument
{
public:
    explicit ProbeDocument(const QString& text)
    {
        setHtml(text);
        documentLayout()->documentSize();
    }
    bool foreignAsked() const { return m_foreignAsked; }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (!ownPicture(name))
            m_foreignAsked = true;
        return ForeignHtmlDocument::loadResource(type, name);
    }

private:
    bool m_foreignAsked = false;
};

bool shownAsRichText(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::PlainText)
        return false;
    // Without a tag there is no attribute or style that could name a file.
    if (!text.contains(QLatin1Char('<')))
        return false;
    return format != Qt::AutoText || Qt::mightBeRichText(text);
}

} // namespace saferichtext

bool SafeRichText::loadsForeignResource(const QString& text, Qt::TextFormat format)
{
    if (!saferichtext::shownAsRichText(text, format))
        return false;
    return saferichtext::ProbeDocument(text).foreignAsked();
}

QString SafeRichText::forDisplay(const QString& text, Qt::TextFormat format)
{
    if (!saferichtext::shownAsRichText(text, format))
        return text;
    const saferichtext::ProbeDocument probe(text);
    if (!probe.foreignAsked())
        return text;
    QString words = probe.toPlainText();
    words.remove(QChar::ObjectReplacementCharacter);
    return Qt::convertFromPlainText(words.trimmed(), Qt::WhiteSpaceNormal);
}
