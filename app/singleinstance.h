#pragma once
// Lets only one process of the program run per user: a later process hands
// its arguments to the first one over a local socket, or asks before it
// starts a second time.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance() override;

    // A later process without arguments asks whether to start anyway, in
    // the language the user chose last (the settings store of the
    // application's names, the language folders in the current folder).
    bool mayStart();
    bool isFirstInstance() const { return m_first; }
    // Why later processes cannot reach this first one (no private folder for
    // the socket, or listening failed); empty while it listens.
    QString unguardedReason() const { return m_unguarded; }
    // The socket name actually used: the program word and the user, so that
    // users of one machine never reach each other's program.
    static QString socketName(const QString& name);
    // The full path of the socket, in a folder only this user can write
    // (checked anew at each call); empty when there is no such folder.
    static QString serverPath(const QString& name, QString* why = nullptr);
    static QByteArray encodeArguments(const QStringList& arguments);
    static QStringList decodeArguments(const QByteArray& message);

    // A forwarded list larger than this is not read.
    static constexpr int maxMessageBytes = 64 * 1024;
    static constexpr int waitMs = 1000;

signals:
    void gotRequest(QStringList request);

private slots:
    void newConnection();

private:
    void listen(const QString& path);

    bool m_first = false;
    QString m_name;
    QString m_unguarded;
    std::unique_ptr<QLocalServer> m_server;
};
