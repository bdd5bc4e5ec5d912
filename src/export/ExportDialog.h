#pragma once
// File > Export...: what to export, the dates, the rows and the file, then the export with
// a progress bar and Cancel. The writing itself is the core's (export/core/RosterExport).

#include <QDate>
#include <QDialog>

#include "export/core/RosterExport.h"
#include "platform/core/Platform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qv {

class MainContext;

// What the export starts from: the roster as the window shows it now.
struct ExportSetup {
    RosterSnapshot rows;
    int currentRow = 0;
    bool onNewRowLine = false;   // the cursor stands below the last row
    QString rosterPath;
    QString title;
    CellCodes codes;             // the roster's codes, with their colours and descriptions
    std::vector<CodeTimes> codeTimes;
    int firstDay = 0;            // the first and last day on screen
    int lastDay = 0;
    std::shared_ptr<const rules::RulesModel> rules;  // the codes' meaning, for hours per person
};

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(const ExportSetup& setup, QWidget* parent = nullptr);

    QRadioButton *cellsCsv = nullptr, *totalsCsv = nullptr, *spreadsheet = nullptr, *calendar = nullptr;
    QComboBox* separatorBox = nullptr;
    QLineEdit* flagBox = nullptr;
    QRadioButton *matchBegins = nullptr, *matchContains = nullptr;
    QCheckBox* ignoreCase = nullptr;
    QLineEdit *fromBox = nullptr, *toBox = nullptr;
    QRadioButton *currentRow = nullptr, *allRows = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton *exportButton = nullptr, *cancelButton = nullptr;

    bool running() const { return running_; }
    // The file written by the last export that succeeded.
    QString writtenFile() const { return written_; }

public slots:
    void reject() override;
    // Every way of closing keeps the choices for the next export of this roster.
    void done(int result) override;

private:
    void restoreChoices();
    void storeChoices();
    // The file to write, asked with the format's filter and extension; a name with another
    // format's extension is asked about. Empty on Cancel.
    QString askFileName(ExportFormat format);
    void formatChanged();
    void runExport();
    // The request the boxes describe, or nullopt after telling the user what is wrong.
    std::optional<ExportRequest> readRequest();

    ExportSetup setup_;
    HelpTopic helpTopic_;
    bool running_ = false;
    bool cancelRequested_ = false;
    QString written_;
    QString folder_;   // where the last export of this roster went
};

// File > Export...
void ExportRosterData(MainContext& w);

} // namespace qv
