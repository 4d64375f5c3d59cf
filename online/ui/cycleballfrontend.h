#pragma once
// The windows of the results-service client: the wait window shown while a
// client waits for an answer (its Abbrechen, Escape or its close ends the
// waits, as a close request to another window does), and the choice of a federation or a league in
// a CycleballDialog. The program installs one instance with
// CycleballEU::installFrontend for its lifetime.
//
// The "TEST" choice of the service's development host is offered only
// when the settings store (SettingsStore) holds true under
// developerSettingKey; the program has no window for it, a developer sets
// it by hand.
//
// Its texts are those of the client and are translated as such.

#include "online/cycleballeu.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class CycleballDialog;
class QWidget;
class WorkInputHold;

class CycleballFrontend : public CycleballEU::Frontend
{
public:
    // The settings store's key of the developer choice.
    static const char* const developerSettingKey;

    CycleballFrontend();
    ~CycleballFrontend() override;

    void setWaiting(CycleballEU& client, bool waiting) override;
    QString chooseFederation(CycleballEU& client) override;
    QString chooseLeague(CycleballEU& client) override;
    QString askPin(QObject* owner, const QString& label) override;
    QString chooseUploadFolder(const QString& startFolder, const QString& preselect) override;
    void openInBrowser(const QUrl& address) override;

    // The wait window, made at the first wait; null before.
    QWidget* waitWindow() const { return m_waitWindow.get(); }

private:
    // Shows the dialog as a modal window, lets read() fetch the choices
    // meanwhile and waits for the user. The chosen value, or empty when
    // the user cancelled.
    QString choose(CycleballEU& client, const QString& waitingText,
                   const std::function<void(CycleballDialog&)>& read);
    void updateWaitWindow();
    QWidget* waitOwnerWindow() const;
    void placeWaitWindow(QWidget* over);
    // Room for the wait window's title and the buttons of its title bar.
    static int minimumWaitWidth(const QWidget& window);
    // The icon, three buttons and the margins, each about a title bar high.
    static constexpr int waitTitleButtons = 6;

    // Holds the user's input while any client waits, for the window that
    // shows the waiting.
    void holdInputWhileWaiting();
    // Ends every wait now running, and the choice they run in, as their
    // Cancel.
    void cancelWaits();

    std::unique_ptr<QWidget> m_waitWindow;
    // While a client waits, the user's input reaches only the wait window
    // (or the choice dialog showing the waiting), and a close request
    // elsewhere ends the waits.
    std::unique_ptr<WorkInputHold> m_hold;
    // The clients waiting now; a client deleted while it waits drops out.
    QList<QPointer<CycleballEU>> m_waiting;
    // While a choice dialog is open it shows the waiting itself.
    QPointer<CycleballDialog> m_dialog;
    // Keeps the connections to waiting clients no longer than this object.
    QObject m_context;
};
