#pragma once

namespace qv {

class Fm1;

// The start-up sequence: configuration, settings, splash, the load step, the grids and
// today's position. Returns false when the program must end (a message was shown).
bool StartUp(Fm1& w);

// The main window's load step: the wait of about four seconds, InitLayout, the buffers,
// the cursor over the Roster table and the first layout decision.
void LoadStep(Fm1& w);

// The initial window layout.
void InitLayout(Fm1& w);

} // namespace qv
