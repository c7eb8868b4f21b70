/*
 * Tests the letter chart frame (module VoiceFrame2) inside a ChartShell harness on a
 * VirtualAudioBackend, so that no sound device is needed and the test moves time itself through
 * backend().advanceMs() and advanceUntil(). Each slot builds its own Shell, clicks chart cells and
 * buttons by object name, and then checks what the frame produced against the pronunciation
 * database. That output is the scratch files under Temp, the player's channels 1 (model) and 2
 * (examples and learner), the rules browser, the example table and the pixels of the two waveform
 * strips. The stored() helper reads the database directly, so the comparisons never go through the
 * frame's own queries.
 */
#include "ChartShell.h"
#include "shell/ModuleRegistry.h"
#include "data/db/Query.h"
#include "media/PlaybackHub.h"
#include "pronunciation/LetterChartFrame.h"
#include "shell/RecordingPanel.h"

#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>

using namespace vezi;

namespace {
using Shell = test::ChartShell<LetterChartFrame>;

// One stored row of the pronunciation database, read on its own.
QByteArray stored(const Shell &shell, const QString &table, const QString &code, const QString &field, int row = 0)
{
    // Opens a fresh query for each call and selects every row whose ChaXunBZ equals the code. The
    // table name is spliced into the text, while the code is bound as a parameter. first()
    // followed by moveBy(row) makes row 0 the first stored row, so row 1 is the second example.
    Query q(shell.databases().voiceDatabase);
    q.addLine(QStringLiteral("select * from ") + table + QStringLiteral(" where ChaXunBZ=:c"));
    q.setParam(QStringLiteral("c"), code);
    q.open();
    q.first();
    q.moveBy(row);
    return q.blob(field);
}
} // namespace

