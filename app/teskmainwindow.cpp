/*
 * Builds the shared hub frame (title, button column, help button and a document area) and runs the
 * hubs' dialogs. openChild puts a dialog into the document area, disables the button panel and
 * blocks in exec() until the dialog ends. close reads that disabled panel as the sign that a
 * dialog is still running and refuses to leave. help builds a help anchor from the hub's class
 * name and, if a sub-window is active, from its widget's class name. Language changes reach
 * retranslate through changeEvent.
 */
#include "app/teskmainwindow.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/helpviewer.h"
#include "widgets/olvintitle.h"

#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TeskMainWindow::TeskMainWindow(const QString& title, QWidget* parent, TeskDB* db)
    : QWidget(parent)
    , m_db(db)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new OlvinTitle(title, this);
    layout->addWidget(m_title);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(5, 0, 5, 5);
    layout->addLayout(body);

    auto* column = new QVBoxLayout;
    m_buttonPanel = new QWidget(this);
    column->addWidget(m_buttonPanel);
    column->addStretch(10);
    auto* helpRow = new QHBoxLayout;
    helpRow->addStretch(1);
    // Outside the button panel, so help stays usable while a dialog runs.
    m_helpButton = new QPushButton(gemoIcon(IconHelp), GemoBaseText::text(GemoBaseText::Help), this);
    m_helpButton->setObjectName(QStringLiteral("help"));
    connect(m_helpButton, &QPushButton::clicked, this, &TeskMainWindow::help);
    helpRow->addWidget(m_helpButton);
    helpRow->addStretch(1);
    column->addLayout(helpRow);
    body->addLayout(column);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stretch 30 against the column's default stretch of 0 gives all spare width to the document
    // area.
    body->addWidget(m_mdiArea, 30);

    // String-based connection, checked only at run time. The parent must provide an
    // openStartWindow() slot, or close() cannot return to the start window.
    if (parent)
        connect(this, SIGNAL(openStartWindow()), parent, SLOT(openStartWindow()));
}

TeskMainWindow::~TeskMainWindow() = default;

void TeskMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void TeskMainWindow::retranslate()
{
    m_helpButton->setText(GemoBaseText::text(GemoBaseText::Help));
}

int TeskMainWindow::openChild(QDialog* dialog)
{
    int result = -1;
    if (dialog) {
        QMdiSubWindow* sub = m_mdiArea->addSubWindow(dialog, Qt::Dialog);
        // The dialog is deleted when it closes. Its destroyed() signal then closes the sub-window
        // that held it, so no empty frame stays in the area.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, SIGNAL(destroyed()), sub, SLOT(close()));
        // The panel stays disabled for the whole of exec(). This blocks further hub buttons and
        // makes close() refuse.
        m_buttonPanel->setEnabled(false);
        result = dialog->exec();
        m_buttonPanel->setEnabled(true);
    }
    // Emitted after every call, also when no dialog was given, so listeners refresh even after an
    // attempt without a dialog.
    emit updateWettkampf();
    return result;
}

bool TeskMainWindow::close()
{
    if (!m_buttonPanel->isEnabled()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tesk"),
                        tr("Die aktuelle Aktion kann nicht unterbrochen werden!<br><br><b>Sie müssen "
                           "die laufende Aktion erst abschließen bevor Sie zum Hauptmenü wechseln "
                           "können!</b>"),
                        QMessageBox::Ok, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return false;
    }
    m_mdiArea->closeAllSubWindows();
    emit openStartWindow();
    return true;
}

void TeskMainWindow::help()
{
    if (QMdiSubWindow* sub = m_mdiArea->activeSubWindow()) {
        // Example: a club-data hub with the club dialog active gives
        // TeskClubDataWindow_TeskClubDataAdmin, since className() names the most derived class
        // that declares Q_OBJECT.
        QString anchor = QString::fromLatin1(metaObject()->className()) + QLatin1Char('_');
        if (sub->widget())
            anchor += QString::fromLatin1(sub->widget()->metaObject()->className());
        qDebug("anchor=%s", qPrintable(anchor));
        HelpViewer::showHelp(anchor);
    } else {
        HelpViewer::showHelp(metaObject()->className());
    }
    if (HelpViewer* viewer = HelpViewer::instance())
        viewer->setWindowIcon(window()->windowIcon());
}

// Newlines in the caption become spaces and markup is escaped before it goes into the bold
// heading. A three-line button caption therefore shows as one line.
void TeskMainWindow::tellNoDatabase(const QString& what)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tesk"),
                    tr("<b>%1</b><br><br>Es ist keine Datenbank geöffnet. Bitte öffnen oder erstellen Sie "
                       "eine Datenbank über das Menü <b>Datei</b>.")
                        .arg(QString(what).replace(QLatin1Char('\n'), QLatin1Char(' ')).toHtmlEscaped()),
                    QMessageBox::Ok, this);
    box.exec();
}
