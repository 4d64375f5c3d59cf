#pragma once
// The walking tests (a list of roads or seeds, a test function for each)
// compare their list with their test functions: an entry without its
// function would never be walked, a function without its entry fails only
// when it runs.

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// The entries the test object's own slots stand for: entryOf names the
// entry of a slot, or gives an empty text for a slot of none.
inline QStringList slotEntries(const QObject& test, const std::function<QString(const QByteArray& slot)>& entryOf)
{
    QStringList entries;
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot)
            continue;
        const QString entry = entryOf(method.name());
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

// What differs between the list and the functions, for the failure
// message; empty when they agree. kind names an entry ("road", "seed");
// missing: further findings of the caller's own about entries (what else
// an entry lacks), reported with the entries listed without a function;
// functionLabel: put before a function's entry in the message.
inline QString listAndFunctionsDiffer(const QString& kind, const QStringList& listed, const QStringList& functions,
                                      QStringList missing = {}, const QString& functionLabel = {})
{
    for (const QString& entry : listed)
        if (!functions.contains(entry))
            missing << entry;
    QStringList withoutEntry;
    for (const QString& function : functions)
        if (!listed.contains(function))
            withoutEntry << functionLabel + function;
    if (missing.isEmpty() && withoutEntry.isEmpty())
        return QString();
    return QStringLiteral("%1s without their function: %2; functions without their %1: %3")
        .arg(kind, missing.join(QLatin1String(", ")), withoutEntry.join(QLatin1String(", ")));
}

} // namespace testsupport
