/*
 * Shows bundled HTML help topics in a single non-modal window kept in a file-level QPointer.
 * HelpPageFor maps a topic to a page name, and pageUrl turns that name into a qrc URL.
 * ShowHelpWindow creates the window on first use, points it at the topic, and places it over
 * whichever window asked. Because the window deletes itself on close, the QPointer clears and the
 * next call builds a fresh window.
 */
#include "platform/HelpWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/core/Platform.h"

// The topics live in a static library: their resource must be registered by hand.
static void initHelpResource() { Q_INIT_RESOURCE(help); }

namespace qv {

namespace {

// Becomes null when the window is deleted on close (WA_DeleteOnClose), which is how ShowHelpWindow
// knows to create a new one.
QPointer<HelpWindow> instance;

// For example, "count.html" becomes "qrc:/help/count.html".
QUrl pageUrl(const QString& file) { return QUrl(QStringLiteral("qrc:/help/") + file); }

} // namespace

QString HelpPageFor(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::Resizing: return QStringLiteral("resizing.html");
    case HelpTopic::JumpDate: return QStringLiteral("jumpdate.html");
    case HelpTopic::Count: return QStringLiteral("count.html");
    case HelpTopic::Add: return QStringLiteral("add.html");
    case HelpTopic::RowReport: return QStringLiteral("rowreport.html");
    case HelpTopic::Export: return QStringLiteral("export.html");
    case HelpTopic::ImportHolidays: return QStringLiteral("importholidays.html");
    // None and Contents both fall through to the contents page after the switch.
    case HelpTopic::None:
    case HelpTopic::Contents: break;
    }
    return QStringLiteral("contents.html");
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    initHelpResource();
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(appTitle() + tr(" Help"));

    auto* contents = new QPushButton(tr("&Contents"));
    contents->setObjectName(QStringLiteral("contentsButton"));
    back_ = new QPushButton(tr("&Back"));
    back_->setObjectName(QStringLiteral("backButton"));
    // Back stays disabled until the browser reports history through backwardAvailable.
    back_->setEnabled(false);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setOpenExternalLinks(false);
    // Lets relative links inside the pages resolve within the help resource.
    browser_->setSearchPaths({QStringLiteral(":/help")});

    connect(contents, &QPushButton::clicked, this, [this] { browser_->setSource(pageUrl(HelpPageFor(HelpTopic::Contents))); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    // The title follows each page shown, including pages reached by links or Back; a page without
    // a title leaves just the program's help title.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? appTitle() + tr(" Help") : appTitle() + tr(" Help - ") + title);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(buttons);
    main->addWidget(browser_, 1);

    // Closed from the keyboard as other viewers are.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        // WindowShortcut means Esc and Ctrl+W close help only while the help window itself is
        // active.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    resize(560, 520);
}

void HelpWindow::showTopic(HelpTopic topic)
{
    // topic_ keeps the topic that was asked for, whereas currentTopic reads the browser's page, so
    // the two differ after a link is followed.
    topic_ = topic;
    browser_->setSource(pageUrl(HelpPageFor(topic)));
}

// For example, the source "qrc:/help/jumpdate.html" gives "jumpdate.html".
QString HelpWindow::currentTopic() const { return browser_->source().fileName(); }

void ShowHelpWindow(HelpTopic topic)
{
    if (!instance) {
        instance = new HelpWindow;
        instance->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the program rather than over its centre, where the boxes that open help sit.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableGeometry();
            // At this point the width is the 560 set in the constructor. On a screen whose
            // available area has right 1919 and top 0, the window lands at (1319, 60).
            instance->move(avail.right() - instance->width() - 40, avail.top() + 60);
        }
    }
    instance->showTopic(topic);
    // Kept over the window that asks for help: a dialog's Help button would otherwise open it
    // behind a maximised main window, and a modal dialog would block it.
    QWidget* asking = QApplication::activeModalWidget();
    if (!asking && QApplication::activeWindow() != instance)
        asking = QApplication::activeWindow();
    // Forces the native window to exist so windowHandle() is not null before the first show, which
    // setTransientParent needs.
    instance->winId();
    if (QWindow* help = instance->windowHandle())
        help->setTransientParent(asking && asking->window()->windowHandle() ? asking->window()->windowHandle() : nullptr);
    instance->show();
    instance->raise();
    instance->activateWindow();
}

HelpWindow* HelpWindowInstance() { return instance.data(); }

} // namespace qv
