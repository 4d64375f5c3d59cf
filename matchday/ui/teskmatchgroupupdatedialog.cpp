/*
 * Compares a match group with an incoming update and shows the result in a Yes/No dialog.
 * differences first checks the header fields (date, time, place, chief, jury). When none of them
 * differ and the update's ranking has no results, it stops and returns false. Otherwise it goes on
 * to add blocks for matches, cards and substitutes wherever they differ. The caller passes the two
 * HTML texts it produced to the constructor, which lays them out in two text browsers under a line
 * giving the current group's date and place.
 */
#include "matchday/ui/teskmatchgroupupdatedialog.h"

#include "competition/teskdb.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextBrowser>

namespace {

// One format serves both the comparison and the dialog's heading, so the day is written the same
// way in both.
const QString dateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

bool TeskMatchGroupUpdateDialog::differences(const TeskMatchGroup& current,
                                             const TeskMatchGroup& update, QString& original,
                                             QString& updated)
{
    // Both outputs are cleared first, so they hold only this call's differences, even when the
    // caller reuses the strings.
    original.clear();
    updated.clear();
    // Opens a paragraph with a bold label. The colon argument closes the bold: the spaced form ":
    // </b>" puts an inline value after the label, and ":</b>" is used for the blocks below, which
    // bring their own HTML.
    const auto heading = [](const QString& label, const char* colon) {
        return QStringLiteral("<p><b>") + label + QLatin1String(colon);
    };
    // A label goes into both texts or into neither, so the two columns always list the same items
    // in the same order.
    auto addItem = [&](const QString& label, const QString& mine, const QString& theirs) {
        if (mine == theirs)
            return;
        original += heading(label, ":  </b>") + mine;
        updated += heading(label, ":  </b>") + theirs;
    };
    // Times are compared only to the minute, so a difference in seconds alone adds no item.
    const QString timeFormat = QStringLiteral("hh:mm");
    addItem(TeskMatchGroupEdit::tr("Datum"), current.dateTime.date().toString(dateFormat),
            update.dateTime.date().toString(dateFormat));
    addItem(TeskMatchGroupEdit::tr("Zeit"), current.dateTime.time().toString(timeFormat),
            update.dateTime.time().toString(timeFormat));
    addItem(TeskMatchGroupEdit::tr("Ort"), current.locationHtml(false), update.locationHtml(false));
    // The officials' names are typed or come with the update: shown as written.
    addItem(TeskMatchGroupEdit::tr("Chief"), current.chief().toHtmlEscaped(),
            update.chief().toHtmlEscaped());
    const auto juryHtml = [](const TeskMatchGroup& group) {
        QStringList lines;
        for (const QString& member : group.juryList())
            lines.append(member.toHtmlEscaped());
        return lines.join(QStringLiteral("<br>"));
    };
    // The lists are compared before any escaped HTML is built, and the jury item is added only
    // when they differ.
    if (current.juryList() != update.juryList())
        addItem(TeskMatchGroupEdit::tr("Jury"), juryHtml(current), juryHtml(update));

    // Returning false here leaves both strings empty. Differing matches, cards or substitutes are
    // not enough on their own when the update carries no results.
    TeskRankingList updateRanking;
    update.ranking(updateRanking);
    if (original.isEmpty() && updated.isEmpty() && updateRanking.hasNoResults())
        return false;

    QString mineMatches;
    QString theirMatches;
    current.matchesHtml(mineMatches, 0, false);
    update.matchesHtml(theirMatches, 0, false);
    // Matches are compared as their rendered HTML, so only differences that show up in that HTML
    // count.
    if (mineMatches != theirMatches) {
        const QString title = heading(TeskMatchGroupEdit::tr("Spiele"), ":</b>");
        original += title + mineMatches;
        updated += title + theirMatches;
    }
    const QString mineCards = current.cardsHtml();
    const QString theirCards = update.cardsHtml();
    if (mineCards != theirCards) {
        const QString title = heading(TeskMatchGroupEdit::tr("Vorkommnisse"), ":</b>");
        original += title + mineCards;
        updated += title + theirCards;
    }
    // The title goes into both texts. The two lists follow only when the current group has a
    // database; without one, the heading stands with nothing under it.
    if (!(current.substitutes == update.substitutes)) {
        const QString title = heading(TeskMatchGroupEdit::tr("Ersatz"), ":  </b>");
        original += title;
        updated += title;
        if (TeskDB* db = current.database()) {
            // The HTML is built from local copies, so neither group is touched.
            TeskSubstitudeList mine = current.substitutes;
            TeskSubstitudeList theirs = update.substitutes;
            original += mine.html(db);
            updated += theirs.html(db);
        }
    }
    // Also reached when the header fields are equal but the update has results and none of the
    // blocks below differ; both texts are then empty.
    return true;
}

TeskMatchGroupUpdateDialog::TeskMatchGroupUpdateDialog(QWidget* parent,
                                                       const TeskMatchGroup& current,
                                                       const QString& original,
                                                       const QString& updated)
    : QDialog(parent)
{
    auto* grid = new QGridLayout(this);
    // Row 0 spans both columns. Rows 1 and 2 hold the labels and texts side by side, and rows 3
    // and 4 hold the question and the buttons across the full width.
    grid->addWidget(new QLabel(QStringLiteral("<p align=\"center\">")
                                   + current.dateTime.date().toString(dateFormat)
                                   + QStringLiteral("   ") + current.locationHtml(false),
                               this),
                    0, 0, 1, 2);
    auto* originalLabel = new QLabel(QStringLiteral("<b>") + TeskMatchGroupEdit::tr("Original"), this);
    auto* updateLabel = new QLabel(QStringLiteral("<b>") + TeskMatchGroupEdit::tr("Update"), this);
    grid->addWidget(originalLabel, 1, 0, Qt::AlignCenter);
    grid->addWidget(updateLabel, 1, 1, Qt::AlignCenter);
    auto* originalView = new QTextBrowser(this);
    originalView->setHtml(original);
    auto* updateView = new QTextBrowser(this);
    updateView->setHtml(updated);
    grid->addWidget(originalView, 2, 0);
    grid->addWidget(updateView, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("<br>")
                                   + TeskMatchGroupEdit::tr("Wollen Sie die Unterschiede <b>übernehmen?")
                                   + QStringLiteral("<br>"),
                               this),
                    3, 0, 1, 2);
    // Yes emits accepted and so accept(); No emits rejected and so reject().
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
}
