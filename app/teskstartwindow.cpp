/*
 * Builds the start menu: a title, then a centred raised frame with a drawn picture beside the area
 * buttons, a separator line, and a row with the version label and a quit button. The area buttons
 * share a button group whose ids are sent to the parent's setMainWindow(int). All texts are set by
 * retranslate, both at the end of the constructor and on every language change.
 */
#include "app/teskstartwindow.h"

#include "app/applicationwindow.h"
#include "widgets/gemoicon.h"
#include "widgets/olvintitle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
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
    m_title = new OlvinTitle(this);
    layout->addWidget(m_title);

    // Stretch 10 in the outer rows and columns and none in the middle keeps the frame at its size
    // hint in the centre cell (1,1).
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
    auto* clubs = new QPushButton(frame);
    // The ids are the Area values 1, 2 and 4, not button positions, and they are what the parent
    // receives.
    m_group->addButton(clubs, ClubData);
    buttons->addWidget(clubs);
    buttons->addSpacing(10);
    // A plain label, not a button, so it stays outside the group and sends no id.
    m_competitions = new QLabel(frame);
    buttons->addWidget(m_competitions);
    auto* master = new QPushButton(frame);
    m_group->addButton(master, MasterData);
    buttons->addWidget(master);
    auto* run = new QPushButton(frame);
    m_group->addButton(run, Operation);
    buttons->addWidget(run);
    row->addLayout(buttons);
    frameLayout->addLayout(row);

    // Without a parent nothing is connected and the area buttons do nothing.
    if (parent)
        connect(m_group, SIGNAL(buttonClicked(int)), parent, SLOT(setMainWindow(int)));

    frameLayout->addWidget(new QLabel(QStringLiteral("<html><hr></html>"), frame));

    auto* bottom = new QHBoxLayout;
    m_version = new QLabel(frame);
    bottom->addWidget(m_version);
    bottom->addStretch(5);
    // Icon only at this point; retranslate gives the button the application's quit caption.
    m_quit = new QPushButton(gemoIcon(IconClose), QString(), frame);
    m_quit->setObjectName(QStringLiteral("quit"));
    // Through the application, so the main window's closing rules apply.
    connect(m_quit, &QPushButton::clicked, qApp, &QApplication::closeAllWindows);
    bottom->addWidget(m_quit);
    frameLayout->addLayout(bottom);
    // Must come after every widget above exists, since retranslate sets the text of each of them.
    retranslate();
}

void TeskStartWindow::retranslate()
{
    m_title->setText(tr("Tesk-Qt Startmenü"));
    m_group->button(ClubData)->setText(tr("Vereinsdaten"));
    m_competitions->setText(tr("Wettkämpfe"));
    m_group->button(MasterData)->setText(tr("Stammdaten"));
    m_group->button(Operation)->setText(tr("Durchführung"));
    m_version->setText(tr("Version: ") + QStringLiteral("1.2.4.3"));
    m_quit->setText(ApplicationWindow::menuText(MenuText::QuitId));
}

void TeskStartWindow::changeEvent(QEvent* event)
{
    // The start window stays while the language changes: its texts follow.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QPixmap TeskStartWindow::startPicture()
{
    QPixmap pixmap(160, 160);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The focal point lies up and left of the centre, so the bright spot sits off-centre like a
    // highlight. The colour runs from pale pink at the focus through red at 40 percent to dark red
    // at radius 100. The ball of 150 pixels keeps a 5-pixel transparent margin.
    QRadialGradient shade(QPointF(60, 55), 100, QPointF(55, 50));
    shade.setColorAt(0, QColor(255, 170, 170));
    shade.setColorAt(0.4, QColor(220, 20, 20));
    shade.setColorAt(1, QColor(110, 0, 0));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(5, 5, 150, 150));
    return pixmap;
}
