#pragma once
// The program's command line:
//   quartivo [--desktop] [ROSTER]       the window, on ROSTER when one is named
//   quartivo export --format ... ROSTER -o FILE
//                                       an export without a window or a display
//   quartivo check --from DATE --to DATE ROSTER
//                                       the broken rules and the score (exit 3: a rule broken)
//   quartivo --help | --version
// Exit codes: 0 done, 2 a usage error, 1 a failure; each error is one line on stderr.

#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

// What the window is started with.
struct WindowStart {
    QString roster;        // the roster to open, as given (empty: the one QUAR.CFG names)
    bool desktop = false;  // use the roster folder in the user's documents folder
};

// Reads the command line and runs it: help, version and exports here, on a
// QCoreApplication; the window through startWindow, which makes its own application.
int RunCommandLine(int argc, char** argv, const std::function<int(const WindowStart&)>& startWindow);

// The export command's arguments (those after "export"); its exit code. Needs a
// QCoreApplication (the database driver is a plugin).
int RunExportCommand(const QStringList& arguments);

// The launcher's roster folder: "Quartivo" in the user's documents folder, made when
// missing, with the blank template QUAR.INI copied in and an empty QUAR.CFG written
// when either is missing (an existing QUAR.CFG is never replaced). appDir is the
// program's folder, where the template is looked for. The folder, or empty with *error.
QString PrepareDesktopFolder(const QString& appDir, QString* error);
// The template QUAR.INI for a program in appDir: installed, beside it, or in the build tree.
QString FindTemplate(const QString& appDir);

} // namespace qv
