/*
 * Turns a QTextDocument, handed over block by block and table by table through the GemoDocWriter
 * callbacks, into HTML collected in a byte buffer. beginDocument resets all state and opens the
 * QSaveFile, so it must come first. endDocument closes whatever is still open, writes the buffer
 * in a single write and commits, or cancels on failure so an older file stays as it was. Between
 * them, m_list, m_firstParagraph, m_charFormat and m_openTags carry the open list, paragraph and
 * inline tags from one callback to the next, and changeCharFormat keeps inline tags nested by
 * reopening only what differs.
 */
#include "documents/htmlwriter.h"

#include "db/writefailure.h"
#include "documents/picturedocument.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cerrno>

namespace htmlwriter {

// The characters QTextDocument uses for a line break inside a paragraph, a no-break space and an
// inline object such as a picture.
const QChar lineSeparator(0x2028);
const QChar noBreakSpace(0x00A0);
const QChar objectReplacement(0xFFFC);

bool isNumbered(const QTextList* list)
{
    // Qt's list styles are negative: disc, circle and square lie above ListDecimal, while decimal
    // and the letter and roman styles lie at or below it and become <ol>.
    return list->format().style() <= QTextListFormat::ListDecimal;
}

bool isBold(const QTextCharFormat& format)
{
    // An unset weight reads as 0, so text without a weight is not bold.
    return format.intProperty(QTextFormat::FontWeight) > 62;
}

QColor colourOf(const QTextCharFormat& format)
{
    return format.foreground().color();
}

bool isBlack(const QColor& colour)
{
    // Only fully opaque black matches; a translucent black still gets a colour tag.
    return colour == QColor(0, 0, 0, 255);
}

QString number(double value)
{
    // The 'g' format drops trailing zeros, so 50.0 becomes 50 and 33.5 stays 33.5.
    return QStringLiteral("%1").arg(value, 0, 'g');
}

// Schemes a reader may follow without running anything; a single letter is
// the drive of a Windows path.
bool isHarmlessLink(const QString& target)
{
    // Relative links and bare #anchors have an empty scheme and pass, as does C:/file with its
    // one-letter scheme; a javascript: target is not listed and gives false.
    const QString scheme = QUrl(target).scheme().toLower();
    static const QStringList harmless{QString(), QStringLiteral("http"), QStringLiteral("https"),
                                      QStringLiteral("mailto"), QStringLiteral("tel"),
                                      QStringLiteral("ftp"), QStringLiteral("file")};
    return scheme.size() == 1 || harmless.contains(scheme);
}

} // namespace htmlwriter

bool GemoHtmlWriter::OpenTag::operator==(const OpenTag& other) const
{
    // Colour and level take part, so a changed colour or size closes that tag and opens it again.
    return tag == other.tag && colour == other.colour && level == other.level;
}

GemoHtmlWriter::GemoHtmlWriter() = default;

GemoHtmlWriter::~GemoHtmlWriter() = default;

