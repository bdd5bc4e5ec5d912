/*
 * Holds the date arithmetic behind scrolling and jumping, and the Jump to a Date dialog. ScrollDay
 * and SnapToSunday map a scroll value to the window's first day, and JumpToAnchorDate chooses a
 * first day and scroll value that agree with that mapping. For the dialog, the locale's short date
 * format is walked into fields and literals twice. One pass rewrites it with a four-digit year for
 * the proposed text; the other turns it into a regular expression that reads typed dates back.
 * JumpDateDialog checks each answer and keeps the proposal, while AskJumpDate drives it through
 * the platform's input and message boxes until the user cancels or gives a valid date.
 */
#include "view/core/NavigationMath.h"

#include <QRegularExpression>
#include <cstdlib>

#include "platform/core/Platform.h"
#include "store/DayNumber.h"
#include "view/core/WindowModel.h"

namespace qv {

QString NumberText(int n)
{
    return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n);
}

// With ScrollStart at 100, the start value is the day before jdate; value 101 is jdate itself.
int ScrollDay(const QDate& jdate, int value) { return DayNumber(jdate) - 101 + value; }

// s = 20 gives 20 - 6 + 1 = 15, and s = 21 gives 22.
int SnapToSunday(int s) { return s - ModKeepSign(s, 7) + 1; }

int ScrollStartnum(const QDate& jdate, int value, int lastScroll, bool narrow)
{
    const int s = ScrollDay(jdate, value);
    if (narrow) {
        // In the narrow layout, a move of 0, 1 or 7 keeps the exact day. Any other move snaps.
        // From lastScroll 100, value 107 keeps s, while 103 snaps.
        const int distance = std::abs(value - lastScroll);
        if (distance == 0 || distance == 1 || distance == 7)
            return s;
    }
    return SnapToSunday(s);
}

JumpTarget JumpToAnchorDate(const QDate& jdate, bool narrow, bool sundayInItsWeek)
{
    JumpTarget t;
    const int weekday = WeekdayOfDate(jdate);
    const int day = DayNumber(jdate);
    t.weekBack = sundayInItsWeek && !narrow && weekday == 1 ? 7 : 0;
    // initScroll is chosen so that ScrollDay(jdate, initScroll) equals initStartnum. For a
    // Wednesday (weekday 4) on day D, 102 - 4 = 98 gives D - 101 + 98 = D - 3, the same Sunday.
    // weekBack moves both by 7 together.
    t.initStartnum = day - (weekday - 1) - t.weekBack;
    t.initScroll = 102 - weekday - t.weekBack;
    if (narrow) {
        t.startnum = day - 1;
        // initScroll + (D - 1) - initStartnum comes to 100 for every weekday, and ScrollDay(jdate,
        // 100) is D - 1, so scroll and start stay in step.
        t.scrollValue = t.initScroll + t.startnum - t.initStartnum;
    } else {
        t.startnum = t.initStartnum;
        t.scrollValue = t.initScroll;
    }
    return t;
}

QString DateLine(int startnum, int c, bool narrow)
{
    if (c <= 0 || IsSeparator(c, narrow))
        return QStringLiteral(" ");
    const QDate d = DateOfDayNumber(ColumnDay(startnum, c, narrow));
    // Both numbers go through NumberText, so its leading space plus the two literal spaces leave
    // three blanks between the parts.
    return MonthName(d.month()) + QStringLiteral("  ") + NumberText(d.day()) + QStringLiteral("  ")
        + NumberText(d.year());
}

bool AtRightEdge(int currCol, int maxCols) { return currCol >= maxCols - 1 || currCol < 0; }

int RightEdgeColumn(int maxCols)
{
    // maxCols 20 gives 16 + 1 = 17; maxCols 7 gives 0 + 1 = 1.
    const int e = maxCols < 8 ? 0 : (maxCols / 8) * 8;
    return e + 1;
}

// The value is clamped, not wrapped: 545 stepped by 7 gives 549.
int StepForward(int value, int smallStep, int max) { return value + smallStep > max ? max : value + smallStep; }

int StepBack(int value, int smallStep, int min) { return value - smallStep < min ? min : value - smallStep; }

// ---- Jump to a Date ------------------------------------------------------------------------

QString JumpDatePrompt()
{
    return QStringLiteral("TO JUMP TO A NEW DATE...\r\rEnter a valid date (within 1928-2097), then click OK...");
}

QString JumpDateTitle() { return QStringLiteral("Jump to Date..."); }

QString InvalidDateTitle() { return QStringLiteral("INVALID DATE..."); }

QString InvalidDateText() { return QStringLiteral("ERROR...\r\rInvalid Date.   Please try again."); }

QString OutOfRangeDateText()
{
    return QStringLiteral("ERROR...\r\rDate entered is beyond Quartivo's range...\r"
                          "Range is 1-1-1928 to 1-1-2098\rPlease try again.");
}

QDate FirstJumpDate() { return QDate(1928, 1, 1); }

