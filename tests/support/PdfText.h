#pragma once
// The text of a PDF file as pdftotext lays it out, for tests that print to a file.

#include <QProcess>
#include <QString>

namespace qv::test {

inline QString PdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace qv::test
