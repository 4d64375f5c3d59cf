#pragma once
// A rich-text document for HTML that nobody here wrote: a web page, a page
// of the results service, a file. The toolkit would otherwise load what
// the page names while it reads and lays it out: a style sheet (<link>,
// @import) or a picture (<img>) from a local path such as "/dev/zero", a
// named pipe or any readable file. Such a document loads nothing: style
// sheets stay missing and every picture is blank, so the page is read as
// its text and links.

#include <QTextDocument>

class ForeignHtmlDocument : public QTextDocument
{
public:
    explicit ForeignHtmlDocument(QObject* parent = nullptr);
    // The document with html read into it.
    explicit ForeignHtmlDocument(const QString& html, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
