#pragma once
// The results-service client as the source of the entry import: one client
// of its own, made without parent and deleted with the source. Reads wait
// for their answers like every read of the client.

#include "entries/cycleballimport.h"

#include <memory>

class CycleballEU;

class CycleballImportSource : public CycleballImport::Source
{
public:
    CycleballImportSource();
    ~CycleballImportSource() override;

    bool chooseFederation() override;
    QString defaultNation() const override;
    void setDefaultNation(const QString& nation) override;
    bool selectCompetition() override;
    GemoDBList<Club> clubs(QList<Gym>* gyms) override;
    QStringList teamClubs() override;
    QString errorText() const override;

private:
    std::unique_ptr<CycleballEU> m_client;
};