// Every slot constructs its own Shell or services, so no frame, recording or skin state carries
// over from one slot to the next.
class TestVoiceFrame2 : public QObject
{
    Q_OBJECT

private slots:
    // Builds only ProgramServices, with no main window, and reads the registry entry. The TestHome
    // must outlive the services, which is why it is declared first.
    void registered()
    {
        test::TestHome home;
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>());
        const auto info = services.modules().find(ModuleCode::VoiceFrame2);
        QVERIFY(info);
        QCOMPARE(info->caption, QStringLiteral("韩语字母"));
        QCOMPARE(info->frameName, QStringLiteral("VoiceFrame2"));
    }

    void startsWithoutLetter()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        QVERIFY(shell.frame);
        QCOMPARE(shell.form->host().activeModuleCode(), ModuleCode::VoiceFrame2);
        QVERIFY(shell.frame->currentLetter().isEmpty());
        QCOMPARE(shell.frame->letterSpeed(), -10);
        QVERIFY(shell.w<QRadioButton>("sRadioButton1")->isChecked());
        QCOMPARE(shell.recordCaption(), QStringLiteral("录 音"));
        // With the default virtual backend exactly one input device is listed.
        // inaccessibleDeviceKeepsPrevious configures two devices.
        QCOMPARE(shell.w<QComboBox>("ComboInputDevices")->count(), 1);
        // 3500 is the recording limit in milliseconds. recordingStopsItselfAfterLimit relies on it
        // when it expects the take to end between 3500 and 3600 ms.
        QCOMPARE(shell.w<QProgressBar>("sGauge1")->maximum(), 3500);
        // Waveforms: back in the main window's colour, lines in the skin's shadow.
        for (int ch : {1, 2}) {
            QCOMPARE(shell.player().waveformBackColor(ch).rgb(), shell.form->palette().color(QPalette::Window).rgb());
            QCOMPARE(shell.player().waveformLineColor(ch).rgb(), shell.waveInk().rgb());
        }
    }

    void letterButtonShowsLetter_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("code");
        // Button numbers and letter codes do not run in step, because blank cells sit in the
        // chart. Button 27 is YY_21 and button 33 is FY_01, not YY_27 or YY_33.
        QTest::newRow("ㅏ") << 1 << "YY_01";
        QTest::newRow("ㅢ") << 27 << "YY_21";
        QTest::newRow("ㄱ") << 33 << "FY_01";
        QTest::newRow("ㅉ") << 53 << "FY_19";
    }
    void letterButtonShowsLetter()
    {
        QFETCH(int, button);
        QFETCH(QString, code);
        Shell shell(ModuleCode::VoiceFrame2);
        shell.clickCell(button);
        QCOMPARE(shell.frame->currentLetter(), code);

        // The female recording plays at its own speed on channel 1, via Temp/Sound.wav.
        const QByteArray female = stored(shell, QStringLiteral("Korean_Letter"), code, QStringLiteral("SoundData_W"));
        QVERIFY(!female.isEmpty());
        // A byte-for-byte comparison with the stored blob shows that the frame copies the
        // recording to the scratch file unchanged before playing it.
        QCOMPARE(shell.scratch(QStringLiteral("Sound.wav")), female);
        QVERIFY(shell.playing(1));
        QCOMPARE(shell.player().tempo(1), 0.0);

        // The rules document, through Temp/Formula.dat.
        const QByteArray rules = stored(shell, QStringLiteral("Korean_Letter"), code, QStringLiteral("FaYinGuiZhe"));
        QVERIFY(!rules.isEmpty());
        QCOMPARE(shell.scratch(QStringLiteral("Formula.dat")), rules);
        // The expected text comes from parsing the stored HTML in a separate QTextDocument, so the
        // comparison is on plain text and does not depend on how the browser re-serialises the
        // markup.
        QTextDocument expected;
        expected.setHtml(QString::fromUtf8(rules));
        QCOMPARE(shell.frame->m_rules->toPlainText(), expected.toPlainText());
        QVERIFY(shell.frame->m_rules->isReadOnly());

        // The examples, in stored order.
        Query q(shell.databases().voiceDatabase);
        q.addLine(QStringLiteral("select Word, Word_Chinese from Exemple where ChaXunBZ=:c"));
        q.setParam(QStringLiteral("c"), code);
        q.open();
        QVERIFY(q.recordCount() > 0);
        QTableWidget *list = shell.frame->m_examples;
        QCOMPARE(list->rowCount(), q.recordCount());
        // The query and the table rows advance together until eof, so a row that is missing or
        // reordered fails the comparison for that row.
        for (int row = 0; !q.eof(); q.next(), ++row) {
            QCOMPARE(list->item(row, 0)->text(), q.text(QStringLiteral("Word")));
            QCOMPARE(list->item(row, 1)->text(), q.text(QStringLiteral("Word_Chinese")));
        }

        // The model waveform arrives and is drawn centred, its width the peak count.
        shell.settle();
        ComparePanel &panel = shell.panel();
        const int peaks = shell.player().waveformPeakCount(1);
        QVERIFY(peaks > 0);
        QCOMPARE(panel.peakCount(), peaks);
        // Alone in the panel, the model takes the strip's width, centred.
        const int drawn = test::drawnWidth(peaks, peaks, panel.m_modelStrip->width());
        const auto [first, last] = test::inkColumns(test::shot(panel.m_modelStrip), shell.waveInk());
        QCOMPARE(first, PronunciationChart::pictureLeft(panel.m_modelStrip->width(), drawn));
        QCOMPARE(last - first + 1, drawn);
        QVERIFY(!panel.m_learnerStrip->hasPicture());
    }

    void blankCellsDoNothing()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        // These cell numbers are the chart's blanks, and their buttons have empty text. A click on
        // any of them must leave no letter, nothing on channel 1 and no examples.
        for (int blank : {11, 28, 47, 54, 64}) {
            QToolButton *b = shell.frame->chartButton(blank);
            QVERIFY(b);
            QVERIFY(b->text().isEmpty());
            b->click();
        }
        QVERIFY(shell.frame->currentLetter().isEmpty());
        QVERIFY(!shell.player().isLoaded(1));
        QCOMPARE(shell.frame->m_examples->rowCount(), 0);
    }

    void readAloudNeedsCurrentLetter()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        // With no letter chosen, read-aloud loads nothing.
        shell.click("sBitBtn1");
        QVERIFY(!shell.player().isLoaded(1));

        shell.clickCell(33);
        shell.settle();
        // The sound is stopped first so that playing(1) afterwards can only come from the
        // read-aloud click.
        shell.player().stopSound(1);
        shell.click("sBitBtn1");
        QVERIFY(shell.playing(1));
        // The kept model picture is back in the strip at once.
        QVERIFY(shell.panel().m_modelStrip->hasPicture());

        // A voice change forgets the letter, in both directions.
        for (const char *voice : {"sRadioButton2", "sRadioButton1"}) {
            // Closing channel 1 first means that isLoaded(1) stays false unless the read-aloud
            // click loads it again. The click must not do so, because the voice change cleared the
            // letter.
            shell.player().closeSound(1);
            shell.click(voice);
            QVERIFY(shell.frame->currentLetter().isEmpty());
            shell.click("sBitBtn1");
            QVERIFY2(!shell.player().isLoaded(1), voice);
        }
    }

    void voiceChoice()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        shell.clickCell(1);
        shell.settle();
        QVERIFY(shell.panel().m_modelStrip->hasPicture());
        // "女声发音" leaves the pictures.
        shell.click("sRadioButton1");
        QVERIFY(shell.panel().m_modelStrip->hasPicture());
        // "男声发音" blanks both strips; the next letter plays the male recording.
        shell.click("sRadioButton2");
        QVERIFY(!shell.panel().m_modelStrip->hasPicture());
        QVERIFY(!shell.panel().m_learnerStrip->hasPicture());
        // A first ink column of -1 means that no pixel in the strip has the ink colour.
        QCOMPARE(test::inkColumns(test::shot(shell.panel().m_modelStrip), shell.waveInk()).first, -1);
        shell.clickCell(1);
        const QByteArray male = stored(shell, QStringLiteral("Korean_Letter"), QStringLiteral("YY_01"),
                                       QStringLiteral("SoundData_M"));
        QVERIFY(!male.isEmpty());
        // The male and female blobs must differ, or the scratch comparison below could not tell
        // which one was written.
        QVERIFY(male != stored(shell, QStringLiteral("Korean_Letter"), QStringLiteral("YY_01"), QStringLiteral("SoundData_W")));
        QCOMPARE(shell.scratch(QStringLiteral("Sound.wav")), male);
    }

    // In the smallest window the letter rows get lower instead of running
    // under the compare panel.
    void lowWindowKeepsChartAboveComparePanel()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        QVERIFY(shell.frame);
        // The full-size row height is taken before shrinking and is the upper bound that the
        // shrunk rows must stay below. 40 px is the lower bound.
        const int fullRow = shell.w<QToolButton>("sSpeedButton1")->height();
        shell.resizeWindow(Shell::kSmallestClient);
        QWidget *chart = shell.w("sPanel1");
        QVERIFY(shell.inFrame(chart).bottom() < shell.inFrame(&shell.panel()).top());
        const QList<QToolButton *> letters = chart->findChildren<QToolButton *>();
        // The count of 64 includes the blank cells.
        QCOMPARE(letters.size(), 64);
        for (QToolButton *b : letters) {
            QVERIFY2(chart->rect().contains(b->geometry()), qPrintable(b->objectName()));
            QVERIFY(b->height() >= 40 && b->height() < fullRow);
        }
        shell.resizeWindow(QSize(1024, 768));
        // Returning to 1024x768 must restore the full 44x55 button size, so the shrink can be
        // undone.
        QCOMPARE(shell.w<QToolButton>("sSpeedButton61")->size(), QSize(44, 55));
    }

    void examplesPlayOnChannel2()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        shell.clickCell(33);
        QTableWidget *list = shell.frame->m_examples;
        QVERIFY(list->rowCount() >= 2);
        // The pixel positions below assume this frame size at the default window.
        QCOMPARE(shell.frame->size(), QSize(804, 626));

        // A click below the rows selects nothing and plays nothing.
        const int below = list->visualItemRect(list->item(list->rowCount() - 1, 0)).bottom() + 4;
        QVERIFY(below < list->viewport()->height());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, below));
        QVERIFY(!shell.player().isLoaded(2));

        const QRect second = list->visualItemRect(list->item(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        const QByteArray sound = stored(shell, QStringLiteral("Exemple"), QStringLiteral("FY_01"), QStringLiteral("Sound"), 1);
        QVERIFY(!sound.isEmpty());
        QVERIFY(sound != stored(shell, QStringLiteral("Exemple"), QStringLiteral("FY_01"), QStringLiteral("Sound"), 0));
        QCOMPARE(shell.scratch(QStringLiteral("Word.MP3")), sound);
        QVERIFY(shell.playing(2));
        // Clicking table row 1 gives recNo 2, so the example query numbers its records from 1.
        QCOMPARE(shell.frame->exampleQuery()->recNo(), 2);
        // The model sound is left alone.
        QVERIFY(shell.player().isLoaded(1));
    }

    void recordingStopsItselfAfterLimit()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        shell.clickCell(1);
        shell.settle();
        // waveAnalysisStop reports the channel as its first argument and the peak count as its
        // second. The test later expects channel 2, the learner's.
        QSignalSpy analysed(&shell.player(), &SoundPlay::waveAnalysisStop);
        auto *gauge = shell.w<QProgressBar>("sGauge1");

        shell.click("sBitBtn2");
        QCOMPARE(shell.recordCaption(), QStringLiteral("停 止"));
        QCOMPARE(shell.recorder().status(), int(SoundRecorder::Recording));
        QVERIFY(!shell.panel().modelPictureFlag());
        // 2000 ms of recording leaves the gauge between 1900 and 2000, and the take is still
        // running.
        shell.backend().advanceMs(2000);
        QVERIFY(gauge->value() >= 1900 && gauge->value() <= 2000);
        QCOMPARE(shell.recordCaption(), QStringLiteral("停 止"));

        // A further 1700 ms brings the total to 3700, past the 3500 limit. The recording has
        // therefore stopped by itself: the caption is back to "录 音" and the gauge is at 0.
        shell.backend().advanceMs(1700);
        QCOMPARE(shell.recordCaption(), QStringLiteral("录 音"));
        QCOMPARE(gauge->value(), 0);
        QVERIFY(shell.recorder().status() != SoundRecorder::Recording);
        QVERIFY(shell.advanceUntil([&] { return !analysed.isEmpty(); }));
        shell.settle();
        const qint64 length = shell.recorder().recordedDurationMs();
        QVERIFY2(length > 3500 && length <= 3600, qPrintable(QString::number(length)));
        // No new recording started after the stop.
        QCOMPARE(shell.recorder().status(), int(SoundRecorder::Idle));

        // The learner strip shows the recording; being the longer sound it
        // spans the strip, and the model is redrawn on the same time scale.
        const QList<QVariant> report = analysed.last();
        QCOMPARE(report.at(0).toInt(), 2);
        const int peaks = report.at(1).toInt();
        QVERIFY(peaks > 250);
        QCOMPARE(shell.panel().peakCount(), peaks);
        WaveStrip *strip = shell.panel().m_learnerStrip;
        WaveStrip *model = shell.panel().m_modelStrip;
        const int modelPeaks = shell.player().waveformPeakCount(1);
        QVERIFY(modelPeaks > 0 && modelPeaks < peaks);
        // The learner take is the longer sound, so its ink spans the whole strip. The model's
        // drawn width comes from scaling modelPeaks against peaks, placed where pictureLeft puts
        // it.
        auto checkPictures = [&] {
            QCOMPARE(model->width(), strip->width());
            const auto [first, last] = test::inkColumns(test::shot(strip), shell.waveInk());
            QCOMPARE(last - first + 1, strip->width());
            const int modelDrawn = test::drawnWidth(modelPeaks, peaks, model->width());
            const auto [modelFirst, modelLast] = test::inkColumns(test::shot(model), shell.waveInk());
            QCOMPARE(modelFirst, PronunciationChart::pictureLeft(model->width(), modelDrawn));
            QCOMPARE(modelLast - modelFirst + 1, modelDrawn);
        };
        checkPictures();
        // The learner's recording is not played.
        QVERIFY(!shell.playing(2));

        // Both pictures survive repaints and resizes of the window, drawn
        // anew for the strips' new width.
        const int wide = strip->width();
        // The window goes 100 px narrower than the smallest client size, so the strips must
        // shrink. repaint() paints at once, before the pixels are checked.
        shell.resizeWindow(test::ChartShell<LetterChartFrame>::kSmallestClient - QSize(100, 0));
        strip->repaint();
        QVERIFY2(strip->width() < wide, qPrintable(QStringLiteral("%1 -> %2").arg(wide).arg(strip->width())));
        checkPictures();

        // A new recording blanks the learner strip at once.
        shell.click("sBitBtn2");
        // A new take blanks the learner strip. The second click stops that take, so the slot does
        // not end while recording.
        QVERIFY(!strip->hasPicture());
        shell.click("sBitBtn2");
    }

    void listenStopsRecordingFirst()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        shell.click("sBitBtn2");
        // After 800 ms of recording, listen (sBitBtn3) must first end the take and then play it
        // back. The recorded length must stay within 20 ms of 800.
        shell.backend().advanceMs(800);
        QVERIFY(shell.w<QProgressBar>("sGauge1")->value() > 0);
        shell.click("sBitBtn3");
        QCOMPARE(shell.recordCaption(), QStringLiteral("录 音"));
        QCOMPARE(shell.w<QProgressBar>("sGauge1")->value(), 0);
        QVERIFY(shell.advanceUntil([&] { return shell.recorder().status() == SoundRecorder::PlayingRecording; }));
        QVERIFY(std::abs(shell.recorder().recordedDurationMs() - 800) <= 20);
    }

    void inaccessibleDeviceKeepsPrevious()
    {
        // The lambda configures the backend before the frame is built: two devices, of which index
        // 1 cannot be opened.
        Shell shell(ModuleCode::VoiceFrame2, [](VirtualAudioBackend &b) {
            b.setInputDevices({QStringLiteral("Mic A"), QStringLiteral("Mic B")});
            b.setInputAccessible(1, false);
        });
        auto *devices = shell.w<QComboBox>("ComboInputDevices");
        QCOMPARE(devices->count(), 2);
        devices->setCurrentIndex(1);
        // Choosing the inaccessible device shows exactly one error dialog and puts the selection
        // back to index 0.
        QCOMPARE(shell.dialogs.texts(), QStringList{QStringLiteral("The selected device is not accessible")});
        QCOMPARE(shell.dialogs.shown.first().icon, Dialogs::Icon::Error);
        QCOMPARE(devices->currentIndex(), 0);

        // The slider's top is the loudest input.
        auto *slider = shell.w<QSlider>("SliderVolume1");
        // The slider is inverted against the volume: slider value 0 gives input volume 100, and
        // value 100 gives volume 0.
        slider->setValue(0);
        QCOMPARE(shell.recorder().inputChannelVolume(0, 0), 100);
        slider->setValue(100);
        QCOMPARE(shell.recorder().inputChannelVolume(0, 0), 0);
    }

    // Where the handle is drawn, not only the value: the loudest input has
    // the handle at the top, silence at the bottom; ticks every 10; the Up
    // key makes the input louder.
    void volumeHandleTopIsLoudest()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        auto *slider = shell.w<QSlider>("SliderVolume1");
        slider->resize(slider->sizeHint().width(), 200);
        auto handleY = [slider] {
            // The style option the slider paints with, filled from its
            // public state.
            QStyleOptionSlider opt;
            opt.initFrom(slider);
            opt.orientation = slider->orientation();
            if (opt.orientation == Qt::Horizontal)
                opt.state |= QStyle::State_Horizontal;
            opt.minimum = slider->minimum();
            opt.maximum = slider->maximum();
            opt.sliderPosition = slider->sliderPosition();
            opt.sliderValue = slider->value();
            opt.singleStep = slider->singleStep();
            opt.pageStep = slider->pageStep();
            opt.tickPosition = slider->tickPosition();
            opt.tickInterval = slider->tickInterval();
            // Follows QSlider's own rule. A vertical slider that is not inverted draws upside
            // down, with its minimum at the bottom.
            opt.upsideDown = opt.orientation == Qt::Horizontal
                ? slider->invertedAppearance() != (slider->layoutDirection() == Qt::RightToLeft)
                : !slider->invertedAppearance();
            opt.subControls = QStyle::SC_None;
            return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider).center().y();
        };
        // Volume 100 sets slider value 0, whose handle must lie in the top quarter. Volume 0 sets
        // value 100, whose handle must lie in the bottom quarter.
        const struct { int volume; bool top; } cases[] = {{100, true}, {0, false}};
        for (const auto &c : cases) {
            shell.recorder().setInputChannelVolume(0, 0, c.volume);
            slider->setValue(100 - c.volume);
            const int y = handleY();
            QVERIFY2(c.top ? y < slider->height() / 4 : y > slider->height() * 3 / 4,
                     qPrintable(QStringLiteral("volume %1: handle at y=%2 of %3").arg(c.volume).arg(y).arg(slider->height())));
        }
        QCOMPARE(slider->tickInterval(), 10);
        QVERIFY(slider->tickPosition() != QSlider::NoTicks);
        slider->setValue(50);
        slider->setFocus();
        // Starting from the midpoint, one Up key press must leave the input louder than 50.
        QTest::keyClick(slider, Qt::Key_Up);
        QVERIFY(shell.recorder().inputChannelVolume(0, 0) > 50);
    }

    // A skin change repaints both waveforms in the new skin's colours: the
    // back in the main window's colour, the wave in the skin's shadow.
    void skinChangeRecoloursWaveforms_data()
    {
        QTest::addColumn<int>("variant");
        // Rows start at 1 because variant 0 is the skin each row begins with, so every row makes a
        // real change.
        for (int v = 1; v < SkinManager::variantCount; ++v)
            QTest::newRow(qPrintable(QStringLiteral("variant %1").arg(v))) << v;
    }
    void skinChangeRecoloursWaveforms()
    {
        QFETCH(int, variant);
        Shell shell(ModuleCode::VoiceFrame2);
        // Each row starts from variant 0, so the old colours are the same in every row.
        shell.form->applySkinVariant(0);
        shell.clickCell(33);
        shell.settle();
        shell.click("sBitBtn2");
        // A 1200 ms take gives the learner strip a picture, so both strips are checked for
        // recolouring.
        shell.backend().advanceMs(1200);
        shell.click("sBitBtn2");
        QVERIFY(shell.advanceUntil([&] { return shell.panel().m_learnerStrip->hasPicture(); }));
        const QRgb oldInk = shell.waveInk().rgb();
        const QRgb oldBack = shell.form->palette().color(QPalette::Window).rgb();

        shell.form->applySkinVariant(variant);
        QCoreApplication::processEvents();
        const QRgb ink = shell.waveInk().rgb();
        const QRgb back = shell.form->palette().color(QPalette::Window).rgb();
        QVERIFY(ink != oldInk);
        for (WaveStrip *strip : {shell.panel().m_modelStrip, shell.panel().m_learnerStrip}) {
            const QImage shown = test::shot(strip);
            int inked = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    // Setting the alpha byte to 0xff makes the pixel comparable with
                    // QColor::rgb(), which always returns an opaque value.
                    const QRgb px = shown.pixel(x, y) | 0xff000000;
                    QVERIFY2(px == ink || px == back,
                             qPrintable(QStringLiteral("%1 at %2,%3: %4 (old ink %5, old back %6)")
                                            .arg(strip->objectName())
                                            .arg(x)
                                            .arg(y)
                                            .arg(px, 8, 16)
                                            .arg(oldInk, 8, 16)
                                            .arg(oldBack, 8, 16)));
                    inked += px == ink;
                }
            }
            // Each strip must hold more ink pixels than it has columns, so a blank strip cannot
            // pass the colour check.
            QVERIFY2(inked > strip->width(), qPrintable(strip->objectName()));
        }
        // The player draws later pictures in the new colours too.
        QCOMPARE(shell.player().waveformLineColor(1).rgb(), ink);
        QCOMPARE(shell.player().waveformBackColor(2).rgb(), back);
    }

    // A duration report after the stop must not start a new recording.
    void lateDurationReportIsIgnored()
    {
        Shell shell(ModuleCode::VoiceFrame2);
        QVERIFY(shell.services->playbackHub());
        // Sends a duration report while nothing is recording. The frame must stay idle, keep the
        // "录 音" caption and leave the gauge at 0.
        shell.services->playbackHub()->recordingDuration(4000);
        QCOMPARE(shell.recorder().status(), int(SoundRecorder::Idle));
        QCOMPARE(shell.recordCaption(), QStringLiteral("录 音"));
        QCOMPARE(shell.w<QProgressBar>("sGauge1")->value(), 0);
    }
};

QTEST_MAIN(TestVoiceFrame2)
#include "tst_LetterChartFrame.moc"
