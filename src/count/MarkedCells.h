#pragma once
// Count Marked Cells, Add Marked Cells and Print a Row Report (How to): the dialog set up
// for its mode, Proceed run over a snapshot of the rows, the result window filled.

#include <QPointer>
#include <QString>

#include "count/core/CountEngine.h"

namespace qv {

class MainContext;
class CountDialog;
class CountResultWindow;

class MarkedCells {
public:
    explicit MarkedCells(MainContext& w);
    ~MarkedCells();

    void CountMarkedCells();
    void AddMarkedCells();
    void PrintReportHowTo();

    // The windows while they are open; null otherwise.
    CountDialog* dialog() const;
    CountResultWindow* result() const;

    // How often a run lets pending events through; zero: after every day.
    std::chrono::milliseconds slice{30};

    // A report line: the name padded to 30, the count, the whole padded to 45, the total.
    static QString ReportLine(const CountRowResult& row);

private:
    CountDialog* LoadDialog();
    void SetDates(CountDialog* d);
    void Proceed();
    void ShowResult(const CountRequest& request, const CountResult& r, const QString& rowName);

    MainContext& w;
    QPointer<CountDialog> count_;
    QPointer<CountResultWindow> result_;
};

} // namespace qv
