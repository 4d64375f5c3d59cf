#pragma once
// Which club logo of an entry or competition file the import keeps: a text
// of bounded length, the picture's bytes within maxBytes, a format of
// pixels the decoders read, and a stated size within maxSide on each side.
// The import judges a file's logo by it before it decodes the picture; the
// export judges each stored logo by it from the picture's header, without
// decoding (and so without a decoding program), and writes only a logo the
// import keeps.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class LogoRule
{
    Q_DECLARE_TR_FUNCTIONS(LogoRule)

public:
    // The picture's bytes (its Base64 text is a third longer).
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;
    // A side before the logo is scaled down to Club::logoSize().
    static constexpr int maxSide = 4096;

    enum class Verdict { Kept, Empty, TextTooLong, TooManyBytes, NoPictureFormat, NoSize, TooLarge };

    // The logo's text as the file holds it, white space at its ends taken
    // off: its characters and the line breaks among them (a writer may
    // break the Base64 into lines).
    static Verdict judgeText(qint64 characters, qint64 lineBreaks);
    // The characters of a text with that many line breaks the import
    // takes (a line break may come as two characters).
    static constexpr qint64 maxTextCharacters(qint64 lineBreaks) { return (maxBytes / 3 + 1) * 4 + lineBreaks * 2; }
    // The picture's bytes, the Base64 text the export writes of them, their
    // format and their stated size.
    static Verdict judgePicture(const QByteArray& picture);
    // The picture's length alone, known before its bytes are.
    static Verdict judgeBytes(qint64 pictureBytes);
    // What the picture's first bytes already tell, whatever follows them:
    // no format of pixels, or a stated size beyond the bound (the whole
    // states the same size or a larger one). Kept where only more of the
    // picture can tell.
    static Verdict judgeBeginning(const QByteArray& firstBytes);

    // Why the import would not keep the logo (plain text); empty for Kept.
    static QString reason(Verdict verdict);
    // The same for the log (not translated).
    static const char* logReason(Verdict verdict);
};
