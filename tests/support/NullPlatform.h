/*
 * Answers every platform call with a fixed neutral value and records nothing, so core tests need
 * no window system; a subclass overrides only the calls its test depends on.
 */
#pragma once
// A platform that does nothing, for core tests that link no widgets: a test overrides
// only what its code touches.

#include "platform/core/Platform.h"

namespace qv::test {

class NullPlatform : public Platform {
public:
    // Message boxes answer Ok, while the print dialog answers Cancel and the input, file and font
    // dialogs return empty or false.
    Button msgBox(const QString&, const BoxStyle&, const QString&, HelpTopic) override { return Button::Ok; }
    QString inputBox(const QString&, const QString&, const QString&, HelpTopic) override { return {}; }
    void beep() override {}
    QString fileDialog(const FileDialogRequest&) override { return {}; }
    bool fontDialog(FontSpec&) override { return false; }
    DialogResult printDialog(PrintDialogRequest&) override { return DialogResult::Cancel; }
    void printPreview(const std::function<void()>&) override {}
    void printerSetup() override {}
    void printImage(const QImage&) override {}
    void printWidgetPage(QWidget*) override {}
    void printText(const QString&) override {}
    void endDoc() override {}
    void killDoc() override {}
    void proposeOrientation(bool) override {}
    void restoreOrientation() override {}
    QSizeF pagePoints() override { return {}; }
    void printPaintedPage(const std::function<void(QPainter&)>&) override {}
    QAction* popupMenu(QMenu*, const QPoint&) override { return nullptr; }
    void clipboardClear() override {}
    void clipboardSetText(const QString&) override {}
    QString clipboardText() override { return {}; }
    void showHelp(HelpTopic) override {}
    QDate today() override { return QDate(2026, 12, 13); }
    // The clock stays at 0 here, unlike the scripted platform's, so a wait for it to move would
    // never end.
    double secondsSinceMidnight() override { return 0; }
    // 19200 by 12000 twips at 15 twips per pixel is a 1280 by 800 pixel screen.
    int screenWidthTwips() override { return 19200; }
    int screenHeightTwips() override { return 12000; }
    double twipsPerPixelX() override { return 15; }
    double twipsPerPixelY() override { return 15; }
    void doEvents() override {}
    void setPointer(Pointer) override {}
};

} // namespace qv::test
