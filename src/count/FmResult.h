#pragma once
// The window that shows the outcome of a count or an addition; prints itself as one page.

#include <QWidget>

class QLabel;
class QPushButton;

namespace qv {

class FmResult : public QWidget {
    Q_OBJECT
public:
    explicit FmResult(QWidget* parent = nullptr);

    QLabel *Heading = nullptr, *Label2 = nullptr, *Rname = nullptr, *Label4 = nullptr, *FlagUsed = nullptr,
           *Label3 = nullptr, *DRange = nullptr, *Label6 = nullptr, *Ccounted = nullptr, *Label5 = nullptr,
           *Totaccum = nullptr, *WarningLabel = nullptr;
    QPushButton *HelpButton = nullptr, *PrintButton = nullptr, *OKbutton = nullptr;

    int helpContext = 28;

    void Help();
    // The window as one page: without its buttons and without the accuracy note.
    void Print();

protected:
    // OK is the default: Enter (away from another button) and Escape close the window.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace qv
