#pragma once
// Paints entry-fee receipts, two to a page: heading, competition, club, the
// club's teams and the amounts block with the signature line. A receipt
// whose team list does not fit above the amounts block of half a page takes
// a page of its own, and a list longer than a page continues on the next
// pages, so the amounts never cover a team name.

#include "documents/teskclubgroup.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class GemoPrint;
class QPainter;

class TeskFeeReceiptPainter
{
public:
    TeskFeeReceiptPainter(const QString& competitionName, double entryFee,
                          const QString& currency, double postage);

    // Paints one receipt per group on the painter's device, beginning with
    // its first page; false when no page could be begun.
    bool paint(QPainter* painter, const QList<TeskClubGroup>& groups);

    // An amount as the receipts write it: a point as decimal separator
    // whatever the locale, seven characters and a blank.
    static QString amountText(double amount);

private:
    // Device units of the page in use.
    struct Units
    {
        double dotsPerMm = 1;
        double dotsPerMmY = 1;
        int mm(double millimetres) const { return int(millimetres * dotsPerMm); }
        // The height of a text line of this point size, 0.415 mm a point.
        int line(double points) const { return int(points * dotsPerMmY * 0.415); }
    };

    enum class Slot { Upper, Lower };

    bool beginPage();
    // Where the receipt's text starts in the slot, and where its amounts
    // block starts.
    int slotTop(Slot slot) const;
    int amountsTop(Slot slot) const;
    // Whether the team list fits above the amounts block of the slot.
    bool fitsInSlot(Slot slot, int teams) const;
    int headHeight() const;

    void paintInSlot(Slot slot, const TeskClubGroup& group);
    // A receipt on pages of its own; false when a further page could not be
    // begun.
    bool paintOnPages(const TeskClubGroup& group);
    // Heading, competition and club from y on; the y below them.
    int paintHead(int y, const QString& clubText);
    // The names from y on, one line each; the y below them.
    int paintTeams(int y, const QStringList& names);
    void paintAmounts(int top, int teams);

    QString m_competitionName;
    double m_entryFee;
    QString m_currency;
    double m_postage;

    QPainter* m_painter = nullptr;
    // The painter's font when painting began, the base of every text.
    QFont m_font;
    GemoPrint* m_print = nullptr;
    int m_page = 0;
    QRect m_pageRect;
    Units m_units;
    int m_gap = 0;
    int m_half = 0;
    // Receipts on the current page: 0, 1 (upper half) or 2 (full).
    int m_used = 0;
};
