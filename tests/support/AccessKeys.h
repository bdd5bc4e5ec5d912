#pragma once
// Access keys as the user presses them: the letter after "&" in a menu item, a button, a
// group's title or a label that has a buddy. Two controls of one menu or one dialog that
// share a letter make Alt+letter go to the first one only.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QStringList>

namespace qv::test {

inline QChar AccessKeyOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;  // "&&" is an ampersand
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// "x: First / Second" for each letter two items share.
inline QStringList Clashes(const QStringList& texts)
{
    QMap<QChar, QStringList> byKey;
    for (const QString& t : texts)
        if (const QChar k = AccessKeyOf(t); !k.isNull())
            byKey[k] << t.simplified();
    QStringList out;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            out << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(" / "));
    return out;
}

inline QStringList MenuClashes(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            texts << a->text();
    return Clashes(texts);
}

inline QStringList DialogClashes(const QWidget* dialog)
{
    QStringList texts;
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        texts << b->text();
    for (const QGroupBox* g : dialog->findChildren<QGroupBox*>())
        if (g->isCheckable())
            texts << g->title();
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        if (l->buddy())
            texts << l->text();
    return Clashes(texts);
}

} // namespace qv::test
