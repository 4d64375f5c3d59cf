#pragma once
// Shared pieces of the match-table tests: a competition of named slots over a
// fresh database, heap match lists as a match-group panel holds them, and an
// answerer for the table's context menu.

#include "matchdaydb.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "matchday/ui/teskmatchtable.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <memory>

namespace matchtable {

inline std::unique_ptr<TeskDB> openDb()
{
    return matchday::openFreshDb();
}

// Slots 1..count named "Team 1" .. "Team count".
inline void nameSlots(TeskCompetition& competition, int count)
{
    for (int slot = 1; slot <= count; ++slot) {
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    }
}

inline TeskMatch* newMatch(TeskCompetition* competition, int number, int team1, int team2)
{
    auto* match = new TeskMatch(nullptr, number);
    match->setCompetition(competition);
    match->m_team1 = team1;
    match->m_team2 = team2;
    return match;
}

// The drag handlers in reach of the tests: a synthetic drop goes straight to
// the table, without a drag manager that routes it.
class ExposedTable : public TeskMatchTable
{
public:
    using TeskMatchTable::TeskMatchTable;
    using TeskMatchTable::dragEnterEvent;
    using TeskMatchTable::dropEvent;
    // What the view itself measures for a row from all its cells now.
    int viewsRowHint(int row) const { return QTableView::sizeHintForRow(row); }
};

// The owner's list: heap matches, deleted with the holder.
class MatchList
{
public:
    ~MatchList() { qDeleteAll(list); }
    QList<int> numbers() const
    {
        QList<int> out;
        for (const TeskMatch* match : list)
            out << match->m_number;
        return out;
    }
    TeskMatch* byNumber(int number) const
    {
        for (TeskMatch* match : list) {
            if (match->m_number == number)
                return match;
        }
        return nullptr;
    }
    QList<TeskMatch*> list;
};

// Answers the next popup menu: the handler gets the open menu and returns the
// action to choose, or null to close the menu without a choice.
class MenuAnswerer : public QObject
{
public:
    using Handler = std::function<QAction*(QMenu* menu)>;

    explicit MenuAnswerer(Handler handler)
        : m_handler(std::move(handler))
    {
        connect(&m_timer, &QTimer::timeout, this, &MenuAnswerer::poll);
        m_timer.start(10);
    }
    bool answered() const { return m_answered; }

private:
    void poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        m_timer.stop();
        m_answered = true;
        QAction* chosen = m_handler(menu);
        if (chosen && chosen->isEnabled()) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    }

    Handler m_handler;
    QTimer m_timer;
    bool m_answered = false;
};

} // namespace matchtable
