// Times Print Roster for Dates on the large synthetic roster: one year of every row printed
// to a PDF file through the real printer layer, in a 7-day and a 5-day week.
//   bench_printout [rows] [runs] [folder to keep the PDF files in]   (QT_QPA_PLATFORM=offscreen without a display)
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <limits>

#include "BenchSupport.h"
#include "platform/QtPlatform.h"
#include "print/RosterPrintout.h"
#include "store/RosterDoc.h"
#include "view/core/CodeColours.h"

using namespace qv;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    const QDate today(2026, 12, 16);
    QTemporaryDir dir;
    const QString file = bench::MakeSyntheticRoster(dir.filePath(QStringLiteral("BENCH.MDB")), rows, 2, today);
    auto db = Database::open(file);
    std::unique_ptr<RosterDoc> doc = db ? RosterDoc::open(*db) : nullptr;
    if (!doc) {
        out << "the synthetic roster could not be opened\n";
        return 1;
    }

    QtPlatform qt;
    setPlatform(&qt);
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    const ProposedOrientation landscape(true);

    // The synthetic roster's codes, coloured from the palette, so that cells and legend are painted.
    CellCodes codes;
    const char* const texts[] = {"D", "N", "E", "H", "P", "L", "OFF"};
    for (int i = 0; i < 7; ++i)
        codes.push_back({QString::fromLatin1(texts[i]), QStringLiteral("Code %1").arg(texts[i]),
                         ColourText(CodePalette()[size_t(i)])});

    out << "roster: " << rows << " rows, 2026 printed to PDF, median of " << runs << " runs\n";
    for (int weekLength : {7, 5}) {
        RosterPrintJob job;
        job.doc = doc.get();
        job.title = QStringLiteral("Bench roster");
        job.firstDay = DayNumber(2026, 1, 1);
        job.lastDay = DayNumber(2026, 12, 31);
        job.weekLength = weekLength;
        job.codes = codes;
        job.rosterFont = DrawnFont(FontSpec{QStringLiteral("Arial"), 9, false, false});
        job.titleFont = DrawnFont(FontSpec{QStringLiteral("Arial"), 14, true, false});
        const QString name = QStringLiteral("year%1.pdf").arg(weekLength);
        const QString pdf = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).filePath(name) : dir.filePath(name);
        int pages = 0;
        const double ms = bench::MedianMs(runs, [&] {
            qt.printer().setOutputFileName(pdf);
            RosterPrintout printout(job);
            printout.print(1, std::numeric_limits<int>::max());
            qt.endDoc();
            pages = printout.pageCount();
        });
        out << QStringLiteral("%1-day week: %2 pages, %3 KB").arg(weekLength).arg(pages).arg(QFileInfo(pdf).size() / 1024)
                   .leftJustified(52)
            << QString::number(ms, 'f', 1).rightJustified(9) << " ms   (goal under 3000 ms)\n";
        out.flush();
    }
    setPlatform(nullptr);
    return 0;
}
