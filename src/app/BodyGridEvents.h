#pragma once
// Routes the body grid's events and the contents box's events to their handlers.

#include <QObject>

#include "platform/DataGrid.h"

namespace qv {

class MainWindow;

class BodyGridEvents : public QObject, public DataGridHandler {
public:
    explicit BodyGridEvents(MainWindow& w);

    void unboundWriteData(RowBuffer& changed, const QString& writeLocation) override;
    void unboundAddData(RowBuffer& values, QVariant& newRowBookmark) override;
    void unboundDeleteRow(const QString& bookmark) override;
    void colResize(int col, bool& cancel) override;
    void rowResize(bool& cancel) override;
    void rowColChange(const std::optional<QString>& lastBookmark, int lastCol) override;
    void selChange(bool& cancel) override;
    void scroll(bool& cancel) override;
    void beforeColEdit(int col, int keyAscii, bool& cancel) override;
    void afterColEdit(int col) override;
    void beforeColUpdate(int col, const QVariant& oldValue, bool& cancel) override;
    void keyDown(int& keyCode, int shift) override;
    void keyPress(int& keyAscii) override;
    void keyUp(int& keyCode, int shift) override;
    void mouseDown(int button, int shift, double xTwips, double yTwips) override;
    void mouseMove(int button, int shift, double xTwips, double yTwips) override;
    void mouseUp(int button, int shift, double xTwips, double yTwips) override;

protected:
    // The contents box's focus, click and keys; presses on the blue block bars.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& w;
};

} // namespace qv
