#pragma once
// Copy Cell, Paste Cell and deleting a cell's contents, through the system clipboard.

namespace qv {

class Fm1;

class CellClipboard {
public:
    explicit CellClipboard(Fm1& w) : w(w) {}
    void CopyCell();
    void PasteCell();
    void DeleteCellContents();

private:
    void ShowCellInBox();
    Fm1& w;
};

} // namespace qv