QDate LastJumpDate() { return QDate(2098, 1, 1); }

// Both limits are inclusive, and an invalid date fails before either comparison.
bool DateInRange(const QDate& d) { return d.isValid() && d >= FirstJumpDate() && d <= LastJumpDate(); }

namespace {

// Walks a Qt date format, handing out literal text and runs of one field letter.
template <typename OnField, typename OnLiteral>
void walkFormat(const QString& format, OnField onField, OnLiteral onLiteral)
{
    // Text in quotes is one literal, with a doubled quote inside it standing for a quote. An
    // unclosed quote takes the rest of the format. A doubled quote outside quotes is a quote
    // literal. Runs of d, M or y become fields with their length, and every other character is its
    // own literal. "dd.MM.yyyy" gives d×2, ".", M×2, ".", y×4.
    int i = 0;
    const int n = format.size();
    while (i < n) {
        const QChar ch = format[i];
        if (ch == QLatin1Char('\'')) {
            if (i + 1 < n && format[i + 1] == QLatin1Char('\'')) {
                onLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            int j = i + 1;
            QString text;
            while (j < n) {
                if (format[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && format[j + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += format[j++];
            }
            onLiteral(text);
            // j is on the closing quote, or at the end of the format, so j + 1 moves past it.
            i = j + 1;
            continue;
        }
        if (ch == QLatin1Char('d') || ch == QLatin1Char('M') || ch == QLatin1Char('y')) {
            int j = i;
            while (j < n && format[j] == ch)
                ++j;
            onField(ch, j - i);
            i = j;
            continue;
        }
        onLiteral(QString(ch));
        ++i;
    }
}

// Digits of any script, as the locale may write them.
int numberOf(const QString& digits)
{
    int v = 0;
    for (char32_t ch : digits.toUcs4())
        v = v * 10 + QChar::digitValue(ch);
    return v;
}

int expandYear(const QString& digits)
{
    const int v = numberOf(digits);
    // "49" gives 2049 and "50" gives 1950. Other lengths pass through as typed.
    if (digits.size() == 2)
        return v < 50 ? 2000 + v : 1900 + v;
    return v;
}

QString withoutDot(QString s)
{
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

int monthOfName(const QString& name, const QLocale& locale)
{
    const QString wanted = withoutDot(name);
    if (wanted.isEmpty())
        return 0;
    // For each month in turn, tries the English name and its first three letters, then the
    // locale's format and standalone spellings, long and short. Trailing dots are dropped on both
    // sides and case is ignored. 0 means no month, which makeDate rejects.
    for (int m = 1; m <= 12; ++m) {
        const QString english = MonthName(m);
        if (wanted.compare(english, Qt::CaseInsensitive) == 0
            || wanted.compare(english.left(3), Qt::CaseInsensitive) == 0)
            return m;
        const QString own[] = {locale.monthName(m, QLocale::LongFormat), locale.monthName(m, QLocale::ShortFormat),
                               locale.standaloneMonthName(m, QLocale::LongFormat),
                               locale.standaloneMonthName(m, QLocale::ShortFormat)};
        for (const QString& o : own) {
            if (!o.isEmpty() && wanted.compare(withoutDot(o), Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return 0;
}

std::optional<QDate> makeDate(int year, int month, int day)
{
    // Year 0 and the month 0 of an unknown name are turned away here. QDate's own check then
    // rejects impossible days such as 31 February.
    if (year <= 0 || month <= 0)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDate> parseLocaleShort(const QString& text, const QLocale& locale)
{
    enum Role { Day, MonthNumber, MonthText, Year, Ignored };
    // Numeric d and M fields take 1 or 2 digits, and the year takes 2 or 4 whatever its width in
    // the format. Longer M runs take a word of letters and marks with an optional dot, and
    // day-name runs are matched but ignored. Blanks collapse into one \s+ and other literals are
    // escaped. A M/d/yy format gives three groups with the roles MonthNumber, Day, Year.
    QString pattern = QStringLiteral("^");
    std::vector<Role> roles;
    walkFormat(
        locale.dateFormat(QLocale::ShortFormat),
        [&](QChar field, int count) {
            if (field == QLatin1Char('y')) {
                pattern += QStringLiteral("(\\d{4}|\\d{2})");
                roles.push_back(Year);
            } else if (count <= 2) {
                pattern += QStringLiteral("(\\d{1,2})");
                roles.push_back(field == QLatin1Char('d') ? Day : MonthNumber);
            } else {
                pattern += QStringLiteral("([\\p{L}\\p{M}]+\\.?)");
                roles.push_back(field == QLatin1Char('d') ? Ignored : MonthText);
            }
        },
        [&](const QString& literal) {
            for (QChar ch : literal) {
                if (!ch.isSpace())
                    pattern += QRegularExpression::escape(QString(ch));
                else if (!pattern.endsWith(QLatin1String("\\s+")))
                    pattern += QStringLiteral("\\s+");
            }
        });
    pattern += QLatin1Char('$');

    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // -1 marks a field the format lacks. A format without a day, month or year never parses here
    // and leaves the text to the fallbacks.
    int day = -1, month = -1, year = -1;
    for (int i = 0; i < static_cast<int>(roles.size()); ++i) {
        const QString part = m.captured(i + 1);
        switch (roles[i]) {
        case Day: day = numberOf(part); break;
        case MonthNumber: month = numberOf(part); break;
        case MonthText: month = monthOfName(part, locale); break;
        case Year: year = expandYear(part); break;
        case Ignored: break;
        }
    }
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    return makeDate(year, month, day);
}

} // namespace

QString ShortDateFormat(const QLocale& locale)
{
    QString out;
    // Year runs become yyyy and other fields keep their letter count. A literal holding a letter
    // or a quote is quoted again, with its quotes doubled, so it cannot be read back as a field.
    // d/M/yy becomes d/M/yyyy.
    walkFormat(
        locale.dateFormat(QLocale::ShortFormat),
        [&](QChar field, int count) {
            if (field == QLatin1Char('y'))
                out += QStringLiteral("yyyy");
            else
                out += QString(count, field);
        },
        [&](const QString& literal) {
            if (literal.isEmpty())
                return;
            bool plain = true;
            for (QChar ch : literal) {
                if (ch.isLetter() || ch == QLatin1Char('\''))
                    plain = false;
            }
            if (plain) {
                out += literal;
            } else {
                QString quoted = literal;
                quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
                out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
            }
        });
    return out;
}

QString ShortDateText(const QDate& date, const QLocale& locale) { return locale.toString(date, ShortDateFormat(locale)); }

std::optional<QDate> ParseUserDate(const QString& input, const QLocale& locale)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    // The locale's form is tried first. Where it puts the month first, "12/11/2026" reads as 11
    // December and never reaches the day-first form below.
    if (auto d = parseLocaleShort(text, locale))
        return d;

    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    if (const auto m = iso.match(text); m.hasMatch()) {
        if (auto d = makeDate(numberOf(m.captured(1)), numberOf(m.captured(2)), numberOf(m.captured(3))))
            return d;
    }

    // \2 makes the second separator repeat the first, so "25-12/2026" does not match.
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})([-/.])(\\d{1,2})\\2(\\d{4}|\\d{2})$"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    if (const auto m = dmy.match(text); m.hasMatch()) {
        if (auto d = makeDate(expandYear(m.captured(4)), numberOf(m.captured(3)), numberOf(m.captured(1))))
            return d;
    }

    // A dot after an abbreviated name lies outside the captured name.
    static const QRegularExpression named(
        QStringLiteral("^(\\d{1,2})(?:\\s+|-|/)([\\p{L}\\p{M}]+)\\.?(?:\\s+|-|/)(\\d{4}|\\d{2})$"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (const auto m = named.match(text); m.hasMatch()) {
        const int month = monthOfName(m.captured(2), locale);
        if (month > 0) {
            if (auto d = makeDate(expandYear(m.captured(3)), month, numberOf(m.captured(1))))
                return d;
        }
    }
    return std::nullopt;
}

JumpDateDialog::JumpDateDialog(const QDate& jdate, const QLocale& locale)
    : m_locale(locale), m_proposal(jdate.year(), 12, 25)
{
}

JumpDateDialog::Outcome JumpDateDialog::answer(const QString& text)
{
    // An empty text stops here as a cancel. An out-of-range date becomes the proposal, so the next
    // input box shows what was typed.
    if (text.isEmpty())
        return Cancelled;
    const std::optional<QDate> d = ParseUserDate(text, m_locale);
    if (!d)
        return Invalid;
    if (!DateInRange(*d)) {
        m_proposal = *d;
        return OutOfRange;
    }
    m_chosen = *d;
    return Accepted;
}

std::optional<QDate> AskJumpDate(const QDate& jdate, Platform& p, const QLocale& locale)
{
    JumpDateDialog dialog(jdate, locale);
    // Loops until the answer is Cancelled or Accepted. Each failure beeps, shows its error box,
    // and asks again with the dialog's current proposal.
    for (;;) {
        const QString text = p.inputBox(JumpDatePrompt(), JumpDateTitle(), dialog.proposalText(), HelpTopic::JumpDate);
        switch (dialog.answer(text)) {
        case JumpDateDialog::Cancelled:
            return std::nullopt;
        case JumpDateDialog::Accepted:
            return dialog.chosen();
        case JumpDateDialog::Invalid:
            p.beep();
            p.msgBox(InvalidDateText(), Icon::Stop, InvalidDateTitle());
            break;
        case JumpDateDialog::OutOfRange:
            p.beep();
            p.msgBox(OutOfRangeDateText(), Icon::Stop, InvalidDateTitle());
            break;
        }
    }
}

// Takes the default locale argument, the system locale.
std::optional<QDate> AskJumpDate(const QDate& jdate) { return AskJumpDate(jdate, platform()); }

} // namespace qv
