#pragma once
// The administration of the card reasons: one listing per card type, so
// that "Neu" creates a reason of the type of the current tab.

#include "admin/ui/teskadminbase.h"

class TeskCardReasonAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    TeskCardReasonAdmin(QWidget* parent, TeskDB* db);
    ~TeskCardReasonAdmin() override;
};
