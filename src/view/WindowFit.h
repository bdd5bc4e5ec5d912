#pragma once
// The main window lays itself out again at its new size, as start-up lays it out for the
// screen: grids as wide as the window, as many whole rows as leave room for the scroll bar
// and the status panel, the same rules for the columns that fit, the same first day and
// current cell.

#include <QObject>
#include <QSize>
#include <QTimer>

namespace qv {

class MainContext;

// While the main window carries this property as true (printing sizes it to the screen and
// back), its size is the program's, not the user's: the layout stays.
inline constexpr char kKeepLayoutProperty[] = "keepLayout";

class WindowFit : public QObject {
    Q_OBJECT
public:
    // Watches the main window's size; owned by `parent`.
    WindowFit(MainContext& w, QObject* parent);

    // The layout for the window's size now.
    void FitToWindow();
    // The window with its frame inside the screen's free area: restored from maximised, a
    // window placed for the whole screen would otherwise have its title bar above the screen.
    void KeepOnScreen();
    // No layout waits for the window's size to rest.
    bool resting() const { return !settle.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainContext& w;
    QObject* window = nullptr;   // the main window, as watched (also while it is destroyed)
    QTimer settle;   // a drag resizes many times: the layout follows once it rests
    QSize laidOutFor;   // the window's size when the layout was last made
};

} // namespace qv