QString GemoHtmlWriter::escaped(const QString& text)
{
    QString result = text;
    // The ampersand goes first; replacing it later would turn the &lt; made for a < into &amp;lt;.
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    result.replace(QLatin1Char('\''), QLatin1String("&#039;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return result;
}

void GemoHtmlWriter::put(const QString& text)
{
    // Nothing reaches the file until endDocument.
    m_out += text.toUtf8();
}

bool GemoHtmlWriter::beginDocument()
{
    m_list = nullptr;
    m_firstParagraph = true;
    m_sizeLevel = 0;
    m_openTags.clear();
    m_charFormat = QTextCharFormat();
    m_out.clear();
    m_errorString.clear();
    // QSaveFile writes to a temporary file and replaces m_fileName only on commit.
    m_file = std::make_unique<QSaveFile>(m_fileName);
    // Unbuffered, so a short write shows in the count written.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failed();
        return false;
    }

    QString style;
    // QFont reports -1 for a font sized in pixels; such small or unset sizes switch size levels
    // off by leaving m_basePointSize at -1.
    const int pointSize = m_document->defaultFont().pointSize();
    if (pointSize > 5) {
        m_basePointSize = pointSize;
        style = QStringLiteral("<style>\nbody { \n font-size: %1pt;\n font-family: Arial, sans-serif;\n}\n </style>\n")
                    .arg(pointSize);
    } else {
        m_basePointSize = -1;
    }
    put(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title></title>\n"
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n")
          + style + QStringLiteral("</head>\n<body>\n"));
    return true;
}

bool GemoHtmlWriter::endDocument()
{
    closeParagraph();
    put(QStringLiteral("\n</body></html>"));
    // The system's reason of a write cut short (a full disk, a limit of the
    // file size) is known only right after it.
    errno = 0;
    // The whole page goes out in one write; a short count or a failed commit both count as
    // failure.
    const bool ok = m_file->write(m_out) == m_out.size() && m_file->commit();
    if (!ok)
        failed(errno);
    m_file.reset();
    m_out.clear();
    return ok;
}

void GemoHtmlWriter::failed(int errorNumber)
{
    m_errorString = WriteFailure::text(*m_file, errorNumber);
    // After cancelWriting the temporary file is discarded, and an existing file keeps its content.
    m_file->cancelWriting();
    m_file.reset();
}

void GemoHtmlWriter::beginParagraph(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    const int policy = format.pageBreakPolicy();
    // Paragraphs in tables and lists get no <p> of their own, nor does the first paragraph of the
    // document.
    if (!m_firstParagraph && !insideTable() && !m_list) {
        QString tag = QStringLiteral("<p");
        const int alignment = format.intProperty(QTextFormat::BlockAlignment);
        // 0xF keeps the horizontal alignment flags; an unset or left alignment writes no
        // attribute.
        if (alignment != 0 && (alignment & 0xF) != Qt::AlignLeft)
            tag += (alignment & Qt::AlignRight) ? QStringLiteral(" align=\"right\"")
                                                : QStringLiteral(" align=\"center\"");
        if (policy == QTextFormat::PageBreak_AlwaysBefore)
            tag += QStringLiteral(" style='page-break-before:always'");
        else if (policy == QTextFormat::PageBreak_AlwaysAfter)
            tag += QStringLiteral(" style='page-break-after:always'");
        put(tag + QLatin1Char('>'));
    }
    // closeParagraph passes an invalid block, which has no list, so any open list ends here.
    QTextList* list = block.isValid() ? block.textList() : nullptr;
    if (list != m_list) {
        // When a list ends before a plain paragraph, the <p> check above still saw the list, so
        // the <p> written with the closing tag opens this paragraph.
        if (m_list)
            put(htmlwriter::isNumbered(m_list) ? QStringLiteral("</ol><p>")
                                               : QStringLiteral("</ul><p>"));
        m_list = list;
        if (m_list)
            put(htmlwriter::isNumbered(m_list) ? QStringLiteral("<ol>") : QStringLiteral("<ul>"));
    }
    m_firstParagraph = false;
}

void GemoHtmlWriter::closeParagraph()
{
    beginParagraph(QTextBlock());
    if (!insideTable())
        put(QStringLiteral("</p>\n"));
    changeCharFormat(QTextCharFormat());
}

void GemoHtmlWriter::writeBlock(const QTextBlock& block)
{
    if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        put(QStringLiteral("<hr>\n"));
        // A block that carries only the ruler writes nothing more.
        if (block.begin().atEnd())
            return;
    }
    beginParagraph(block);
    if (m_list)
        put(QStringLiteral("<li>"));
    // The iterator is advanced before writing, so atEnd tells writeFragment whether this is the
    // block's last fragment.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd();) {
        const QTextFragment fragment = it.fragment();
        ++it;
        if (fragment.isValid())
            writeFragment(fragment, it.atEnd());
    }
    // Outside lists and tables the inline tags close before </p>; in a table, endCell's
    // closeParagraph ends the cell's content.
    if (m_list) {
        put(QStringLiteral("</li>\n"));
    } else if (!insideTable()) {
        changeCharFormat(QTextCharFormat());
        put(QStringLiteral("</p>\n"));
    }
}

void GemoHtmlWriter::beginTable(QTextTable*)
{
    closeParagraph();
    // The width comes from m_tableFormat: a fixed 400 gives width="400" and a percentage of 50
    // gives width="50%".
    const QTextLength width = m_tableFormat.width();
    if (width.type() == QTextLength::FixedLength)
        put(QStringLiteral("<table width=\"%1\">\n").arg(htmlwriter::number(width.rawValue())));
    else if (width.type() == QTextLength::PercentageLength)
        put(QStringLiteral("<table width=\"%1%\">\n").arg(htmlwriter::number(width.rawValue())));
    else
        put(QStringLiteral("<table>\n"));
}

void GemoHtmlWriter::endTable()
{
    put(QStringLiteral("</table>\n"));
}

void GemoHtmlWriter::beginRow(bool header)
{
    // Each header row gets its own thead.
    put(header ? QStringLiteral("\t<thead><tr>\n") : QStringLiteral("\t<tr>\n"));
}

void GemoHtmlWriter::endRow(bool header)
{
    put(header ? QStringLiteral("\t</tr></thead>\n") : QStringLiteral("\t</tr>\n"));
}

