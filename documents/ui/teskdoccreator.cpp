/*
 * Shared base of the competition documents. It loads or copies the competition once at
 * construction and provides the export file name, the flat numbering of match groups, the page
 * header and the footer line. groupItems and groupAt number the groups the same way, across days
 * in order, so an index from a choice leads back to its group.
 */
#include "documents/ui/teskdoccreator.h"

#include "widgets/dateidialog.h"
#include "competition/teskdb.h"
#include "db/athlete.h"
#include "db/competition.h"
#include "documents/contactline.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

const QString TeskDocCreator::programVersion = QStringLiteral("1.2.4.3");

TeskDocCreator::TeskDocCreator(TeskDB* db, int competitionId)
    : DocCreator(competitionId)
    , m_db(db)
{
    // Without a database the competition stays default-constructed, and competitionLoaded reports
    // false.
    if (db)
        TeskCompetition::load(db, m_competition, competitionId);
}

TeskDocCreator::TeskDocCreator(TeskDB* db, const TeskCompetition& competition)
    : DocCreator(competition.ID)
    , m_db(db)
    , m_competition(competition)
{
}

TeskDocCreator::~TeskDocCreator() = default;

bool TeskDocCreator::competitionLoaded() const
{
    // Type 0 is the marker of a competition that was not read.
    return m_competition.type != 0;
}

QString TeskDocCreator::fileName() const
{
    QString name = documentTitle() + QLatin1Char('_');
    if (competitionLoaded())
        name += m_competition.name;
    name = DateiDialog::correctFileName(name, false);
    // Runs of underscores are collapsed: title "Spielplan" and name "_Cup" give "Spielplan__Cup",
    // which becomes "Spielplan_Cup".
    static const QRegularExpression runs(QStringLiteral("_{2,}"));
    return name.replace(runs, QStringLiteral("_"));
}

QList<TeskDocCreator::GroupItem> TeskDocCreator::groupItems() const
{
    QList<GroupItem> items;
    int index = 0;
    for (const TeskMatchDay& day : m_competition.m_matchDays) {
        for (int g = 0; g < day.m_groups.size(); ++g) {
            QString text = day.name;
            // A day with a single group shows its bare name. A day "Runde 1" with two groups gives
            // "Runde 1, Gruppe 1" and "Runde 1, Gruppe 2".
            if (day.m_groups.size() > 1)
                text += QStringLiteral(", ") + tr("Gruppe %1").arg(g + 1);
            items.append({ index++, text });
        }
    }
    return items;
}

bool TeskDocCreator::hasGroupChoice() const
{
    const QVector<TeskMatchDay>& days = m_competition.m_matchDays;
    // No days, or a single day with one group, means there is nothing to choose.
    return days.size() > 1 || (days.size() == 1 && days.first().groupCount() > 1);
}

const TeskMatchGroup* TeskDocCreator::groupAt(int index) const
{
    if (index < 0)
        return nullptr;
    for (const TeskMatchDay& day : m_competition.m_matchDays) {
        if (index < day.m_groups.size())
            return &day.m_groups.at(index);
        // The index is reduced by each day's group count until it falls inside a day. For days of
        // 2 and 3 groups, index 3 becomes 1 and gives the second group of the second day.
        index -= day.m_groups.size();
    }
    return nullptr;
}

QString TeskDocCreator::dateText(const QDate& date)
{
    return date.isValid() ? date.toString(tr("dd.MM.yyyy")) : tr("offen");
}

void TeskDocCreator::createCompetitionHeader()
{
    if (!competitionLoaded())
        return;
    Competition event;
    // Only the competition's name goes into the header.
    event.name = m_competition.name;
    createHeader(event);
}

void TeskDocCreator::createFooter()
{
    // The three sources are tried in order, and each one is used only if the ones before it left
    // the footer empty.
    m_footer.clear();
    if (!m_competition.footer.isEmpty()) {
        m_footer = m_competition.footer;
    } else {
        Athlete responsible;
        // The footer line is printed as plain text: the contact's links
        // would show as markup there, so only their visible text is kept.
        if (m_competition.getResponsible(responsible))
            m_footer = QTextDocumentFragment::fromHtml(contactLine(responsible)).toPlainText();
    }
    if (m_footer.isEmpty())
        m_footer = tr("erstellt mit Tesk %1").arg(programVersion);
}
