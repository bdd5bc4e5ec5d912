#pragma once
// The dialog that asks which text to mark down the current day's column.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

struct Module1;

class FrmMarkHols : public QDialog {
    Q_OBJECT
public:
    // Text1 starts with PubHolText; "Yes - Mark column" writes it back and confirms.
    FrmMarkHols(Module1& m, QWidget* parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Module1& m;
};

} // namespace qv
