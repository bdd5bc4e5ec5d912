#pragma once
// Reading a calendar file for Import Public Holidays: a large file (or one that is no plain
// file, such as a pipe) is read on a thread of its own while a small window shows how far it
// got and offers Cancel, so the roster's window never freezes on it.

#include <QDialog>
#include <optional>

#include "export/core/CalendarImport.h"

class QProgressBar;
class QPushButton;

namespace qv {

class CalendarReadingDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalendarReadingDialog(const QString& fileName, QWidget* parent = nullptr);
    QProgressBar* progress = nullptr;
    QPushButton* cancelButton = nullptr;
};

// Files up to this size are read at once: they take a few milliseconds.
inline constexpr qint64 kCalendarReadInPlaceBytes = 256 * 1024;

// The calendar's all-day events; std::nullopt when the user cancelled the read.
std::optional<CalendarRead> ReadCalendarFile(const QString& path, QWidget* parent);

} // namespace qv
