#pragma once
// Hands a message to the desktop's mail program through a "mailto:" link.

#include <QString>
#include <QStringList>

QString mailLink(const QStringList& to, const QString& subject, const QString& body,
                 const QStringList& attachments);
void sendMail(const QStringList& to, const QString& subject, const QString& body,
              const QStringList& attachments);
