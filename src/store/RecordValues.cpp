/*
 * Converts a field's value between what the engine stores and what the program sees, chosen by a
 * Kind that kindOf derives from the column's declared type. On reading, readValue and readText map
 * the stored type and the Kind to a QVariant or to raw UTF-8. On writing, toStore first checks a
 * value and turns it into a bind value, either a qlonglong, a string, a CellText or null.
 * bindValue then hands that to the statement. Currency is stored as whole ten-thousandths, so
 * toStore multiplies by 10000 and readValue divides again.
 */
#include "store/RecordValues.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace qv::dbdetail {

namespace {

bool isWholeType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString nonNullString(QString s)
{
    // A null QString is "no value" elsewhere, so text read or written here is made empty instead.
    if (s.isNull())
        s = QString(QLatin1String(""));
    return s;
}

const CellText* keptBytes(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<CellText>() ? static_cast<const CellText*>(v.constData()) : nullptr;
}

} // namespace

Kind kindOf(const QString& declared)
{
    // The checks run in this order, so a declared type naming both BOOL and INT is Boolean. Any
    // type holding INT, such as "BIGINT", is Integer, and anything unmatched, including an empty
    // declaration, is Text.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("CURRENCY")) || t.contains(QLatin1String("MONEY")))
        return Kind::Currency;
    if (t.contains(QLatin1String("BOOL")))
        return Kind::Boolean;
    if (t.contains(QLatin1String("INT")))
        return Kind::Integer;
    return Kind::Text;
}

QVariant readValue(sqlite3_stmt* st, int i, Kind kind)
{
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL)
        return QVariant();
    const bool whole = type == SQLITE_INTEGER;
    const bool real = type == SQLITE_FLOAT;
    switch (kind) {
    case Kind::Integer:
        if (whole)
            return QVariant(int(sqlite3_column_int64(st, i)));
        if (real)
            return QVariant(int(std::llround(sqlite3_column_double(st, i))));
        break;
    case Kind::Currency:
        // Kept as whole ten-thousandths, so 7.8 comes back as exactly 7.8.
        if (whole)
            return QVariant(double(sqlite3_column_int64(st, i)) / 10000.0);
        if (real)
            return QVariant(double(std::llround(sqlite3_column_double(st, i))) / 10000.0);
        break;
    case Kind::Boolean:
        if (whole || real)
            return QVariant(sqlite3_column_double(st, i) != 0.0);
        break;
    case Kind::Text:
        if (whole)
            return QVariant(QString::number(sqlite3_column_int64(st, i)));
        if (real)
            return QVariant(QString::number(sqlite3_column_double(st, i)));
        break;
    }
    // Reached when the stored type does not match the kind, for instance text in an Integer
    // column, or for text and blobs in a Text column.
    if (type == SQLITE_BLOB) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        const QByteArray bytes(p, sqlite3_column_bytes(st, i));
        return kind == Kind::Text ? QVariant(nonNullString(QString::fromUtf8(bytes))) : QVariant(bytes);
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // Stored text comes back as a QString even for a numeric kind, so callers may see a string
    // where they expect a number.
    return QVariant(nonNullString(QString::fromUtf8(p, sqlite3_column_bytes(st, i))));
}

CellText readText(sqlite3_stmt* st, int i)
{
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL)
        return CellText();
    if (type != SQLITE_TEXT)
        return CellText(readValue(st, i, Kind::Text).toString());
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    return CellText::fromUtf8(QByteArray(p ? p : "", p ? n : 0));
}

bool toStore(const QVariant& in, Kind kind, QVariant* bind, QString* error)
{
    // For every kind, a null input becomes "no value".
    if (in.isNull()) {
        *bind = QVariant();
        return true;
    }
    switch (kind) {
    case Kind::Integer: {
        qint64 n = 0;
        bool ok = false;
        if (in.typeId() == QMetaType::Double) {
            const double x = in.toDouble();
            // The limit keeps the value a double can hold exactly as a whole number; 3.6 becomes
            // 4.
            ok = std::isfinite(x) && std::fabs(x) < 9.0e15;
            if (ok)
                n = std::llround(x);
        } else if (in.typeId() == QMetaType::Bool) {
            n = in.toBool() ? 1 : 0;
            ok = true;
        } else {
            // Strings holding a number, such as "12", convert; "abc" does not.
            n = in.toLongLong(&ok);
        }
        // The bind is 64-bit but the read narrows to int, so only int's range is taken; 3e9 is
        // refused.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            *error = QStringLiteral("The value %1 is not a whole number.").arg(in.toString());
            return false;
        }
        *bind = QVariant(qlonglong(n));
        return true;
    }
    case Kind::Currency: {
        bool ok = false;
        const double x = in.toDouble(&ok);
        // Past 9e11 the scaled amount would exceed 9e15, beyond where every whole double is exact.
        if (!ok || !std::isfinite(x) || std::fabs(x) > 9.0e11) {
            *error = QStringLiteral("The value %1 is not an amount.").arg(in.toString());
            return false;
        }
        *bind = QVariant(qlonglong(std::llround(x * 10000.0)));
        return true;
    }
    case Kind::Boolean:
        *bind = QVariant(qlonglong(in.toBool() ? 1 : 0));
        return true;
    case Kind::Text:
        if (const CellText* text = keptBytes(in); text && !text->isNull()) {
            *bind = in;
            return true;
        }
        // A null QString would be bound as "no value"; a text is never that.
        *bind = QVariant(nonNullString(in.toString()));
        return true;
    }
    return false;
}

int bindValue(sqlite3_stmt* st, int i, const QVariant& bind)
{
    if (bind.isNull())
        return sqlite3_bind_null(st, i);
    if (const CellText* text = keptBytes(bind)) {
        const QByteArray& bytes = text->utf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes before this returns.
        return sqlite3_bind_text(st, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Whole numbers, Boolean and currency all reach here as qlonglong from toStore.
    if (bind.typeId() == QMetaType::LongLong)
        return sqlite3_bind_int64(st, i, bind.toLongLong());
    const QByteArray bytes = bind.toString().toUtf8();
    return sqlite3_bind_text(st, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

} // namespace qv::dbdetail
