#pragma once
// What the tests of a switch of language share: a competition to show, and
// the switch as the main window makes it.

#include "competitiondocfixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

namespace languageswitch {

// "Cup", RV Nord against RV Süd with a player each: the first match 3:1,
// with matches matches in all. Its id, or 0.
inline int storeCup(docfixture::CompetitionDb& data, int matches)
{
    const QDate born(2001, 6, 1);
    const int north = data.addTeam(QStringLiteral("RV Nord"), 1,
                                   {{QStringLiteral("Anna"), QStringLiteral("Adler"), QString(), born}});
    const int south = data.addTeam(QStringLiteral("RV Süd"), 1,
                                   {{QStringLiteral("Bert"), QStringLiteral("Berg"), QString(), born}});
    TeskCompetition competition(data.db.get(), QStringLiteral("Cup"));
    competition.type = 2;
    competition.discipline = 1;
    competition.regularTime = 7;
    competition.setTeamId(1, north);
    competition.setTeamId(2, south);
    if (!competition.addMatch(1, 1, docfixture::match(1, 1, 2, QStringLiteral("3:1"))))
        return 0;
    if (matches > 1 && !competition.addMatch(1, 1, docfixture::match(2, 2, 1)))
        return 0;
    return competition.save() ? competition.ID : 0;
}

// The program's English and the toolkit's own texts of each language (the
// standard buttons), where the system has them, as the main window installs
// them from the folders "DE" and "EN".
class Speaker
{
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker() { removeAll(); }

    bool load()
    {
        m_withQt = m_englishQt.load(QStringLiteral("EN/qtbase.qm")) && m_germanQt.load(QStringLiteral("DE/qtbase.qm"));
        return m_english.load(QStringLiteral("EN/Dufa.qm"));
    }

    // As the main window switches: translators, then the database's cached
    // names, then the windows' own change events.
    void speak(bool inEnglish, TeskDB* db)
    {
        removeAll();
        if (inEnglish) {
            if (m_withQt)
                QCoreApplication::installTranslator(&m_englishQt);
            QCoreApplication::installTranslator(&m_english);
        } else if (m_withQt) {
            QCoreApplication::installTranslator(&m_germanQt);
        }
        db->languageChanged();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    void removeAll()
    {
        for (QTranslator* translator : {&m_english, &m_englishQt, &m_germanQt})
            QCoreApplication::removeTranslator(translator);
    }

private:
    QTranslator m_english;
    QTranslator m_englishQt;
    QTranslator m_germanQt;
    bool m_withQt = false;
};

} // namespace languageswitch
