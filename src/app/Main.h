#pragma once

namespace qv {
// The program: installs the Qt platform, records AppPath and runs StartUp.
int Main(int argc, char** argv);
}
