/*
 * Builds and reads the text boxes that hold dates in the current locale's short form. MakeDateBox
 * fills a box and sizes it; ReadDateBox parses and range-checks its text and, on a refusal, beeps,
 * shows a stop box and puts the focus back with the text selected. ReadDateRange reads two boxes
 * in order and also refuses an end before the start.
 */
#include "view/DateBoxes.h"

#include <QLineEdit>
#include <QLocale>

#include "platform/core/Platform.h"
#include "view/core/NavigationMath.h"

namespace qv {

QLineEdit* MakeDateBox(const QDate& date, const char* objectName, QWidget* parent)
{
    auto* box = new QLineEdit(ShortDateText(date, QLocale()), parent);
    box->setObjectName(QLatin1String(objectName));
    // Room for the longest date at the box's own font, large text too.
    const int widest = box->fontMetrics().horizontalAdvance(ShortDateText(QDate(2028, 9, 30), QLocale()) + u'M');
    box->setMinimumWidth(widest + box->textMargins().left() + box->textMargins().right() + 12);
    return box;
}

std::optional<QDate> ReadDateBox(QLineEdit* box)
{
    const std::optional<QDate> d = ParseUserDate(box->text(), QLocale());
    QString refusal;
    if (!d)
        refusal = QStringLiteral("ERROR...\r\rInvalid Date.   Please try again.");
    else if (!DateInRange(*d))
        refusal = QStringLiteral("ERROR...\r\rDate entered is beyond Quartivo's range...\r"
                                 "Range is 1-1-1928 to 1-1-2098\rPlease try again.");
    // An empty refusal means the date parsed and is in range.
    if (refusal.isEmpty())
        return d;
    platform().beep();
    platform().msgBox(refusal, Icon::Stop, QStringLiteral("INVALID DATE..."));
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

std::optional<std::pair<QDate, QDate>> ReadDateRange(QLineEdit* fromBox, QLineEdit* toBox)
{
    const std::optional<QDate> from = ReadDateBox(fromBox);
    if (!from)
        return std::nullopt;
    // Read only once the first box is good, so the user sees at most one message.
    const std::optional<QDate> to = ReadDateBox(toBox);
    if (!to)
        return std::nullopt;
    // Equal dates pass: that is a range of one day.
    if (*to < *from) {
        platform().beep();
        platform().msgBox(QStringLiteral("ERROR...\r\rThe Date Range is less than 1 day."), Icon::Stop,
                          QStringLiteral("WRONG DATES..."));
        toBox->setFocus();
        toBox->selectAll();
        return std::nullopt;
    }
    return std::pair(*from, *to);
}

} // namespace qv
