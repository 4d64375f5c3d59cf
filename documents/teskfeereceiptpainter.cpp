/*
 * Paints fee receipts for club groups, up to two per page: each receipt has a heading with the
 * competition name, the group's clubs, its team names and, at a fixed height above the bottom of
 * its half, the fees, postage, total and a signature line. paint walks the groups once. beginPage
 * asks the print helper for each page and sets the dots per millimetre, the gap and the half
 * height that slotTop, amountsTop and fitsInSlot work from. m_used tells whether the page is empty
 * (0), holds an upper receipt (1) or is full (2), which decides whether the next group goes into
 * the lower half or onto a new page. A group whose teams do not fit a half is spread over whole
 * pages by paintOnPages.
 */
#include "documents/teskfeereceiptpainter.h"

#include "documents/gemoprint.h"

#include <QCoreApplication>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace teskfeereceiptpainter {

// Turns the device's dots per inch into dots per millimetre in beginPage.
constexpr double mmPerInch = 25.4;

// Point sizes of the receipt's texts.
constexpr int headingPoints = 14;
constexpr int clubPoints = 20;
constexpr int teamPoints = 10;
constexpr int amountPoints = 12;
constexpr int signaturePoints = 8;

// The amounts block: its distance above the bottom of its half, its width
// and its distance from the right edge.
constexpr double amountsRise = 50;
constexpr double amountsWidth = 50;
constexpr double amountsRightMargin = 10;
// Where club and teams start from the left edge, and how far the team
// column keeps from the right edge.
constexpr double clubIndent = 25;
constexpr double teamsRightMargin = 70;
// The least gap in millimetres kept above and below the middle line; a larger top margin of the
// page is used instead.
constexpr double minimumGap = 10;

} // namespace teskfeereceiptpainter

// The entry fee is charged once per team of a group, the postage once per receipt.
TeskFeeReceiptPainter::TeskFeeReceiptPainter(const QString& competitionName, double entryFee,
                                             const QString& currency, double postage)
    : m_competitionName(competitionName)
    , m_entryFee(entryFee)
    , m_currency(currency)
    , m_postage(postage)
{
}

// Width 7 with two decimals and a trailing blank, so 45 becomes "  45.00 " and right-aligned
// amounts line up on the decimal point, which is always a '.'.
QString TeskFeeReceiptPainter::amountText(double amount)
{
    // asprintf formats numbers without the locale.
    return QString::asprintf("%7.2f ", amount);
}

bool TeskFeeReceiptPainter::beginPage()
{
    if (!m_print->newPage(m_painter, m_page, m_pageRect))
        return false;
    const QPaintDevice* device = m_painter->device();
    m_units.dotsPerMm = device->logicalDpiX() / teskfeereceiptpainter::mmPerInch;
    m_units.dotsPerMmY = device->logicalDpiY() / teskfeereceiptpainter::mmPerInch;
    // Both halves come out equally high: the upper one runs from the top for m_half dots, then
    // gap, middle line, gap, and the lower one reaches the bottom. For example, a top of 100, a
    // height of 3000 and a gap of 118 give a half of 1382, the middle line at 1600 and the lower
    // slot from 1718.
    m_gap = std::max(m_units.mm(teskfeereceiptpainter::minimumGap), m_pageRect.top());
    m_half = m_pageRect.height() / 2 - m_gap;
    m_used = 0;
    return true;
}

// The print helper lives only during this call, so m_print and m_painter are cleared before
// returning. The result tells only whether the first page could be begun.
bool TeskFeeReceiptPainter::paint(QPainter* painter, const QList<TeskClubGroup>& groups)
{
    GemoPrint print;
    m_print = &print;
    m_painter = painter;
    m_font = painter->font();
    m_page = 0;
    const bool begun = beginPage();
    if (begun) {
        for (const TeskClubGroup& group : groups) {
            const int teams = group.teamNames.size();
            // The lower half is tried only when the upper one is taken; if the group does not fit
            // there, it goes to a new page.
            if (m_used == 1 && fitsInSlot(Slot::Lower, teams)) {
                // The separating line in the middle of the page.
                const int middle = m_pageRect.top() + m_gap + m_half;
                painter->drawLine(m_pageRect.left(), middle, m_pageRect.right(), middle);
                paintInSlot(Slot::Lower, group);
                continue;
            }
            // On the first page nothing is used yet, so no page is begun before the first group.
            if (m_used > 0 && !beginPage())
                break;
            if (fitsInSlot(Slot::Upper, teams))
                paintInSlot(Slot::Upper, group);
            else if (!paintOnPages(group))
                break;
        }
    }
    m_print = nullptr;
    m_painter = nullptr;
    return begun;
}

