/*
 * Starts the program through the command-line runner, handing it a way to open the main window.
 */
#include "app/Main.h"
#include "export/core/CommandLine.h"

int main(int argc, char** argv)
{
    return qv::RunCommandLine(argc, argv, [&](const qv::WindowStart& start) { return qv::Main(argc, argv, start); });
}
