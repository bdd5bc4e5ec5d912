#pragma once

namespace qv {

class MainWindow;

// The start-up sequence: configuration, settings, splash, the load step, the grids and
// today's position. Returns false when the program must end (a message was shown).
bool StartUp(MainWindow& w);

// The main window's load step: the wait of about four seconds, InitLayout, the buffers,
// the cursor over the Roster table and the first layout decision.
void LoadStep(MainWindow& w);

// The initial window layout.
void InitLayout(MainWindow& w);

} // namespace qv
