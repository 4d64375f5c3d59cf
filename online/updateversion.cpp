/*
 * Reads a version from the update server's answer line by line, checks its form, and compares two
 * versions part by part as whole numbers of any length, so long runs of digits never overflow.
 */
#include "online/updateversion.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace UpdateVersion {

QString fromServerAnswer(const QByteArray& body)
{
    static const QRegularExpression pattern(QStringLiteral("[0-9]+\\.[0-9]+"));
    int start = 0;
    while (start < body.size()) {
        int end = body.indexOf('\n', start);
        end = end < 0 ? body.size() : end + 1;
        QByteArray line = body.mid(start, end - start);
        start = end;
        const int zero = line.indexOf('\0');
        if (zero == 0)
            break;
        if (zero > 0)
            line.truncate(zero);
        const QString text = QString::fromUtf8(line);
        const QRegularExpressionMatch match = pattern.match(text);
        // A start of at most 1 allows one leading character: "v1.2" gives "1.2", but in "Version
        // 1.2" the match starts at 8, so the line is skipped.
        if (match.hasMatch() && match.capturedStart() <= 1)
            return text.mid(match.capturedStart()).simplified();
    }
    return QString();
}

bool isValid(const QString& version)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]+(\\.[0-9]+)+\\z"));
    return pattern.match(version).hasMatch();
}

namespace {

// Two runs of digits as numbers of any length.
int compareNumbers(QString a, QString b)
{
    // Leading zeros are dropped, keeping one digit, so the longer run is the larger number: "010"
    // equals "10", and "9" is below "10".
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int compare(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const int parts = qMax(left.size(), right.size());
    for (int i = 0; i < parts; ++i) {
        const int result = compareNumbers(left.value(i, QStringLiteral("0")),
                                          right.value(i, QStringLiteral("0")));
        if (result != 0)
            return result < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace UpdateVersion
