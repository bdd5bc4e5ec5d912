#pragma once
// The commands offered for a chosen block: Fill Block (the same text into every cell, or
// one character per day with Split-Fill), Delete Block, Copy Block, Paste at the blue
// frame and Paste Again. Each change is one command of the document, its cells still
// written one by one through the body grid so the grid's write rules apply to each.

#include <QObject>
#include <QString>

class QFrame;
class QPushButton;

namespace qv {

class MainContext;

class BlockCommands : public QObject {
public:
    // Makes the fill buttons and the fill hint, hidden until a fill opens; they follow the
    // status panel and the chosen block, and go when the mode comes to rest.
    explicit BlockCommands(MainContext& w);

    void FillBlock();       // opens fill mode: the red status panel and its buttons
    void PlainFill();       // "OK... Fill Block", or Enter in the contents box
    void SplitFill();       // "OK ...Split-Fill"
    void CancelFill();
    void DeleteBlock();
    void CopyBlock();
    void Paste();           // at the blue frame
    void PasteAgain();      // at the start of the red block

    QPushButton* plainFillButton() const { return fillButton; }
    QPushButton* splitButton() const { return splitFillButton; }
    QPushButton* cancelButton() const { return cancelFillButton; }

protected:
    // The status panel's caption and box placed: the buttons follow them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fill buttons sit right-aligned at the contents box's right end, level with the caption.
    void PlaceButtons();
    // The hint follows the red block's right end as it is dragged out.
    void MoveFillHint();
    void HideFillControls();
    void FillBlockCells(const QString& label);
    void PasteBlockCells(const QString& label);
    // The roster row shown at a visible position; -1 for the new-row line or no row.
    int RosterRowAt(int visibleRow) const;
    MainContext& w;
    QPushButton *fillButton = nullptr, *splitFillButton = nullptr, *cancelFillButton = nullptr;
    QFrame* fillHint = nullptr;
    bool splitMode = false;   // the fill puts one character on each day
    bool clearMode = false;   // the fill empties the cells
};

} // namespace qv
