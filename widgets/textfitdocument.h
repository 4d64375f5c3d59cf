#pragma once
// The copy of a text document a font-size search measures. The toolkit lays
// a document out anew for every page size and font it is given, even an
// unchanged one, and a ranking of many teams costs several milliseconds per
// layout; this copy lays out only when a size is asked for and only when
// font or page size changed since its last layout.

#include <QFont>
#include <QSizeF>

#include <memory>

class QObject;
class QTextDocument;

class TextFitDocument
{
public:
    // A copy of source, a child of owner (which answers its resource
    // requests, as for the source); nothing is laid out yet.
    TextFitDocument(const QTextDocument& source, QObject* owner);
    ~TextFitDocument();
    TextFitDocument(const TextFitDocument&) = delete;
    TextFitDocument& operator=(const TextFitDocument&) = delete;

    QFont font() const;
    int pointSize() const;
    // Changes the default font's point size; the next size laid out uses it.
    void setPointSize(int size);

    // The size laid out at pageSize (wrapped at its width).
    QSizeF sizeAt(const QSizeF& pageSize);
    // The size QTextDocument::adjustSize gives the document: the same widths
    // tried in the same order, each laid out once.
    QSizeF naturalSize();

    // How many layouts the copy ran.
    int layouts() const { return layoutCount; }
    // Hands the document over; the copy is empty afterwards.
    QTextDocument* release();

private:
    void layOut(const QSizeF& pageSize);

    std::unique_ptr<QTextDocument> document;
    bool laidOut = false;
    QSizeF laidOutPage{-1, -1};
    int layoutCount = 0;
};
