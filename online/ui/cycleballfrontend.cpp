#include "online/ui/cycleballfrontend.h"

#include "widgets/settingsstore.h"
#include "widgets/workinputhold.h"
#include "online/ui/cycleballdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <QVBoxLayout>

const char* const CycleballFrontend::developerSettingKey = "Developer/CycleballTestHost";

CycleballFrontend::CycleballFrontend() = default;

CycleballFrontend::~CycleballFrontend() = default;

void CycleballFrontend::setWaiting(CycleballEU& client, bool waiting)
{
    if (waiting) {
        if (!m_waiting.contains(&client)) {
            m_waiting << &client;
            // A client deleted during its wait never says that it stopped.
            QObject::connect(&client, &QObject::destroyed, &m_context,
                             [this] { updateWaitWindow(); });
        }
    } else {
        m_waiting.removeAll(&client);
        QObject::disconnect(&client, &QObject::destroyed, &m_context, nullptr);
    }
    updateWaitWindow();
}

void CycleballFrontend::updateWaitWindow()
{
    m_waiting.removeAll(QPointer<CycleballEU>());
    const bool show = !m_waiting.isEmpty() && !m_dialog;
    if (show && !m_waitWindow) {
        // A dialog window wide enough for its title beside the title bar's
        // buttons: a narrow one shows only "..." there.
        // Not modal: a modal window would have the toolkit drop the close
        // requests of the windows under it, which end the waits. Its
        // Cancel, Escape and its own close reject it, and that ends the
        // waits as a close request to another window does.
        auto window = std::make_unique<QDialog>(nullptr);
        window->setWindowTitle(CycleballEU::displayName);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLabel(QCoreApplication::translate("CycleballEU", "Die Daten werden geladen.<br>Bitte warten.."),
                                     window.get()));
        // The toolkit's own Cancel, in the user's language; not the default
        // button, so that a Return typed into the wait does not end it.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, window.get());
        for (QAbstractButton* button : buttons->buttons()) {
            if (auto* push = qobject_cast<QPushButton*>(button)) {
                push->setAutoDefault(false);
                push->setDefault(false);
            }
        }
        QObject::connect(buttons, &QDialogButtonBox::rejected, window.get(), &QDialog::reject);
        QObject::connect(window.get(), &QDialog::rejected, &m_context, [this] { cancelWaits(); });
        layout->addWidget(buttons);
        window->setMinimumWidth(minimumWaitWidth(*window));
        m_waitWindow = std::move(window);
    }
    holdInputWhileWaiting();
    if (!m_waitWindow)
        return;
    if (show && !m_waitWindow->isVisible()) {
        QWidget* over = waitOwnerWindow();
        placeWaitWindow(over);
        // Tied to that window before it is shown, for the window manager
        // reads the tie when the window appears (without one it is tied to
        // the program's hidden window): it stays above it and goes with
        // it, without being owned by it.
        m_waitWindow->winId();
        if (QWindow* window = m_waitWindow->windowHandle())
            window->setTransientParent(over ? over->windowHandle() : nullptr);
    }
    m_waitWindow->setVisible(show);
    holdInputWhileWaiting();
}

void CycleballFrontend::holdInputWhileWaiting()
{
    if (m_waiting.isEmpty()) {
        m_hold.reset();
        return;
    }
    if (!m_hold)
        m_hold = std::make_unique<WorkInputHold>([this] { cancelWaits(); });
    m_hold->setOwnWindow(m_dialog ? static_cast<QWidget*>(m_dialog.data()) : m_waitWindow.get());
}

void CycleballFrontend::cancelWaits()
{
    // A wait inside a choice ends with the choice, as its Cancel does.
    if (m_dialog)
        m_dialog->reject();
    const QList<QPointer<CycleballEU>> waiting = m_waiting;
    for (const QPointer<CycleballEU>& client : waiting) {
        if (client)
            client->cancelWait();
    }
}

int CycleballFrontend::minimumWaitWidth(const QWidget& window)
{
    // The manager draws the title in a font of its own, often a bold one,
    // between the window's icon and its buttons, each with a margin: with
    // only the width of the plain title and the buttons it elided the name.
    QFont bold = window.font();
    bold.setBold(true);
    const int title = std::max(window.fontMetrics().horizontalAdvance(window.windowTitle()),
                               QFontMetrics(bold).horizontalAdvance(window.windowTitle()));
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return title + title / 4 + waitTitleButtons * titleBar;
}

