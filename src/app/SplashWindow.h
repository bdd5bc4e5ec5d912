#pragma once
// The splash window: shown while a roster loads, and the About box. Not modal; a click on
// most of it, or any key, closes it.

#include <QDialog>
#include <QImage>

class QFrame;
class QLabel;
class QProgressBar;

namespace qv {

// "For Linux (X11)": the platform line for an operating system and a Qt platform plugin name.
QString SplashPlatformLine(const QString& os, const QString& qpa);

class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    // Help > About: shows the splash window (a new one unless one is open), progress bar hidden.
    static SplashWindow* ShowAbout(QWidget* parent);
    // Start-up: shows the splash window with its progress bar visible, from 0 to 21.
    static SplashWindow* ShowStartup(QWidget* parent);
    // The splash window while it is shown, else nullptr. A closed one deletes itself.
    static SplashWindow* Instance();
    // Closes the splash window if it is open.
    static void CloseSplash();

    QProgressBar* progressBar() const { return progress_; }
    void setProgress(int minimum, int maximum, int value);
    void showProgress(bool visible);

    // Our picture: a roster sheet with coloured shift cells, 999 x 558 pixels.
    static QImage DrawSplashPicture();
    static QString PlatformText();
    static QString VersionText();
    static QString RevisionText();
    // The licence notice under the rules.
    static QString LicenceText();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    int px(int twips) const;   // across and down alike, as Twips.h converts
    QLabel* addLabel(const char* name, const QString& text, double points, bool bold);

    QFrame* frame_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool closedSent_ = false;
};

} // namespace qv
