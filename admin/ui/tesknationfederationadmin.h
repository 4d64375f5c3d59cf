#pragma once
// The administration of the master-data tables ("Stammdaten bearbeiten"):
// one tab each for leagues, federations and nations.

#include "admin/ui/teskadminbase.h"

class TeskNationFederationAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    TeskNationFederationAdmin(QWidget* parent, TeskDB* db);
};
