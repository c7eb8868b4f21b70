#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace vezi {

class Dialogs;
class IniFile;

// The splash window, shown for 4 s at start and again as the about window:
// the product's name, its version and the maker's web site.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int defaultSplashMs = 4000;

    // settings: where the maker's web site is read (kept for the link);
    // dialogs: where the link is opened.
    AboutWindow(const IniFile &settings, Dialogs &dialogs, QWidget *parent = nullptr);
    ~AboutWindow() override;

    // How long the window shows before it closes itself.
    void setSplashInterval(int ms);
    int splashInterval() const;

    // Shows the window modally until its timer closes it; over the centre of
    // workArea when given (the about window), else centred on the screen.
    // Always ends with Accepted.
    int showSplash(QWidget *workArea = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void splashTimerFired();

    const IniFile &m_settings;
    Dialogs &m_dialogs;
    QTimer *m_splashTimer = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_webLabel = nullptr;
};

} // namespace vezi
