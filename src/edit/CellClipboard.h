#pragma once
// Copy Cell, Paste Cell and deleting a cell's contents, through the system clipboard.

namespace qv {

class MainContext;

class CellClipboard {
public:
    explicit CellClipboard(MainContext& w) : w(w) {}
    void CopyCell();
    void PasteCell();
    void DeleteCellContents();

private:
    void ShowCellInBox();
    MainContext& w;
};

} // namespace qv
