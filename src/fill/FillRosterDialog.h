#pragma once
// Edit > Fill Roster... (and the block popup's Fill Roster...): which rows and days to
// fill and for how long, then the search on a thread of its own with the time, the best
// score so far in plain words, Stop (keep the best found) and Cancel (write nothing), and
// last a short report of what could not be met and why. The roster is read before the
// search and written after it, as one command, where the document lives.

#include <QDate>
#include <QDialog>
#include <memory>

#include "fill/core/RosterFill.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;
class QTimer;

namespace qv {

class RosterDoc;

class FillRosterDialog : public QDialog {
    Q_OBJECT
public:
    struct Proposal {
        QDate first, last;      // the days proposed
        int currentRow = -1;    // the cursor's roster row; -1 none
        int blockRow = -1;      // the chosen block's roster row; -1 none
        bool blockChosen = false;
        bool fromBlock = false;  // the block's row proposed
    };
    FillRosterDialog(RosterDoc& doc, const rules::RulesModel& model, const Proposal& proposal, QWidget* parent = nullptr);
    ~FillRosterDialog() override;

    // The time limit proposed when the dialog opens, kept per user.
    static int savedSeconds();

    bool running() const;
    // Reads the fields and starts the search; false when a field was refused.
    bool start();

    QRadioButton *allRows = nullptr, *blockRows = nullptr, *currentRow = nullptr;
    QLineEdit *fromBox = nullptr, *toBox = nullptr;
    QSpinBox* seconds = nullptr;
    QLabel *timeLine = nullptr, *bestLine = nullptr;
    QProgressBar* progress = nullptr;
    QPlainTextEdit* report = nullptr;
    QPushButton *fillButton = nullptr, *stopButton = nullptr, *cancelButton = nullptr, *closeButton = nullptr;

signals:
    // After the search: the outcome, written or not.
    void finished(const fill::RosterFillOutcome& outcome);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress(const fill::Progress& p);
    void searchDone();
    void showReport(const fill::RosterFillOutcome& out);

    RosterDoc& doc_;
    rules::RulesModel model_;
    Proposal proposal_;
    fill::FillJob job_;
    fill::Control control_;
    fill::Result result_;
    QThread* worker_ = nullptr;
    QTimer* clock_ = nullptr;
    qint64 startedMs_ = 0;
    int limit_ = 30;
};

} // namespace qv
