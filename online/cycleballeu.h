#pragma once
// Client of the cycle-ball results service. For now it offers the checks
// around a competition's service parameters, which need no connection: the
// homepage export calls them statically. The competition's own state check
// uses TeamNameCheck, where the rules live.

#include "competition/teskcompetition.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

// The domain under which the results service's federation hosts live.
extern const QString cycleballDomain;

class CycleballEU : public QObject
{
    Q_OBJECT

public:
    // The service's name in window titles and messages.
    static const QString displayName;

    explicit CycleballEU(QObject* parent = nullptr);
    ~CycleballEU() override;

    // All three parameters are set; otherwise false, with a notice through
    // the user prompt unless silent. The notice goes over the active window;
    // context is kept for older callers and not used.
    static bool paramsComplete(const TeskCompetition::ServiceParams& params, QObject* context,
                               bool silent);
    // The league's page on the service; empty while a parameter is missing.
    static QString leagueUrl(const TeskCompetition::ServiceParams& params);
    // TeamNameCheck::checkTeamNames, for the callers of the online client.
    static bool checkTeamNames(const TeskCompetition& competition, QString& message,
                               QString& details);
};
