#pragma once
// What a screen reader says of a window's controls: each control it can stop on must have
// a name, or the reader says only "button" or "edit".

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace qv::test {

inline bool NeedsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::ProgressBar:
    case QAccessible::PageTabList:
        return true;
    default:
        return false;
    }
}

inline void CollectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& out)
{
    if (!node || node->state().invisible)
        return;
    const QAccessible::Role role = node->role();
    const QObject* object = node->object();
    const QString here = path + u'/' + (object && !object->objectName().isEmpty() ? object->objectName()
                                                                                  : QString::number(int(role), 16));
    if (NeedsName(role) && node->text(QAccessible::Name).trimmed().isEmpty())
        out << here;
    // A table's cells are read through the table.
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), here, out);
}

// The shown controls of the window that a reader would stop on and could not name.
inline QStringList UnnamedControls(QWidget* window)
{
    QStringList out;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), window->objectName(), out);
    return out;
}

} // namespace qv::test
