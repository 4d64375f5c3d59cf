#pragma once
// The homepage of a competition: one self-contained HTML page with the
// overall ranking, the teams and every match day's groups. The page is
// published, so every text from the competition is escaped here or by the
// fragment that brings it. Its texts are translated in the context of the
// competition editor that offers the page.

#include <QDate>
#include <QString>

class TeskCompetition;

class TeskHomepage
{
public:
    // serviceUrl and serviceName describe the results-service link; an empty
    // url leaves the link out. today goes into the footer.
    static QString html(TeskCompetition& competition, const QString& serviceUrl,
                        const QString& serviceName, const QDate& today);

    // Writes the page as UTF-8, all or nothing (an existing file stays as it
    // was on failure). On failure error holds why, in the user's language
    // (WriteFailure).
    static bool writeFile(const QString& fileName, const QString& html, QString* error);

    // Fragments of other parts carry fixed widths that break the page's grid.
    static QString withoutWidths(QString fragment);
};
