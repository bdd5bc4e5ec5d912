#pragma once
// Tools > Check Rules...: every rule the roster breaks over a chosen range of days, by person
// and day, and the range's score. Not modal, so that the clerk can mend a cell and check
// again; a double click (or Enter) on a line asks the window to go to its cell.

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class Database;
class RosterDoc;

class CheckRulesWindow : public QDialog {
    Q_OBJECT
public:
    explicit CheckRulesWindow(QWidget* parent = nullptr);

    // The roster checked (both from the window; none while no roster is open).
    void setRoster(const RosterDoc* doc, Database* db);
    // The dates the boxes hold when the window opens.
    void proposeRange(const QDate& first, const QDate& last);
    // Reads the boxes and lists the breaks; false (nothing listed) when a date was refused
    // or the rules could not be read.
    bool check();

    QLineEdit* fromBox() const { return fromBox_; }
    QLineEdit* toBox() const { return toBox_; }
    QTreeWidget* breakList() const { return list_; }
    QLabel* summary() const { return summary_; }
    QPushButton* checkButton() const { return checkButton_; }

signals:
    // The first day of a listed break, in its person's row.
    void cellChosen(int row, int day);

private:
    void choose(QTreeWidgetItem* item);

    const RosterDoc* doc_ = nullptr;
    Database* db_ = nullptr;
    QLineEdit *fromBox_ = nullptr, *toBox_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton *checkButton_ = nullptr, *closeButton_ = nullptr;
};

} // namespace qv
