#pragma once
// A document the program composes for printing and export, and the way its
// writers read the pictures it names. The toolkit decodes an inline
// "data:" picture of a document whole, whatever it claims, while it reads
// the markup (backgrounds), lays it out, paints it or writes it, and loads
// a picture named as a path from any file. Here every picture the program
// did not draw itself goes through PictureReader instead: inline pictures
// and regular files within its bounds are shown, anything else is not. A
// compiled-in picture is shown only when it exists (OwnPicture). Each
// picture is kept once for the document's life, so a PDF embeds it once
// however many pages show it.

#include <QImage>
#include <QString>
#include <QTextDocument>

class PictureDocument : public QTextDocument
{
public:
    explicit PictureDocument(QObject* parent = nullptr);

    // The picture a document names, as a writer embeds it: an inline
    // picture or an existing file (a path or a file: address) through the
    // reader, an existing compiled-in picture or one the program gave the
    // document under a name as it is; null when there is none or the reader
    // refuses it.
    static QImage picture(const QTextDocument& document, const QString& name);
    // The local picture file a picture's name stands for: the path of a
    // file: address, or the name itself when it has no scheme (a drive
    // letter counts as none). Empty for an address of another kind
    // ("http:", "data:") and for a compiled-in name (":/...").
    static QString localFile(const QString& name);

    // Prepares any document for laying out and writing: each inline
    // picture it names becomes a resource of the document as the reader
    // reads it, so the toolkit decodes none itself; one the reader refuses
    // (also one too long to be judged at all) is taken out of the document.
    // The pictures are read together, away from the calling thread; past
    // half a second the user's prompt shows the progress, and when the user
    // stops it, false comes back and the document is left as it was.
    static bool settle(QTextDocument* document);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
