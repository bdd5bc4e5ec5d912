#pragma once
// Which code a cell's text carries and the colours it is painted in, the palette codes
// are proposed from, and the codes proposed for a roster that has none yet. No widgets:
// colours are 0xrrggbb numbers.

#include <QString>
#include <QStringView>
#include <vector>

#include "store/RosterCodes.h"
#include "store/RosterDoc.h"

namespace qv {

struct CodeColour {
    unsigned background = 0xffffff;
    unsigned text = 0x000000;
};

// Black or white, whichever stands out more against the background (the contrast ratio of
// the two relative luminances).
unsigned ContrastingText(unsigned background);
// The contrast ratio of two colours (1 to 21; text wants at least 4.5).
double ContrastRatio(unsigned a, unsigned b);
// The wanted colour where it reads on the background at 4.5:1, else that colour moved towards
// black or white until it does: the staffing line's red on a dark palette turns light red.
unsigned ReadableOn(unsigned background, unsigned wanted);

// Colours people with the common kinds of colour blindness can tell apart (Okabe and Ito's
// eight less black, then lighter tones of Paul Tol's light scheme), in the order proposed.
const std::vector<unsigned>& CodePalette();

// How a code is matched against cells: regardless of case ("d" is "D"), unless the codes
// define it in two cases ("D" and "d"), when each matches only its own.
Qt::CaseSensitivity CodeCase(const CellCodes& codes, QStringView code);

class CodeLookup {
public:
    CodeLookup() = default;
    explicit CodeLookup(const CellCodes& codes);

    bool empty() const { return entries.empty(); }
    // The index into the codes of the longest code the text begins with (case as CodeCase
    // says), -1 when none.
    int match(QStringView text) const;
    // The colours of a text's code, nullptr when it carries none.
    const CodeColour* colours(QStringView text) const;

private:
    struct Entry {
        QString code;
        Qt::CaseSensitivity cs;
        int index;
        CodeColour colour;
    };
    std::vector<Entry> entries;  // longest codes first
};

// The first word of a cell's text: up to the first blank, leading blanks skipped.
QStringView FirstWord(QStringView text);

// The roster's most frequent first words over all days of all rows (ties in text order),
// at most `limit` of them, with palette colours in turn and empty descriptions.
CellCodes ProposeCodes(const RosterRows& rows, int limit = 12);

} // namespace qv
