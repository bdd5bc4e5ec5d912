#pragma once
// A Python check on a file (openpyxl, icalendar: the readers other programs use), for
// tests of exported files.

#include <QProcess>
#include <QString>

namespace qv::test {

// Runs the script with the file as its argument; its output, or a failure text.
inline QString python(const QString& script, const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace qv::test
