/*
 * Connects the main window's body grid and contents box to the window's helper objects. Each grid
 * callback forwards straight to navigation, sizing, editing, the cell writer or block selection.
 * An event filter on the contents box and the blue frame bars turns Qt events into the same focus,
 * click, key and bar calls. The object holds only a reference to the window, whose contents box,
 * blue frame, editing and block-selection members must already exist when the constructor runs.
 */
#include "app/BodyGridEvents.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>

#include "app/MainWindow.h"
#include "edit/BlockSelection.h"
#include "edit/CellEditing.h"
#include "platform/GridKeys.h"
#include "edit/CellWriter.h"
#include "view/core/WindowModel.h"
#include "view/Navigation.h"
#include "view/Sizing.h"

namespace qv {

BodyGridEvents::BodyGridEvents(MainWindow& window) : w(window)
{
    w.contentsBox->installEventFilter(this);
    for (QLabel* bar : w.blueFrame)
        bar->installEventFilter(this);
    connect(w.contentsBox, &QLineEdit::textChanged, this, [this] { w.editing->BoxChange(); });
}

// A row is written only when the location parses as a row bookmark; any other location is ignored,
// and the buffer is not passed on.
void BodyGridEvents::unboundWriteData(RowBuffer&, const QString& location)
{
    if (const std::optional<int> row = ParseBookmark(location))
        w.cellWriter->WriteRow(*row);
}

void BodyGridEvents::unboundAddData(RowBuffer&, QVariant& newRowBookmark) { w.cellWriter->AddRow(newRowBookmark); }

void BodyGridEvents::unboundDeleteRow(const QString& bookmark) { w.DeleteRow(bookmark); }

void BodyGridEvents::rowColChange(const std::optional<QString>& lastBookmark, int lastCol)
{
    w.navigation->RowColChange(lastBookmark, lastCol);
}

void BodyGridEvents::colResize(int col, bool& cancel) { w.sizing->ColResize(w.rosterGrid, col, cancel); }

void BodyGridEvents::rowResize(bool& cancel) { w.sizing->RowResize(cancel); }

void BodyGridEvents::selChange(bool&) { w.editing->SelChange(); }

void BodyGridEvents::scroll(bool&) { w.navigation->GridScroll(); }

void BodyGridEvents::beforeColEdit(int col, int keyAscii, bool& cancel)
{
    w.editing->BeforeColEdit(col, keyAscii, cancel);
}

void BodyGridEvents::afterColEdit(int col) { w.editing->AfterColEdit(col); }

void BodyGridEvents::beforeColUpdate(int col, const QVariant&, bool& cancel)
{
    w.editing->BeforeColUpdate(col, cancel);
}

void BodyGridEvents::keyDown(int& keyCode, int shift) { w.editing->KeyDown(keyCode, shift); }

void BodyGridEvents::keyPress(int& keyAscii) { w.editing->KeyPress(keyAscii); }

void BodyGridEvents::keyUp(int& keyCode, int shift) { w.editing->KeyUp(keyCode, shift); }

void BodyGridEvents::mouseDown(int button, int shift, double xTwips, double yTwips)
{
    w.blockSelection->MouseDown(button, shift, xTwips, yTwips);
}

void BodyGridEvents::mouseMove(int button, int shift, double xTwips, double yTwips)
{
    w.blockSelection->MouseMove(button, shift, xTwips, yTwips);
}

void BodyGridEvents::mouseUp(int button, int shift, double xTwips, double yTwips)
{
    w.blockSelection->MouseUp(button, shift, xTwips, yTwips);
}

bool BodyGridEvents::eventFilter(QObject* watched, QEvent* event)
{
    // A press on any blue bar is consumed by returning true, so the label itself never handles it.
    // The global position is passed because the bars are separate widgets.
    if (event->type() == QEvent::MouseButtonPress && std::find(std::begin(w.blueFrame), std::end(w.blueFrame), watched) != std::end(w.blueFrame)) {
        w.blockSelection->BlueBarDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    if (watched != w.contentsBox)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: w.editing->BoxGotFocus(); break;
    case QEvent::MouseButtonRelease: w.editing->BoxClick(); break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Every key press goes to BoxKeyDown first. A single printable character, with a code of
        // 32 or more, then also goes to BoxKeyPress. If that handler sets the code to 0, the event
        // is swallowed and the box never inserts the character; otherwise the default filtering
        // lets the box receive it.
        w.editing->BoxKeyDown(virtualKeyCode(key->key(), key->modifiers()), shiftBits(key->modifiers()));
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).unicode() >= 32) {
            int ascii = text.at(0).unicode();
            w.editing->BoxKeyPress(ascii);
            if (ascii == 0)
                return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qv