QWidget* CycleballFrontend::waitOwnerWindow() const
{
    // The window of the client that waits (the competition's window for
    // the live link), else the active one.
    QWidget* over = nullptr;
    for (const QPointer<CycleballEU>& client : qAsConst(m_waiting)) {
        if (auto* widget = client ? qobject_cast<QWidget*>(client->owner()) : nullptr) {
            over = widget->window();
            break;
        }
    }
    if (!over)
        over = QApplication::activeWindow();
    return over == m_waitWindow.get() ? nullptr : over;
}

void CycleballFrontend::placeWaitWindow(QWidget* over)
{
    // Never in a corner of the screen, away from what the user looks at.
    if (!over)
        return;
    m_waitWindow->adjustSize();
    const QRect area = over->frameGeometry();
    m_waitWindow->move(area.center() - m_waitWindow->rect().center());
}

QString CycleballFrontend::choose(CycleballEU& client, const QString& waitingText,
                                  const std::function<void(CycleballDialog&)>& read)
{
    QWidget* parent = qobject_cast<QWidget*>(client.parent());
    if (!parent)
        parent = QApplication::activeWindow();
    CycleballDialog dialog(parent);
    dialog.setText(waitingText);
    bool finished = false;
    const QPointer<CycleballEU> waiting(&client);
    // Cancel while the choices are read ends their request, not only the
    // window.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished, waiting] {
        finished = true;
        if (waiting)
            waiting->cancelWait();
    });

    const QPointer<CycleballDialog> previous = m_dialog;
    m_dialog = &dialog;
    updateWaitWindow();
    // Modal from the start, so that nothing else is started meanwhile; the
    // read below runs the event loop while the dialog shows its waiting text.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();

    const QPointer<CycleballEU> alive(&client);
    {
        // While the choices are read, only the dialog takes the user's
        // input; a close request elsewhere is its Cancel.
        WorkInputHold hold([&dialog] { dialog.reject(); });
        hold.setOwnWindow(&dialog);
        read(dialog);
    }
    QString value;
    if (alive && !finished)
        dialog.exec();
    if (alive && dialog.result() == QDialog::Accepted)
        value = dialog.value();
    m_dialog = previous;
    updateWaitWindow();
    return value;
}

QString CycleballFrontend::chooseFederation(CycleballEU& client)
{
    return choose(client, QCoreApplication::translate("CycleballEU", "Einen Moment bitte, es werden die möglichen Verbände ermittelt ..."),
                  [&client](CycleballDialog& dialog) {
                      const QPointer<CycleballEU> alive(&client);
                      QStringList choices = client.getFederations();
                      if (!alive || !dialog.isVisible())
                          return;
                      if (choices.isEmpty()) {
                          dialog.setText(QCoreApplication::translate("CycleballEU", "Es konnten keine Verbände ermittelt werden!")
                                         + QStringLiteral("<p>")
                                         + client.errorText().toHtmlEscaped());
                          return;
                      }
                      if (SettingsStore::read(QLatin1String(developerSettingKey)).toBool())
                          choices << QStringLiteral("TEST|") + CycleballEU::developmentUrl();
                      dialog.setChoices(choices);
                  });
}

QString CycleballFrontend::chooseLeague(CycleballEU& client)
{
    return choose(client, QCoreApplication::translate("CycleballEU", "Einen Moment bitte, es werden die möglichen Ligen/Turniere ermittelt ..."),
                  [&client](CycleballDialog& dialog) {
                      const QPointer<CycleballEU> alive(&client);
                      const QList<CycleballEU::League> leagues = client.getLeagues();
                      if (!alive || !dialog.isVisible())
                          return;
                      QStringList choices;
                      for (const CycleballEU::League& league : leagues)
                          choices << league.longName + QLatin1Char('|') + league.shortName;
                      if (choices.isEmpty()) {
                          dialog.setText(QCoreApplication::translate("CycleballEU", "Es konnten keine Ligen/Turniere ermittelt werden!")
                                         + QStringLiteral("<p>")
                                         + client.errorText().toHtmlEscaped());
                          return;
                      }
                      dialog.setChoices(choices);
                  });
}

QString CycleballFrontend::askPin(QObject* owner, const QString& label)
{
    QWidget* parent = qobject_cast<QWidget*>(owner);
    if (!parent)
        parent = QApplication::activeWindow();
    // The PIN is a secret: typed hidden and kept by the caller in memory only.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QString());
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QString CycleballFrontend::chooseUploadFolder(const QString& startFolder, const QString& preselect)
{
    // The toolkit's own dialog, so that a folder can be chosen for saving.
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setModal(true);
    dialog.setDirectory(startFolder);
    if (!preselect.isEmpty())
        dialog.selectFile(preselect);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void CycleballFrontend::openInBrowser(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}
