#include "app/singleinstance.h"

#include "app/chosenlanguage.h"
#include "app/runtimedir.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& name)
    : QObject(nullptr)
    , m_name(name)
{
    // The folder is checked before connecting, too: a socket in a folder that
    // others can write may belong to someone else, who would get the files.
    QString why;
    const QString path = serverPath(name, &why);
    if (!why.isEmpty())
        qDebug() << "SingleInstance: passed over" << why;
    m_first = true;
    if (path.isEmpty()) {
        m_unguarded = QStringLiteral("no private folder for the socket (%1)").arg(why);
        qWarning().noquote() << "SingleInstance: running without the guard:" << m_unguarded;
        return;
    }

    QLocalSocket client;
    client.connectToServer(path, QIODevice::ReadWrite);
    if (client.waitForConnected(waitMs)) {
        qDebug() << "Connected!";
        m_first = false;
        QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty())
            arguments.removeFirst();
        arguments.removeDuplicates();
        client.write(encodeArguments(arguments));
        client.flush();
        client.waitForBytesWritten(waitMs);
        client.close();
        client.disconnectFromServer();
        return;
    }
    client.abort();
    listen(path);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::listen(const QString& path)
{
    m_server = std::make_unique<QLocalServer>();
    // Only this user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = m_server->listen(path);
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered above, so the name is a leftover of a crashed run.
        QLocalServer::removeServer(path);
        listening = m_server->listen(path);
    }
    if (listening) {
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::newConnection);
    } else {
        m_unguarded = QStringLiteral("listen failed: %1").arg(m_server->errorString());
        qWarning().noquote() << "SingleInstance: running without the guard:" << m_unguarded;
    }
    qDebug() << m_server->fullServerName();
}

QString SingleInstance::socketName(const QString& name)
{
    return name + QLatin1Char('-') + QString::number(::getuid());
}

QString SingleInstance::serverPath(const QString& name, QString* why)
{
    const QString socket = socketName(name);
    const QString folder = runtimedir::socketFolder(socket, why);
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + socket;
}

QByteArray SingleInstance::encodeArguments(const QStringList& arguments)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    return message;
}

QStringList SingleInstance::decodeArguments(const QByteArray& message)
{
    QDataStream stream(message);
    // Every string takes at least its 4-byte length field, so a larger count
    // is malformed. The stream's own list reader would first reserve room for
    // the count as given, and a huge count ends the process there.
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0 || count > (message.size() - 4) / 4)
        return QStringList();
    QStringList list;
    list.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString text;
        stream >> text;
        if (stream.status() != QDataStream::Ok)
            return QStringList();
        list << text;
    }
    return list;
}

bool SingleInstance::mayStart()
{
    if (m_first)
        return true;
    if (QCoreApplication::arguments().size() != 1)
        return false;
    // Asked before any window: in the language the user chose last.
    const ChosenLanguage language;
    QMessageBox box(QMessageBox::Critical,
                    tr("Programmstart"),
                    tr("Das Programm <b>%1</b> scheint <b>schon einmal gestartet</b> zu sein.<br>"
                       "Wenn das Programm mehrfach gestartet wird, kann es zu <b>Datenverlusten</b> "
                       "kommen! <br><br>Wollen Sie das Programm <b>trotzdem (noch einmal) starten</b>?")
                        .arg(m_name),
                    QMessageBox::Yes | QMessageBox::No, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void SingleInstance::newConnection()
{
    qDebug() << "SingleInstance::newConnection()";
    QLocalSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // Read until the sender stops, but never block the GUI longer than one
    // wait in all, and never take more than the cap.
    QByteArray buffer;
    QElapsedTimer clock;
    clock.start();
    while (buffer.size() <= maxMessageBytes) {
        buffer += socket->readAll();
        if (socket->state() != QLocalSocket::ConnectedState && socket->bytesAvailable() == 0)
            break;
        const int left = waitMs - int(clock.elapsed());
        if (left <= 0 || !socket->waitForReadyRead(left)) {
            buffer += socket->readAll();
            break;
        }
    }
    QStringList list;
    if (buffer.size() <= maxMessageBytes) {
        qDebug("got %d bytes", buffer.size());
        list = decodeArguments(buffer);
    } else {
        qDebug("got more than %d bytes, ignored", maxMessageBytes);
    }
    qDebug() << list;
    socket->close();
    emit gotRequest(list);
}