void GemoHtmlWriter::beginCell(const QTextTableCell& cell, bool header)
{
    QString tag = header ? QStringLiteral("\t\t<th") : QStringLiteral("\t\t<td");
    if (header) {
        // Only header cells carry a column width, and only a percentage one; columns beyond the
        // constraint list get none.
        const QVector<QTextLength> widths = m_tableFormat.columnWidthConstraints();
        if (cell.column() < widths.size() && widths.at(cell.column()).type() == QTextLength::PercentageLength)
            tag += QStringLiteral(" width=\"%1%\" ").arg(int(widths.at(cell.column()).rawValue()));
    }
    const QTextBlock first = cell.firstCursorPosition().block();
    const int alignment = first.isValid() ? first.blockFormat().intProperty(QTextFormat::BlockAlignment) : 0;
    // Header cells always get an align attribute, left when unset, since th is centred by default;
    // a data cell aligned left or not at all gets none.
    const bool plainLeft = alignment == 0 || (!header && (alignment & 0xF) == Qt::AlignLeft);
    if (header && plainLeft)
        tag += QStringLiteral(" align=\"left\"");
    else if (!plainLeft)
        tag += QStringLiteral(" align=\"%1\"")
                   .arg((alignment & Qt::AlignRight)  ? QStringLiteral("right")
                        : (alignment & Qt::AlignLeft) ? QStringLiteral("left")
                                                      : QStringLiteral("center"));
    if (cell.columnSpan() > 1)
        tag += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan());
    if (cell.rowSpan() > 1)
        tag += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
    put(tag + QStringLiteral(">\n"));
}

void GemoHtmlWriter::endCell(bool header)
{
    // Ends any list and inline tags opened inside the cell before the cell closes.
    closeParagraph();
    put(header ? QStringLiteral("\t\t</th>\n") : QStringLiteral("\t\t</td>\n"));
}

void GemoHtmlWriter::writeFragment(const QTextFragment& fragment, bool last)
{
    const QTextCharFormat format = fragment.charFormat();
    // Escaping comes before the replacements, so the <br> and &nbsp; put in are not escaped again.
    QString text = escaped(fragment.text());
    // A separator at the very end of the block is dropped, so the block does not end in a <br>.
    if (last && text.endsWith(htmlwriter::lineSeparator))
        text.chop(1);
    text.replace(htmlwriter::lineSeparator, QLatin1String("<br>\n"));
    text.replace(htmlwriter::noBreakSpace, QLatin1String("&nbsp;"));
    // Each object character becomes the image markup; for a format that is not an image it is
    // removed.
    if (text.contains(htmlwriter::objectReplacement))
        text.replace(htmlwriter::objectReplacement, imageText(format));

    const QString target = linkTarget(format);
    // Only fragments without a usable link change the inline tags; the target is escaped as an
    // attribute value.
    if (!target.isEmpty())
        text = QStringLiteral("<a href=\"%1\">").arg(escaped(target)) + text + QStringLiteral("</a>");
    else
        changeCharFormat(format);

    QString anchors;
    // Named anchors are written in front of the fragment's text.
    for (const QString& name : format.anchorNames())
        anchors += QStringLiteral("<a name=\"%1\"></a>").arg(escaped(name));
    put(anchors + text);
}

QString GemoHtmlWriter::linkTarget(const QTextCharFormat& format) const
{
    QString target = format.anchorHref();
    if (target.isEmpty())
        return target;
    const QUrl base = m_document->baseUrl();
    if (base.isLocalFile()) {
        const QString path = base.toLocalFile();
        // A link to an anchor in the same file, the base path followed by #part, is cut to #part
        // so it still points into the exported page.
        if (target.startsWith(path + QLatin1Char('#')))
            target.remove(path);
    }
    // A target with any other scheme is dropped, and the fragment is written without a link.
    return htmlwriter::isHarmlessLink(target) ? target : QString();
}

QString GemoHtmlWriter::imageText(const QTextCharFormat& format) const
{
    if (!format.isImageFormat())
        return QString();
    const QTextImageFormat image = format.toImageFormat();
    // The source from imageSource is escaped like any other attribute value.
    QString text = QStringLiteral("<img src=\"%1\" ").arg(escaped(imageSource(image.name())));
    if (const QTextObject* object = m_document->objectForFormat(image)) {
        const QTextFormat objectFormat = object->format();
        if (objectFormat.isFrameFormat()) {
            const QTextFrameFormat frame = objectFormat.toFrameFormat();
            text += QStringLiteral("border=\"%1\" ").arg(htmlwriter::number(frame.border()));
            // Floating frames become left or right aligned images with space around them.
            if (frame.position() == QTextFrameFormat::FloatLeft)
                text += QStringLiteral("align=\"left\" hspace=\"10\" vspace=\"10\" ");
            else if (frame.position() == QTextFrameFormat::FloatRight)
                text += QStringLiteral("align=\"right\" hspace=\"10\" vspace=\"10\" ");
        }
    }
    return text + QLatin1Char('>');
}

