#pragma once
// The window that shows the outcome of a count or an addition; prints itself as one page.

#include <QWidget>

#include "platform/core/Platform.h"

class QLabel;
class QPushButton;

namespace qv {

class CountResultWindow : public QWidget {
    Q_OBJECT
public:
    explicit CountResultWindow(QWidget* parent = nullptr);

    QLabel *Heading = nullptr, *rowNameLabel = nullptr, *rowName = nullptr, *flagLabel = nullptr, *flagUsed = nullptr,
           *rangeLabel = nullptr, *dateRange = nullptr, *countedLabel = nullptr, *cellsCounted = nullptr, *totalLabel = nullptr,
           *total = nullptr, *WarningLabel = nullptr;
    QPushButton *HelpButton = nullptr, *PrintButton = nullptr, *okButton = nullptr;

    HelpTopic helpTopic = HelpTopic::Add;

    void Help();
    // The window as one page: without its buttons and without the accuracy note.
    void Print();

protected:
    // OK is the default: Enter (away from another button) and Escape close the window.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace qv
