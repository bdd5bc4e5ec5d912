/*
 * Turns the platform's box, file and font requests into modal Qt dialogs over DialogOwner(), run
 * through ExecOver, and holds the pure helpers they rest on. A box's style is worked into its
 * buttons, default and Escape answer. File dialogs get their filters from the initial name and
 * pass the name chosen through the default extension and an optional folder check, asking again
 * until it passes or the user cancels. Fonts travel between FontSpec and QFont under the family
 * the system really draws.
 */
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <cmath>

#include "platform/PlatformDialogs.h"

namespace qv {

// Escape answers Cancel where the box has one, and Ok on a box of Ok alone; YesNo and
// AbortRetryIgnore boxes keep None. defaultIndex is never -1, since DefaultButtonOf picks from the
// same ButtonsOf list.
MsgBoxLayout LayoutOf(const BoxStyle& style)
{
    MsgBoxLayout l;
    l.icon = style.icon;
    l.buttons = ButtonsOf(style.buttons);
    l.defaultIndex = int(l.buttons.indexOf(DefaultButtonOf(style)));
    if (l.buttons.contains(Button::Cancel))
        l.escapeAnswer = Button::Cancel;
    else if (l.buttons == QList<Button>{Button::Ok})
        l.escapeAnswer = Button::Ok;
    return l;
}

QString ShowableText(const QString& text)
{
    QString out = text;
    // CR LF pairs go first; replacing lone CRs first would turn each pair into two line breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt)
{
    if (path.isEmpty() || defaultExt.isEmpty())
        return path;
    // Both separators count, so in "a.b\week" the name is "week" and a folder's dot is not taken
    // for an extension; with no separator, -1 + 1 takes the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    // A path ending in a separator names a folder and is left as it is.
    if (name.isEmpty())
        return path;
    if (name.endsWith(QLatin1Char('.')))
        return path + defaultExt;
    if (name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + defaultExt;
}

QStringList FileNameFilters(const QString& initialName)
{
    const QString all = QObject::tr("All files (*)");
    // A name without wildcards gets only the all-files filter.
    if (!initialName.contains(QLatin1Char('*')) && !initialName.contains(QLatin1Char('?')))
        return {all};
    QStringList patterns{initialName};
    // File names on this system are case-sensitive; "*.MDB" should also find "week.mdb".
    for (const QString& p : {initialName.toLower(), initialName.toUpper()})
        if (!patterns.contains(p))
            patterns.append(p);
    // "*.MDB" gives "MDB files (*.MDB *.mdb)", the upper-case duplicate dropped; a suffix of none
    // or with "*" is labelled "Files".
    QString label = QFileInfo(initialName).suffix().toUpper();
    label = label.isEmpty() || label.contains(QLatin1Char('*')) ? QObject::tr("Files") : label + QObject::tr(" files");
    return {label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'), all};
}

QFont FontFromSpec(const FontSpec& fontSpec)
{
    // An empty name or a size of 0 keeps the application font's.
    QFont f = QApplication::font();
    if (!fontSpec.name.isEmpty())
        f.setFamilies({fontSpec.name});
    if (fontSpec.size > 0)
        f.setPointSizeF(fontSpec.size);
    f.setBold(fontSpec.bold);
    f.setItalic(fontSpec.italic);
    return f;
}

FontSpec SpecFromFont(const QFont& font)
{
    FontSpec s;
    // Where families() is empty, the single family serves.
    s.name = font.families().value(0, font.family());
    // A font sized in pixels reports -1; stored as 0, FontFromSpec reads it as the application's
    // size.
    s.size = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
    s.bold = font.bold();
    s.italic = font.italic();
    return s;
}


Button QtPlatform::msgBox(const QString& text, const BoxStyle& style, const QString& title, HelpTopic help)
{
    // ExecOver's result is taken as the Button pressed.
    MsgBoxDialog box(text, style, title, help, DialogOwner());
    return Button(ExecOver(box));
}

QString QtPlatform::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             HelpTopic help)
{
    InputBoxDialog box(prompt, title, defaultText, help, DialogOwner());
    ExecOver(box);
    return box.answer();
}

void QtPlatform::beep() { QApplication::beep(); }

QString QtPlatform::fileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(DialogOwner(), request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts a name that does not exist yet, as the roster commands expect.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwriting is confirmed only on a save whose flags ask for it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.save && (request.flags & AskBeforeReplacing)));
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    dialog.setNameFilters(request.filters.isEmpty() ? FileNameFilters(request.initialName) : request.filters);
    dialog.setDirectory(!request.folder.isEmpty() && QDir(request.folder).exists() ? request.folder
                                                                                   : QDir::currentPath());
    // A pattern is left to the filters; only a real name is preselected.
    if (!request.initialName.isEmpty() && !request.initialName.contains(QLatin1Char('*'))
        && !request.initialName.contains(QLatin1Char('?')))
        dialog.selectFile(request.initialName);

    for (;;) {
        if (ExecOver(dialog) != QDialog::Accepted)
            return QString();
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.first().isEmpty())
            return QString();
        // Runs even with the dialog's default suffix set, so "week." still becomes "week.MDB".
        const QString name = WithDefaultExtension(files.first(), request.defaultExt);
        if ((request.flags & FolderMustExist) && !QFileInfo(name).absoluteDir().exists()) {
            msgBox(QObject::tr("The folder of\r%1\rdoes not exist.").arg(QDir::toNativeSeparators(name)),
                   Icon::Exclamation, request.title, HelpTopic::None);
            // The same dialog opens again, so the user can correct the name.
            continue;
        }
        return QDir::toNativeSeparators(name);
    }
}

QFont DrawnFont(const FontSpec& fontSpec)
{
    // The dialog lists real families only: an alias such as "Arial" would match none of them.
    QFont f = FontFromSpec(fontSpec);
    f.setFamilies({QFontInfo(f).family()});
    return f;
}

bool SameFontChoice(const QFont& shown, const QFont& chosen)
{
    // The dialog keeps whole points: a size it rounded is no choice of the user's.
    return QFontInfo(chosen).family() == QFontInfo(shown).family()
           && std::abs(chosen.pointSizeF() - shown.pointSizeF()) < 0.5 && chosen.bold() == shown.bold()
           && chosen.italic() == shown.italic();
}

bool QtPlatform::fontDialog(FontSpec& font)
{
    bool ok = false;
    // Shown under its real family, so the dialog finds it in its list and SameFontChoice compares
    // like with like.
    const QFont shown = DrawnFont(font);
    const QFont chosen = QFontDialog::getFont(&ok, shown, DialogOwner(), QObject::tr("Font"),
                                              QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (!ok)
        return false;
    // OK on the font as it was leaves it exactly as it was, name and size included.
    if (!SameFontChoice(shown, chosen))
        font = SpecFromFont(chosen);
    return true;
}

} // namespace qv
