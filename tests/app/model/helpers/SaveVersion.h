// What the saving helper writes as version `n` of its document, so the test that kills
// it can tell a whole version from a mixed one. Odd versions change the script alone
// (the package is updated in place); even ones the movie too (the package is swapped).
#pragma once

#include <QByteArray>
#include <QString>

namespace vantle::test {

inline QString versionText(int version) { return QStringLiteral("Version %1").arg(version); }

inline int versionOf(const QString& text)
{
    bool ok = false;
    const int version = text.startsWith(QLatin1String("Version ")) ? text.mid(8).toInt(&ok) : -1;
    return ok ? version : -1;
}

inline QByteArray movieFor(int version)
{
    const int generation = version - version % 2;
    QByteArray bytes(2 << 20, char('a' + generation % 26));
    bytes.prepend(QByteArray::number(generation) + '\n');
    return bytes;
}

} // namespace vantle::test
