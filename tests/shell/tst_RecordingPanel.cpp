// The recording corner on virtual audio: its device list follows the
// system's inputs as they come and go.
#include "FakeDialogs.h"
#include "TestHome.h"

#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"
#include "shell/RecordingPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

using namespace vezi;

class TestRecordingPanel : public QObject
{
    Q_OBJECT

private:
    struct Corner
    {
        test::TestHome home;
        test::FakeDialogs dialogs;
        std::shared_ptr<VirtualAudioBackend> backend = std::make_shared<VirtualAudioBackend>();
        SoundPlay player{backend};
        SoundRecorder recorder{player};
        std::unique_ptr<RecordingPanel> panel;

        explicit Corner(const QStringList &devices)
        {
            backend->setInputDevices(devices);
            panel = std::make_unique<RecordingPanel>(&recorder, dialogs, QStringLiteral("sBitBtn2"),
                                                     QStringLiteral("sBitBtn3"));
            panel->prepare();
        }
        QStringList listed() const
        {
            QStringList names;
            for (int i = 0; i < panel->devices()->count(); ++i)
                names << panel->devices()->itemText(i);
            return names;
        }
        // Records half a second with the record/stop button; the result of
        // the finalisation (-1 when the recording did not start).
        int recordHalfASecond()
        {
            QSignalSpy finalised(&recorder, &SoundRecorder::recordingFinalizationDone);
            panel->recordButton()->click();
            if (!panel->isRecording())
                return -1;
            backend->advanceMs(500);
            panel->recordButton()->click();
            for (int i = 0; i < 100 && finalised.isEmpty(); ++i) {
                backend->advanceMs(20);
                QCoreApplication::sendPostedEvents();
            }
            return finalised.isEmpty() ? -2 : finalised.first().first().toInt();
        }
    };

private slots:
    void microphoneArrivingLaterIsListedAndRecords();
    void chosenDeviceSurvivesRefresh();
};

void TestRecordingPanel::microphoneArrivingLaterIsListedAndRecords()
{
    Corner corner({});
    QVERIFY(corner.listed().isEmpty());
    QCOMPARE(corner.recordHalfASecond(), -1);
    QVERIFY(corner.dialogs.texts().join('\n').contains(QStringLiteral("无法开始录音")));

    // Plugged in while the panel is up: listed, chosen, and it records.
    corner.backend->setInputDevices({QStringLiteral("USB microphone")});
    QCOMPARE(corner.listed(), QStringList{QStringLiteral("USB microphone")});
    QCOMPARE(corner.panel->devices()->currentText(), QStringLiteral("USB microphone"));
    QCOMPARE(corner.panel->channels()->count(), 1);
    QCOMPARE(corner.recordHalfASecond(), int(SoundRecorder::Finalised));
    QVERIFY(corner.recorder.recordedDurationMs() >= 450);
}

void TestRecordingPanel::chosenDeviceSurvivesRefresh()
{
    Corner corner({QStringLiteral("Built-in"), QStringLiteral("USB microphone")});
    corner.panel->devices()->setCurrentIndex(1);
    // Volume 40 on the USB microphone (the slider runs the other way).
    corner.panel->volume()->setValue(60);
    QCOMPARE(corner.recorder.inputChannelVolume(1, 0), 40);

    // A headset comes first now: the USB microphone keeps being the one
    // chosen, under its new number, with its volume.
    corner.backend->setInputDevices({QStringLiteral("Headset"), QStringLiteral("Built-in"),
                                     QStringLiteral("USB microphone")});
    QCOMPARE(corner.listed().size(), 3);
    QCOMPARE(corner.panel->devices()->currentText(), QStringLiteral("USB microphone"));
    QCOMPARE(corner.panel->deviceIndex(), 2);
    QCOMPARE(corner.panel->volume()->value(), 60);
    QCOMPARE(corner.recorder.inputChannelVolume(0, 0), 100);
    QCOMPARE(corner.recordHalfASecond(), int(SoundRecorder::Finalised));
    // Recorded from the USB microphone: its volume was the stream's.
    QCOMPARE(corner.backend->captureVolume(), 0.4);

    // Unplugged: the first device takes its place.
    corner.backend->setInputDevices({QStringLiteral("Headset"), QStringLiteral("Built-in")});
    QCOMPARE(corner.panel->devices()->currentText(), QStringLiteral("Headset"));
    QCOMPARE(corner.panel->deviceIndex(), 0);
    QCOMPARE(corner.panel->volume()->value(), 0);
    QCOMPARE(corner.recordHalfASecond(), int(SoundRecorder::Finalised));
    QCOMPARE(corner.backend->captureVolume(), 1.0);
}

QTEST_MAIN(TestRecordingPanel)
#include "tst_RecordingPanel.moc"