// A picture the document holds under another name is embedded as well, so
// the page needs no files beside it.
QString GemoHtmlWriter::imageSource(const QString& name) const
{
    // Data URLs pass through unchanged.
    if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return name;
    const QImage picture = PictureDocument::picture(*m_document, name);
    // A name with no picture behind it is kept as the source.
    if (picture.isNull())
        return name;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Text without a size of its own is shown in the document's font, so an
// empty format (the end of a paragraph) closes every size tag.
int GemoHtmlWriter::pointSizeOf(const QTextCharFormat& format) const
{
    // With sizes switched off, the font's own size is used; with a base of 10 pt, a format without
    // a size gives 10.
    if (format.hasProperty(QTextFormat::FontPointSize) || m_basePointSize == -1)
        return format.font().pointSize();
    return m_basePointSize;
}

void GemoHtmlWriter::changeCharFormat(const QTextCharFormat& format)
{
    int level = m_sizeLevel;
    const int pointSize = pointSizeOf(format);
    // The level is recomputed only when the size differs from the last written format. With a base
    // of 10 pt, 14 pt gives (14 − 10) / 2 = 2, 8 pt gives −1, and 11 pt gives 0 because the
    // division truncates.
    if (m_basePointSize != -1 && pointSize != pointSizeOf(m_charFormat))
        level = (pointSize - m_basePointSize) / 2;

    // Tags are collected in a fixed order, underline outermost and size innermost, so equal
    // formats always give equal lists.
    QVector<OpenTag> wanted;
    if (format.fontUnderline())
        wanted.append({Tag::Underline, QColor(), 0});
    if (format.boolProperty(QTextFormat::FontStrikeOut))
        wanted.append({Tag::StrikeOut, QColor(), 0});
    if (format.boolProperty(QTextFormat::FontItalic))
        wanted.append({Tag::Italic, QColor(), 0});
    if (htmlwriter::isBold(format))
        wanted.append({Tag::Bold, QColor(), 0});
    const QColor colour = htmlwriter::colourOf(format);
    if (colour.isValid() && !htmlwriter::isBlack(colour))
        wanted.append({Tag::Colour, colour, 0});
    if (level != 0)
        wanted.append({Tag::Size, QColor(), level});

    // Tags stay open as far as they agree; the rest close innermost first
    // and the missing ones open again, so elements always nest.
    int kept = 0;
    // Open [Bold, red Colour] and wanted [Italic, Bold] share no prefix, so </font></b> is
    // written, then <i><b>.
    while (kept < m_openTags.size() && kept < wanted.size() && m_openTags.at(kept) == wanted.at(kept))
        ++kept;
    QString text;
    for (int i = m_openTags.size() - 1; i >= kept; --i)
        text += closeText(m_openTags.at(i));
    for (int i = kept; i < wanted.size(); ++i)
        text += openText(wanted.at(i));
    put(text);

    m_openTags = wanted;
    m_sizeLevel = level;
    m_charFormat = format;
}

QString GemoHtmlWriter::openText(const OpenTag& tag) const
{
    switch (tag.tag) {
    case Tag::Underline:
        return QStringLiteral("<u>");
    case Tag::StrikeOut:
        return QStringLiteral("<s>");
    case Tag::Italic:
        return QStringLiteral("<i>");
    case Tag::Bold:
        return QStringLiteral("<b>");
    case Tag::Colour:
        return QStringLiteral("<font color=\"%1\" >").arg(tag.colour.name());
    case Tag::Size:
        // A level of 2 opens two <big> tags and closeText closes two, so the tags balance.
        return tag.level > 0 ? QStringLiteral("<big>").repeated(tag.level)
                             : QStringLiteral("<small>").repeated(-tag.level);
    }
    return QString();
}

QString GemoHtmlWriter::closeText(const OpenTag& tag) const
{
    switch (tag.tag) {
    case Tag::Underline:
        return QStringLiteral("</u>");
    case Tag::StrikeOut:
        return QStringLiteral("</s>");
    case Tag::Italic:
        return QStringLiteral("</i>");
    case Tag::Bold:
        return QStringLiteral("</b>");
    case Tag::Colour:
        return QStringLiteral("</font>");
    case Tag::Size:
        return tag.level > 0 ? QStringLiteral("</big>").repeated(tag.level)
                             : QStringLiteral("</small>").repeated(-tag.level);
    }
    return QString();
}
