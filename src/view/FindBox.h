#pragma once
// Edit > Find...: a text, looked for in the names or in the cells (beginning with it or
// containing it, case ignored). It stays open beside the roster; Find Next and Find
// Previous (F3, Shift+F3) ask `find`, and Escape closes it.

#include <QDialog>
#include <functional>

#include "view/core/FindCells.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace qv {

class FindBox : public QDialog {
    Q_OBJECT
public:
    explicit FindBox(QWidget* parent);
    // What the box asks for; the current cell and the days are the caller's.
    FindRequest request(bool backwards) const;
    std::function<void(bool backwards)> find;
    QLineEdit* textBox() const { return text; }
    // A line under the choices: that the search went round, or nothing.
    void setNote(const QString& note);
    QString note() const;

private:
    QLineEdit* text;
    QRadioButton* names;
    QRadioButton* begins;
    QLabel* noteLabel;
};

} // namespace qv
