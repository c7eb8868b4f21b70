// The letter and syllable charts as a learner sees them: at the window sizes
// the program runs in, nothing of the charts or of the record-and-compare
// panel is cut off, the device names are whole and the waveform strips use
// the room the panel has.
#include "ChartShell.h"
#include "LayoutCheck.h"
#include "pronunciation/LetterChartFrame.h"
#include "pronunciation/SyllableChartFrame.h"
#include "shell/PronunciationResultView.h"
#include "shell/RecordingPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>

using namespace vezi;

namespace {

// The window at its start size (client area), a larger one and the
// smallest one small screens get.
constexpr QSize kStartWindow(1002, 666);
constexpr QSize kLargeWindow(1024, 768);

// Device names as PulseAudio reports them: the test source, and a long one.
const QString kSine = QStringLiteral("Sine source at 440 Hz");
const QString kMonitor = QStringLiteral("Monitor of Built-in Audio Analog Stereo");

// Room the combo box gives its shown text.
int textRoom(QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.currentText = combo->currentText();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
}

struct Findings
{
    QStringList problems;
    QSize strip1, strip2;
};

template<typename Frame>
Findings inspect(int module, const QSize &window, int cell, QStringList devices)
{
    test::ChartShell<Frame> shell(module, [&](VirtualAudioBackend &b) { b.setInputDevices(devices); });
    Findings out;
    if (!shell.frame) {
        out.problems << QStringLiteral("no frame");
        return out;
    }
    shell.resizeWindow(window);
    shell.clickCell(cell);
    shell.settle();
    out.problems = test::findLayoutProblems(shell.frame);
    ComparePanel &panel = shell.panel();
    // The panel's buttons, whole and inside the frame.
    for (const char *name : {"sBitBtn1", "sBitBtn2", "sBitBtn3"}) {
        QWidget *b = shell.w(QString::fromLatin1(name));
        const QRect inFrame = shell.inFrame(b);
        // Squeezed below its own height, a button loses the bottom of its
        // face even where the text still fits.
        if (!shell.frame->rect().contains(inFrame) || b->visibleRegion().boundingRect() != b->rect()
            || b->height() < b->sizeHint().height())
            out.problems << QStringLiteral("%1 not fully shown: %2,%3 %4x%5 in %6x%7")
                                .arg(QString::fromLatin1(name))
                                .arg(inFrame.x())
                                .arg(inFrame.y())
                                .arg(inFrame.width())
                                .arg(inFrame.height())
                                .arg(shell.frame->width())
                                .arg(shell.frame->height());
    }
    // The device and channel names, whole (the lists are not checked by the
    // layout walk, which reads buttons and labels).
    for (QComboBox *combo : {panel.recording()->devices(), panel.recording()->channels()}) {
        const int need = combo->fontMetrics().horizontalAdvance(combo->currentText());
        if (need > textRoom(combo))
            out.problems << QStringLiteral("%1 shows %2 px of '%3' (%4 px)")
                                .arg(combo->objectName())
                                .arg(textRoom(combo))
                                .arg(combo->currentText())
                                .arg(need);
        if (combo->toolTip() != combo->currentText())
            out.problems << QStringLiteral("%1 tooltip '%2'").arg(combo->objectName(), combo->toolTip());
    }
    out.strip1 = panel.m_modelStrip->size();
    out.strip2 = panel.m_learnerStrip->size();
    if (!shell.frame->rect().contains(shell.inFrame(&panel)))
        out.problems << QStringLiteral("compare panel outside the frame");
    return out;
}

} // namespace

class TestChartLayout : public QObject
{
    Q_OBJECT

private slots:
    void nothingCutOff_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<int>("minStripWidth");
        const QStringList sine{kSine, QStringLiteral("Virtual input")};
        // Strips at the start size: well beyond the classic 320 x 40 in the
        // letter chart, at least that in the syllable chart (its sign panel
        // takes part of the row).
        QTest::newRow("letters, start size") << int(ModuleCode::VoiceFrame2) << kStartWindow << sine << 400;
        QTest::newRow("letters, large") << int(ModuleCode::VoiceFrame2) << kLargeWindow << sine << 400;
        QTest::newRow("letters, smallest") << int(ModuleCode::VoiceFrame2) << test::ChartShell<LetterChartFrame>::kSmallestClient << sine << 400;
        QTest::newRow("syllables, start size") << int(ModuleCode::VoiceFrame3) << kStartWindow << sine << 320;
        QTest::newRow("syllables, large") << int(ModuleCode::VoiceFrame3) << kLargeWindow << sine << 320;
        QTest::newRow("syllables, smallest") << int(ModuleCode::VoiceFrame3) << test::ChartShell<SyllableChartFrame>::kSmallestClient << sine << 320;
    }
    void nothingCutOff()
    {
        QFETCH(int, module);
        QFETCH(QSize, window);
        QFETCH(QStringList, devices);
        QFETCH(int, minStripWidth);
        const Findings f = module == ModuleCode::VoiceFrame2
            ? inspect<LetterChartFrame>(module, window, 33, devices)
            : inspect<SyllableChartFrame>(module, window, 13, devices);
        QVERIFY2(f.problems.isEmpty(), qPrintable(f.problems.join(u'\n')));
        const struct { QSize size, least; } strips[] = {{f.strip1, QSize(minStripWidth, 40)},
                                                        {f.strip2, QSize(minStripWidth, 39)}};
        for (const auto &strip : strips) {
            QVERIFY2(strip.size.width() >= strip.least.width() && strip.size.height() >= strip.least.height(),
                     qPrintable(QStringLiteral("strip %1x%2").arg(strip.size.width()).arg(strip.size.height())));
        }
        QCOMPARE(f.strip1.width(), f.strip2.width());
    }

    // A name longer than the panel can show ends in "…" inside the list box
    // (never drawn past it), keeps its whole text in the tooltip and in the
    // opened list, and leaves the strips their classic width.
    void longDeviceNameStaysInside()
    {
        test::ChartShell<SyllableChartFrame> shell(ModuleCode::VoiceFrame3, [](VirtualAudioBackend &b) {
            b.setInputDevices({kMonitor + QStringLiteral(" (with a very long card name)"), kSine});
        });
        QVERIFY(shell.frame);
        shell.resizeWindow(kStartWindow);
        const QStringList problems = test::findLayoutProblems(shell.frame);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QComboBox *devices = shell.panel().recording()->devices();
        QVERIFY(devices->currentText().startsWith(kMonitor));
        QCOMPARE(devices->toolTip(), devices->currentText());
        QCOMPARE(devices->itemData(1, Qt::ToolTipRole).toString(), kSine);
        QVERIFY(devices->view()->minimumWidth() >= devices->view()->fontMetrics().horizontalAdvance(devices->currentText()));
        QVERIFY(shell.frame->rect().contains(shell.inFrame(devices)));
        QVERIFY(shell.panel().m_modelStrip->width() >= 320);
        // The short name in the same list shows whole once chosen.
        devices->setCurrentIndex(1);
        QCOMPARE(devices->toolTip(), kSine);
        QVERIFY(devices->fontMetrics().horizontalAdvance(kSine) <= textRoom(devices));
    }
};

QTEST_MAIN(TestChartLayout)
#include "tst_ChartLayout.moc"
