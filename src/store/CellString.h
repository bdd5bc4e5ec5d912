#pragma once
// The cell string of a roster row: "~" then entries of day digits, text and "~".

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

struct CellTextSplice;

// A cell string as UTF-8, the form the roster file holds it in: nearly every character of
// a cell string is ASCII, so a roster's rows take about the file's size in memory rather
// than twice it. Keys and "~" are ASCII, so a search for them finds the same entries in
// the bytes as in the characters. Null (no value) and empty stay apart.
class CellText {
public:
    CellText() = default;
    CellText(const QString& s);  // NOLINT: a QString is a cell string in another form
    // Bytes of valid UTF-8; other bytes are taken as QString::fromUtf8 reads them.
    static CellText fromUtf8(const QByteArray& bytes);

    bool isNull() const { return bytes.isNull(); }
    bool isEmpty() const { return bytes.isEmpty(); }
    qsizetype size() const { return bytes.size(); }
    // The bytes may lie in a block shared with other cell strings: they are valid while
    // this CellText or a copy of it lives.
    const QByteArray& utf8() const { return bytes; }
    const char* constData() const { return bytes.constData(); }
    QString toString() const;

    friend bool operator==(const CellText& a, const CellText& b) { return a.bytes == b.bytes; }
    friend bool operator!=(const CellText& a, const CellText& b) { return !(a == b); }
    friend bool operator==(const CellText& a, const QString& b) { return a.toString() == b; }
    friend bool operator==(const QString& a, const CellText& b) { return b == a; }

private:
    QByteArray bytes;
    std::shared_ptr<const char> block;  // the block the bytes lie in, if they lie in one
    friend bool ApplySpliceInPlace(CellText& s, const CellTextSplice& splice);
    friend class CellTextBlocks;
};

// Holds the cell strings of a whole table, as they are read, in a few large blocks of
// memory instead of one allocation each: a large roster's strings are then taken into
// memory in large pages, not page by page. A block lives as long as a string in it.
class CellTextBlocks {
public:
    static constexpr qsizetype kBlock = qsizetype(8) << 20;
    // The bytes as CellText::fromUtf8 takes them.
    CellText add(const char* utf8, qsizetype size);
    // Gives back the memory of the last block that no string took.
    void finish();

private:
    std::shared_ptr<char> block;
    qsizetype used = 0;
};

QString DayKey(int day);

// The text of day's entry, or nullopt when the day has none.
std::optional<QString> FindDayText(QStringView s, int day);
QString SetDayText(const QString& s, int day, const QString& text);
QString RemoveDayText(const QString& s, int day);

// How an empty text is stored on a day that has an entry.
enum class EmptyText {
    Trimmed,  // a text of blanks only removes the entry (cells edited in the grid)
    Exact,    // only the empty text removes it (a holiday marked down a column)
};
// Whether storing text removes the day's entry, when the day has one.
bool RemovesEntry(const QString& text, EmptyText rule);
// The cell string after storing text for day by the rule of its caller: RemoveDayText
// when the day has an entry and the text removes it, otherwise SetDayText.
QString StoreDayText(const QString& s, int day, const QString& text, EmptyText rule);

// The one change that storing a text for a day makes to a cell string: length characters
// from pos replaced by insert. Applied, it gives exactly RemoveDayText (when remove is true
// and the day has an entry) or SetDayText, with a single search of s.
struct CellSplice {
    qsizetype pos = 0;
    qsizetype length = 0;
    QString insert;
};
CellSplice PlanDayText(QStringView s, int day, const QString& text, bool remove);
QString ApplySplice(QStringView s, const CellSplice& splice);

// The same change in the bytes of a cell string.
struct CellTextSplice {
    qsizetype pos = 0;
    qsizetype length = 0;
    QByteArray insert;
};
CellTextSplice PlanDayText(const CellText& s, int day, const QString& text, bool remove);
inline CellSplice PlanDayText(const QString& s, int day, const QString& text, bool remove)
{
    return PlanDayText(QStringView(s), day, text, remove);
}
CellText ApplySplice(const CellText& s, const CellTextSplice& splice);
// Applies the splice to s itself when s holds the only reference to its bytes and has room
// for the result; returns false (s unchanged) otherwise.
bool ApplySpliceInPlace(CellText& s, const CellTextSplice& splice);

// A text as a cell may hold it: "~" (which marks entries) removed, and every line break
// (CR LF, CR or LF, as pasted text brings them) made one blank, since a cell is one line.
QString CleanCellText(const QString& text);

// What a scan for a run of days may pass over unread: for each block of a cell string, the
// days its keys offer (each prefix of a key's sign and digits), as a range per number of
// digits. A long row's window then costs the blocks that hold its days, not the row.
class DayScanIndex {
public:
    static constexpr qsizetype kBlock = 2048;
    DayScanIndex() = default;
    explicit DayScanIndex(QStringView s, qsizetype block = kBlock);
    explicit DayScanIndex(const QString& s, qsizetype block = kBlock) : DayScanIndex(QStringView(s), block) {}
    explicit DayScanIndex(const CellText& s, qsizetype block = kBlock);
    qsizetype length() const { return size; }
    qsizetype blockLength() const { return block; }
    // Whether a key that starts in block b may offer a day in lo .. hi.
    bool mayOffer(size_t b, qint64 lo, qint64 hi) const;
    size_t blockCount() const { return ranges.size(); }

private:
    static constexpr int kDigits = 10;   // an int day has at most ten digits
    struct Range {
        qint64 lo = 1, hi = 0;           // empty until a key offers a day of that length
    };
    qsizetype size = 0;
    qsizetype block = kBlock;
    std::vector<std::array<Range, kDigits>> ranges;
    template <class Ch> void build(const Ch* begin, qsizetype length);
};

// Texts of the consecutive days first .. first + count - 1 found with one scan of s.
// Element i holds exactly what FindDayText(s, first + i) gives. An index built for s
// lets the scan skip the blocks that cannot hold those days; one built for another string
// length is not used.
std::vector<std::optional<QString>> FindDayTexts(QStringView s, int first, int count,
                                                 const DayScanIndex* index = nullptr);
std::vector<std::optional<QString>> FindDayTexts(const CellText& s, int first, int count,
                                                 const DayScanIndex* index = nullptr);
inline std::vector<std::optional<QString>> FindDayTexts(const QString& s, int first, int count,
                                                        const DayScanIndex* index = nullptr)
{
    return FindDayTexts(QStringView(s), first, count, index);
}

} // namespace qv

Q_DECLARE_METATYPE(qv::CellText)