int TeskFeeReceiptPainter::slotTop(Slot slot) const
{
    return slot == Slot::Upper ? m_pageRect.top()
                               : m_pageRect.top() + 2 * m_gap + m_half;
}

// The upper receipt's amounts stand 50 mm above the end of its half, a gap above the middle line;
// the lower one's stand 50 mm above the page bottom.
int TeskFeeReceiptPainter::amountsTop(Slot slot) const
{
    const int reference = slot == Slot::Upper ? m_pageRect.top() + m_half
                                              : m_pageRect.bottom();
    return int(reference - teskfeereceiptpainter::amountsRise * m_units.dotsPerMm);
}

// Must match how far paintHead moves down: one heading step after the title, two after the
// competition name and one and a half club lines.
int TeskFeeReceiptPainter::headHeight() const
{
    const int headingStep = int(1.5 * m_units.line(teskfeereceiptpainter::headingPoints));
    return 3 * headingStep + int(1.5 * m_units.line(teskfeereceiptpainter::clubPoints));
}

// A group fits when its head and one line per team end no lower than the top of the amounts.
bool TeskFeeReceiptPainter::fitsInSlot(Slot slot, int teams) const
{
    const int teamsBottom
        = slotTop(slot) + headHeight() + teams * m_units.line(teskfeereceiptpainter::teamPoints);
    return teamsBottom <= amountsTop(slot);
}

void TeskFeeReceiptPainter::paintInSlot(Slot slot, const TeskClubGroup& group)
{
    const int y = paintHead(slotTop(slot), group.clubText);
    paintTeams(y, group.teamNames);
    paintAmounts(amountsTop(slot), group.teamNames.size());
    m_used = slot == Slot::Upper ? 1 : 2;
}

bool TeskFeeReceiptPainter::paintOnPages(const TeskClubGroup& group)
{
    // At least 1, so the divisions below cannot divide by zero.
    const int lineHeight = std::max(1, m_units.line(teskfeereceiptpainter::teamPoints));
    QStringList remaining = group.teamNames;
    for (;;) {
        const int y = paintHead(m_pageRect.top(), group.clubText);
        const int lastTop
            = int(m_pageRect.bottom() - teskfeereceiptpainter::amountsRise * m_units.dotsPerMm);
        // How many names fit between the head and the amounts on this page.
        const int withAmounts = std::max(0, (lastTop - y) / lineHeight);
        if (remaining.size() <= withAmounts) {
            paintTeams(y, remaining);
            paintAmounts(lastTop, group.teamNames.size());
            m_used = 2;
            return true;
        }
        // Names that leave no room for the amounts go on, at least one per
        // page; the last page keeps one back for the amounts below it.
        const int onPage = std::max(1, (m_pageRect.bottom() - y) / lineHeight);
        // At least one name is always painted, so the loop ends; at most all but one, so a name is
        // left for the page with the amounts. With 5 names left, room for 20 names but only for 3
        // above the amounts, 4 are painted and 1 goes on to the next page.
        const int count = std::max(1, std::min(onPage, int(remaining.size()) - 1));
        paintTeams(y, remaining.mid(0, count));
        remaining = remaining.mid(count);
        if (!beginPage())
            return false;
    }
}

