#pragma once
// Client of the cycle-ball results service. For now it offers the checks
// around a competition's service parameters, which need no connection: the
// competition's state check and the homepage export call them statically.

#include "competition/teskcompetition.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

class QWidget;

// The domain under which the results service's federation hosts live.
extern const QString cycleballDomain;

class CycleballEU : public QObject
{
    Q_OBJECT

public:
    // The service's name in window titles and messages.
    static const QString displayName;

    explicit CycleballEU(QWidget* parent = nullptr);
    ~CycleballEU() override;

    // All three parameters are set; otherwise false, with a notice unless
    // silent.
    static bool paramsComplete(const TeskCompetition::ServiceParams& params, QWidget* parent,
                               bool silent);
    // The league's page on the service; empty while a parameter is missing.
    static QString leagueUrl(const TeskCompetition::ServiceParams& params);
    // The service accepts a team name only when it is numbered ("... 2",
    // "... II") or equals the one club of its players. false lists the
    // failing teams in details, one block per team with suggested names.
    static bool checkTeamNames(const TeskCompetition& competition, QString& message,
                               QString& details);

private:
    QWidget* m_parentWidget = nullptr;
};
