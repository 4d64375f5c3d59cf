#pragma once
// The competition-data subtree of the XML competition file
// ("competition_data"): the settings of the competition, its days and groups
// as option vectors, and every match with its results, conditions and cards.
// It works for one TeskXmlConverter and fills that converter's m_message and
// m_unplaced; it keeps nothing of its own.

#include "competition/teskcompetitionheader.h"
#include "competition/teskmatch.h"

#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class TeskCompetition;
class TeskMatchDay;
class TeskMatchGroup;
class TeskXmlConverter;

class TeskXmlCompetitionData
{
public:
    explicit TeskXmlCompetitionData(TeskXmlConverter& converter);

    // The highest option index a competition, day or group uses.
    static int maxOptionIndex();
    // The operations of the same names of TeskXmlConverter.
    int writeCompetitionData(QDomNode& parent, const TeskCompetition& competition);
    QDomElement writeOptions(QDomNode& parent, const QVector<QVariant>& options);
    QDomElement writeMatches(QDomNode& parent, const QList<TeskMatch>& matches);
    bool readCompetition(const QDomNode& node, TeskCompetition& competition);
    QString competitionRefusal(const QDomNode& node);
    bool readOptions(const QDomNode& parent, QVector<QVariant>& options);
    bool readMatches(const QDomNode& parent, QList<TeskMatch>& matches, TeskCompetition* competition);

private:
    // Why the competition of the document could not be read, as far as that
    // needs no database; empty when nothing stands against it.
    QString structureRefusal(const QDomNode& node);
    // The document's competition header, true when it is complete (an
    // identifier, a known type and state).
    bool readCompleteHeader(const QDomNode& node, TeskCompetitionHeader& header);
    // The steps of readCompetition, in its order.
    void takeHeader(const TeskCompetitionHeader& header, TeskCompetition& competition);
    bool readCompetitionOptions(const QDomElement& data, TeskCompetition& competition);
    bool readMatchDay(const QDomNode& dayNode, TeskCompetition& competition, TeskMatchDay& day);
    bool readMatchGroup(const QDomNode& groupNode, TeskCompetition& competition, TeskMatchGroup& group);
    // Adds to m_unplaced what the options name but the database lacks.
    void noteUnplaced(const TeskCompetition& competition, const QVector<QVariant>& options);
    void noteUnplaced(const TeskMatchGroup& group, const QVector<QVariant>& options);

    TeskXmlConverter& m_converter;
};
