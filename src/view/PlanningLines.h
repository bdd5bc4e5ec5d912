#pragma once
// The two lines under the body grid: the staffing line (how many rows hold the chosen code
// on each day on screen, in red below the weekday's minimum, with the code's box in the
// names column) and the legend of the codes' colours. Each paints from what it is given
// and keeps no roster data.

#include <QWidget>
#include <functional>

#include "store/RosterCodes.h"

class QLineEdit;

namespace qv {

class MainContext;

class StaffingLine : public QWidget {
    Q_OBJECT
public:
    StaffingLine(MainContext& w, QWidget* parent);
    QLineEdit* codeBox() const { return box; }
    // The count of a day and whether it falls short of its minimum.
    std::function<int(int day)> countOf;
    std::function<bool(int day, int count)> shortOf;
    // Where the roster wants a cover per code, the line shows that instead of the count: a
    // day's short and over codes ("N-1 D+1", short first) and, as its tooltip, the same in
    // words. False while there is no cover.
    std::function<bool(int day, QString* text, QString* note, bool* isShort)> coverOf;
    // What the line says under a day: the cover's gaps, or the count.
    QString shownText(int day) const;
    // Gaps as they fit a day column: "N-1 D+1", else "N-1", else "-1".
    static QString fittedGaps(const QString& text, const QFontMetrics& fm, int room);
    // Places the box in the names column; after the grid's columns change.
    void placeBox();
    // What a screen reader says of the line: its heading, and each day on screen in words.
    QString heading() const;
    QString spokenText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int dayAt(int x) const;
    bool showsCover() const;   // the roster has a cover: gaps, not counts
    MainContext& w;
    QLineEdit* box;
};

class CodeLegend : public QWidget {
    Q_OBJECT
public:
    explicit CodeLegend(QWidget* parent);
    void setCodes(const CellCodes& codes);
    const CellCodes& codes() const { return shown; }
    QString spokenText() const;   // "D: Day shift, N: Night shift"

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CellCodes shown;
};

} // namespace qv
