#include "app/teskstartwindow.h"

#include "app/applicationwindow.h"
#include "app/gemoicon.h"
#include "app/olvintitle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

TeskStartWindow::TeskStartWindow(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OlvinTitle(tr("Tesk-Qt Startmenü"), this));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 10);
    grid->setColumnStretch(2, 10);
    grid->setRowStretch(0, 10);
    grid->setRowStretch(2, 10);
    layout->addLayout(grid);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame->setLineWidth(3);
    frame->setMidLineWidth(3);
    grid->addWidget(frame, 1, 1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* picture = new QLabel(frame);
    picture->setPixmap(startPicture());
    row->addWidget(picture);

    m_group = new QButtonGroup(this);
    auto* buttons = new QVBoxLayout;
    auto* clubs = new QPushButton(tr("Vereinsdaten"), frame);
    m_group->addButton(clubs, 1);
    buttons->addWidget(clubs);
    buttons->addSpacing(10);
    buttons->addWidget(new QLabel(tr("Wettkämpfe"), frame));
    auto* master = new QPushButton(tr("Stammdaten"), frame);
    m_group->addButton(master, 2);
    buttons->addWidget(master);
    auto* run = new QPushButton(tr("Durchführung"), frame);
    m_group->addButton(run, 4);
    buttons->addWidget(run);
    row->addLayout(buttons);
    frameLayout->addLayout(row);

    if (parent)
        connect(m_group, SIGNAL(buttonClicked(int)), parent, SLOT(setMainWindow(int)));

    frameLayout->addWidget(new QLabel(QStringLiteral("<html><hr></html>"), frame));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Version: ") + QStringLiteral("1.2.4.3"), frame));
    bottom->addStretch(5);
    auto* quit = new QPushButton(gemoIcon(IconClose), ApplicationWindow::menuText(99), frame);
    quit->setObjectName(QStringLiteral("quit"));
    // Through the application, so the main window's closing rules apply.
    connect(quit, SIGNAL(clicked()), qApp, SLOT(closeAllWindows()));
    bottom->addWidget(quit);
    frameLayout->addLayout(bottom);
}

QPixmap TeskStartWindow::startPicture()
{
    QPixmap pixmap(160, 160);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(60, 55), 100, QPointF(55, 50));
    shade.setColorAt(0, QColor(255, 170, 170));
    shade.setColorAt(0.4, QColor(220, 20, 20));
    shade.setColorAt(1, QColor(110, 0, 0));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(5, 5, 150, 150));
    return pixmap;
}
