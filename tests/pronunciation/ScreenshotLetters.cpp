// Renders the letter chart with a model and a learner waveform into a PNG
// for the documentation.  Audio runs on the virtual backend, so no sound
// server is needed; run it under an X server for real fonts and style:
//   xvfb-run -s '-screen 0 1280x800x24' env QT_QPA_PLATFORM=xcb
//       build/tests/pronunciation_screenshot docs/screenshot-letters.png [WxH]
// (one command line).  The window keeps the program's own start size unless
// a size is given.  Layout faults found on the shown window are printed and
// make the exit status 3.
#include "LayoutCheck.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/UserFolder.h"
#include "pronunciation/ComparePanel.h"
#include "pronunciation/LetterChartFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cstdio>

using namespace vezi;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    test::TestHome home;
    QString error;
    if (!UserFolder::prepare(test::settings(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    test::settings().writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    auto backend = std::make_shared<VirtualAudioBackend>();
    ProgramServices services(test::settings(), backend);
    MainWindow form(services);
    form.host().setFadeDuration(0);
    if (argc > 2) {
        const QStringList size = QString::fromLocal8Bit(argv[2]).split(u'x');
        if (size.size() == 2)
            form.resize(size[0].toInt(), size[1].toInt());
    }
    form.show();
    auto *frame = qobject_cast<LetterChartFrame *>(form.host().openModule(ModuleCode::VoiceFrame2));
    if (!frame) {
        std::fprintf(stderr, "the letter chart is not available\n");
        return 1;
    }
    frame->findChild<QAbstractButton *>(QStringLiteral("sSpeedButton33"))->click(); // ㄱ
    QCoreApplication::processEvents();

    // A learner recording of 1.6 s: a tone that swells and fades like a
    // spoken syllable.
    ComparePanel *panel = frame->comparePanel();
    panel->toggleRecording();
    constexpr int steps = 40;
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / steps;
        backend->setCaptureTone(220.0, float(0.05 + 0.55 * std::sin(3.14159 * t) * (0.75 + 0.25 * std::cos(18 * t))));
        backend->advanceMs(40);
    }
    panel->toggleRecording();
    for (int i = 0; i < 400 && !panel->m_learnerStrip->hasPicture(); ++i) {
        backend->advanceMs(20);
        QCoreApplication::processEvents();
    }
    if (!panel->m_learnerStrip->hasPicture()) {
        std::fprintf(stderr, "no learner waveform\n");
        return 1;
    }
    frame->m_examples->selectRow(1);
    QTest::qWait(300);
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const QStringList problems = test::findLayoutProblems(frame);
    for (const QString &p : problems)
        std::fprintf(stderr, "%s\n", qPrintable(p));
    return problems.isEmpty() ? 0 : 3;
}
