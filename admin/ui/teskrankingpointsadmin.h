#pragma once
// The administration of the ranking-point systems: one listing of all
// systems, opened in the ranking-point editor.

#include "admin/ui/teskadminbase.h"

class TeskRankingPointsAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    TeskRankingPointsAdmin(QWidget* parent, TeskDB* db);
    ~TeskRankingPointsAdmin() override;
};
