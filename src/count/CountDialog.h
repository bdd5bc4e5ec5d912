#pragma once
// The dialog in which a count or an addition of marked cells is set up: flag, match rule,
// case, rows, date range and the row report. Not modal; Proceed is run by its owner.

#include <QDate>
#include <QDialog>
#include <optional>

#include "platform/core/Platform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;


namespace qv {

class CountDialog : public QDialog {
    Q_OBJECT
public:
    explicit CountDialog(QWidget* parent = nullptr);

    QLabel *exampleNote = nullptr, *addNote = nullptr, *rangeNote = nullptr, *fromLabel = nullptr, *toLabel = nullptr;
    QGroupBox *flagGroup = nullptr, *rangeGroup = nullptr;
    QRadioButton* matchOption[2] = {};
    QRadioButton* rowOption[2] = {};
    QCheckBox *IgnoreCase = nullptr, *PrintOption = nullptr;
    QLineEdit *flagBox = nullptr, *fromBox = nullptr, *toBox = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton *HelpButton = nullptr, *ProceedButton = nullptr, *CancelButton = nullptr;

    HelpTopic helpTopic = HelpTopic::Count;
    QDate oldFromDate, oldToDate;

    bool addMode() const;
    // The focus in the flag box with its text selected, so that a typed flag replaces it.
    void FocusFlagBox();
    // A date box's text read as a date; nullopt when it is none.
    static std::optional<QDate> ReadDate(const QString& text);
    static QString DateText(const QDate& date);

    // Validates a date box as leaving it does: false after a refusal (the box then holds
    // its stored date again and has the focus).
    bool ValidateBox(QLineEdit* box);

    // While a run goes on, the dialog sees key presses first (Escape closes it), and its
    // closing abandons the run.
    void setRunning(bool running);
    bool running() const { return running_; }
    bool closedDuringRun() const { return closedDuringRun_; }

signals:
    void proceedClicked();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void RowChoice();
    void ReportChoice();
    void Help();

    bool running_ = false;
    bool closedDuringRun_ = false;
    bool validating_ = false;
};

} // namespace qv
