#pragma once
// The club-data hub: one button for the club administration, which also
// opens by itself as soon as the hub is shown.

#include "app/teskmainwindow.h"

class QPushButton;

class TeskClubDataWindow : public TeskMainWindow
{
    Q_OBJECT
public:
    TeskClubDataWindow(QWidget* parent, TeskDB* db);

protected:
    void retranslate() override;

private slots:
    void clubAdmin();

private:
    QPushButton* m_clubButton = nullptr;
};