// Returns the y just below the club text, where the team names start.
int TeskFeeReceiptPainter::paintHead(int y, const QString& clubText)
{
    QFont font = m_font;
    const int left = m_pageRect.left();
    const int right = m_pageRect.right();

    font.setPointSize(teskfeereceiptpainter::headingPoints);
    m_painter->setFont(font);
    const int headingLine = m_units.line(teskfeereceiptpainter::headingPoints);
    const int headingStep = int(1.5 * headingLine);
    // The receipts translate with the other competition documents.
    m_painter->drawText(QRect(left, y, right - left + 1, headingLine),
                        Qt::AlignHCenter | Qt::AlignTop,
                        QCoreApplication::translate("TeskDocCreator", "Nenngeldquittung"));
    y += headingStep;
    m_painter->drawText(QRect(left, y, right - left + 1, headingLine),
                        Qt::AlignHCenter | Qt::AlignTop, m_competitionName);
    y += 2 * headingStep;

    font.setPointSize(teskfeereceiptpainter::clubPoints);
    m_painter->setFont(font);
    const int clubLine = m_units.line(teskfeereceiptpainter::clubPoints);
    const int clubLeft = m_units.mm(teskfeereceiptpainter::clubIndent);
    m_painter->drawText(QRect(clubLeft, y, right - clubLeft + 1, clubLine),
                        Qt::AlignLeft | Qt::AlignTop, clubText);
    return y + int(1.5 * clubLine);
}

// Names go in 10 pt from the club indent to 70 mm short of the right edge. Returns the y below the
// last name.
int TeskFeeReceiptPainter::paintTeams(int y, const QStringList& names)
{
    QFont font = m_font;
    font.setPointSize(teskfeereceiptpainter::teamPoints);
    m_painter->setFont(font);
    const int line = m_units.line(teskfeereceiptpainter::teamPoints);
    const int left = m_units.mm(teskfeereceiptpainter::clubIndent);
    const int right
        = int(m_pageRect.right() - teskfeereceiptpainter::teamsRightMargin * m_units.dotsPerMm);
    for (const QString& name : names) {
        m_painter->drawText(QRect(left, y, right - left + 1, line), Qt::AlignLeft | Qt::AlignTop,
                            name);
        y += line;
    }
    return y;
}

void TeskFeeReceiptPainter::paintAmounts(int top, int teams)
{
    QFont font = m_font;
    font.setPointSize(teskfeereceiptpainter::amountPoints);
    m_painter->setFont(font);
    const int line = m_units.line(teskfeereceiptpainter::amountPoints);
    const int step = int(1.5 * line);
    const int right
        = int(m_pageRect.right() - teskfeereceiptpainter::amountsRightMargin * m_units.dotsPerMm);
    const int left = int(right - teskfeereceiptpainter::amountsWidth * m_units.dotsPerMm);
    QRect r(left, top, right - left + 1, line);

    // The fee counts every team of the group, even when its names spread over several pages: 3
    // teams at 15.00 with 1.50 postage give 45.00, 1.50 and a total of 46.50.
    const double fee = teams * m_entryFee;
    m_painter->drawText(r, Qt::AlignRight, amountText(fee) + m_currency);
    r.translate(0, step);
    m_painter->drawText(r, Qt::AlignRight,
                        QCoreApplication::translate("TeskDocCreator", "+ Porto")
                            + QStringLiteral("       ") + amountText(m_postage) + m_currency);
    r.translate(0, step);

    // A rule above the total, which is drawn bold and underlined at the bottom of the same row.
    m_painter->drawLine(r.left(), r.top(), r.right(), r.top());
    font.setWeight(QFont::Bold);
    font.setUnderline(true);
    m_painter->setFont(font);
    m_painter->drawText(r, Qt::AlignRight | Qt::AlignBottom,
                        amountText(fee + m_postage) + m_currency);
    // Three steps lower, a line for the receiver's signature with its caption below it in 8 pt.
    r.translate(0, 3 * step);

    font.setWeight(QFont::Normal);
    font.setUnderline(false);
    font.setPointSize(teskfeereceiptpainter::signaturePoints);
    m_painter->setFont(font);
    m_painter->drawLine(r.left(), r.top(), r.right(), r.top());
    m_painter->drawText(r, Qt::AlignCenter,
                        QCoreApplication::translate("TeskDocCreator", "Unterschrift Empfänger"));
}
