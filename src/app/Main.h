#pragma once

namespace qv {
struct WindowStart;
// The program's window: installs the Qt platform, records AppPath (the current folder),
// points QUAR.CFG at the roster the command line named, if any, and runs StartUp.
int Main(int argc, char** argv, const WindowStart& start);
}
