#pragma once
// The main window's parts found as they are named on screen, so that a test does not pin
// which handler makes or keeps them.

#include <QLabel>
#include <QWidget>

#include "view/PlanningLines.h"
#include <array>
#include <cstdlib>
#include <cstdio>

namespace qv::test {

template <class T = QWidget> T* part(const QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found) {
        std::fprintf(stderr, "no part named %s in the window\n", qPrintable(name));
        std::abort();
    }
    return found;
}

// Top, bottom, left and right bars of the red block frame, or of the blue paste frame.
template <class T = QWidget> T* part(const QWidget* window, const char* name)
{
    return part<T>(window, QString::fromLatin1(name));
}

inline std::array<QLabel*, 4> frameBars(const QWidget* window, const char* colour)
{
    std::array<QLabel*, 4> bars{};
    for (int i = 0; i < 4; ++i)
        bars[size_t(i)] = part<QLabel>(window, QStringLiteral("%1Frame%2").arg(QLatin1String(colour)).arg(i));
    return bars;
}
inline std::array<QLabel*, 4> redFrame(const QWidget* window) { return frameBars(window, "red"); }
inline std::array<QLabel*, 4> blueFrame(const QWidget* window) { return frameBars(window, "blue"); }

// What the staffing line shows under a day, as a number.
inline int staffingShown(const QWidget* window, int day)
{
    return part<StaffingLine>(window, "staffingLine")->shownText(day).toInt();
}

// The codes the legend of the code colours shows.
inline const CellCodes& legendCodes(const QWidget* window) { return part<CodeLegend>(window, "codeLegend")->codes(); }

} // namespace qv::test
