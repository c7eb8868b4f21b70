// The voice settings dialog: what a showing starts from, the previews on
// channel 0, closing, and the "系统设置" command of the main window.

#include "core/SystemSettings.h"
#include "shell/HangulInput.h"
#include <QCheckBox>
#include <QComboBox>
#include "FakeDialogs.h"
#include "TestHome.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "app/SettingsDialog.h"
#include "media/AudioFormat.h"
#include "media/Mp3Encoder.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "core/Paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>
#include <numbers>

using namespace vezi;

namespace {

// Lengths of the two sample recordings. They differ, so a preview's duration shows which group's
// sample was loaded.
constexpr double kKoreanSeconds = 0.4;
constexpr double kChineseSeconds = 1.0;

// Builds an MP3 of a 440 Hz sine at amplitude 0.4, at 44100 frames per second, with two
// interleaved channels carrying the same value.
QByteArray toneMp3(double seconds)
{
    // For 0.4 s: llround(17640) = 17640 frames, so pcm holds 35280 floats.
    const qint64 frames = qint64(std::llround(44100 * seconds));
    QVector<float> pcm(frames * 2);
    for (qint64 f = 0; f < frames; ++f)
        pcm[f * 2] = pcm[f * 2 + 1] = 0.4f * float(std::sin(2 * std::numbers::pi * 440.0 * double(f) / 44100));
    return encodeMp3(pcm, 44100, 2, 128);
}

// The settings file as it is on disk ("<none>" when there is none).
QByteArray configBytes()
{
    // A missing file and an unreadable one give distinct markers, so a before/after comparison
    // also notices a file being created.
    QFile f(Paths::configFile());
    if (!f.exists())
        return QByteArrayLiteral("<none>");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
}

// Warns with the object name when the lookup fails, so a renamed child shows in the log before the
// caller dereferences null.
template<typename T>
T *child(const QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// A fresh user folder and a shipped folder of our own, holding the two
// sample recordings (of different lengths) unless told otherwise.
struct Fixture
{
    // Constructed first and destroyed last, by declaration order.
    test::TestHome home;
    QTemporaryDir share;
    // Captured during member initialisation, before the constructor body overrides VEZI_SHARE, so
    // the destructor can put the earlier value back.
    QByteArray previousShare = qgetenv("VEZI_SHARE");
    std::shared_ptr<VirtualAudioBackend> backend = std::make_shared<VirtualAudioBackend>();
    SoundPlay player{backend};
    // Attached when the fixture is built, so it records every playbackDone of the player; doneOn
    // reads the first argument as the channel.
    QSignalSpy done{&player, &SoundPlay::playbackDone};
    test::FakeDialogs dialogs;

    explicit Fixture(bool withSamples = true)
    {
        // Points the shipped folder at the temporary directory; the samples go under its data
        // folder.
        qputenv("VEZI_SHARE", share.path().toUtf8());
        if (withSamples) {
            QDir().mkpath(share.filePath(QStringLiteral("data")));
            write(QStringLiteral("data/RiDoz.mp3"), toneMp3(kKoreanSeconds));
            write(QStringLiteral("data/ZaZiz.mp3"), toneMp3(kChineseSeconds));
        }
    }
    ~Fixture() { qputenv("VEZI_SHARE", previousShare); }

    // A failing check in this helper returns from the helper only, not from the test that called
    // it.
    void write(const QString &relative, const QByteArray &bytes)
    {
        QFile f(share.filePath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Counts the recorded playbackDone signals whose first argument equals channel.
    int doneOn(int channel) const
    {
        int n = 0;
        for (const auto &args : done)
            n += args.at(0).toInt() == channel ? 1 : 0;
        return n;
    }
    // Plays on until channel 0 reports its end; the frames it took, or −1.
    qint64 runUntilPreviewEnds(qint64 maxMs)
    {
        // The count before starting, so an end reported earlier is not taken for this one.
        const int before = doneOn(0);
        const qint64 start = backend->framesRendered();
        // Each step renders 10 ms on the virtual backend, then delivers posted events so a queued
        // playbackDone reaches the spy. Once maxMs worth of frames pass with no new end on channel
        // 0, the loop gives up.
        while (backend->framesRendered() - start < MixFormat::msToFrames(maxMs)) {
            backend->advanceMs(10);
            QCoreApplication::sendPostedEvents();
            if (doneOn(0) > before)
                return backend->framesRendered() - start;
        }
        return -1;
    }
};

} // namespace

class TestSystemSetForm : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndCaptions();
    void showingStartsFromStoredSpeed_data();
    void showingStartsFromStoredSpeed();
    void closingStopsPreviewAndStoresNothing_data();
    void closingStopsPreviewAndStoresNothing();
    void previewPlaysGroupSampleAtItsOwnSpeed_data();
    void previewPlaysGroupSampleAtItsOwnSpeed();
    void previewWithoutSampleOnlyStops();
    void shippedSamplesPlay();
    void commandShowsDialogOverWorkArea();
    void translationServerIsStoredByOk();
    void practiceChoicesAreStoredByOk();
    void showHanjaIsStoredByOk();
};

void TestSystemSetForm::layoutAndCaptions()
{
    Fixture fx;
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    QCOMPARE(form.windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(form.size(), QSize(444, SettingsDialog::ClientHeight));
    // The size is fixed: minimum and maximum match, and there is no minimize or maximize button.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(child<QGroupBox>(form, "sGroupBox1")->title(), QStringLiteral("韩语—语音"));
    QCOMPARE(child<QGroupBox>(form, "sGroupBox2")->title(), QStringLiteral("汉语—语音"));
    QCOMPARE(child<QPushButton>(form, "sBitBtn1")->text(), QStringLiteral("确 定"));
    QCOMPARE(child<QPushButton>(form, "sBitBtn2")->text(), QStringLiteral("取 消"));
    for (const char *name : {"sSpeedButton1", "sSpeedButton2"})
        QCOMPARE(child<QToolButton>(form, name)->text(), QStringLiteral("  发  音  试  听"));
    // Both pre-recorded-voice choices are present but disabled.
    for (const char *name : {"sRadioButton1", "sRadioButton3"}) {
        QCOMPARE(child<QRadioButton>(form, name)->text(), QStringLiteral("预录语音"));
        QVERIFY(!child<QRadioButton>(form, name)->isEnabled());
    }
    // Each group's controls sit inside that group.
    for (const char *name : {"sRadioButton1", "sRadioButton2", "sComboBox1", "sTrackBar1", "sSpeedButton1"})
        QVERIFY(child<QGroupBox>(form, "sGroupBox1")->isAncestorOf(child<QWidget>(form, name)));
    for (const char *name : {"sRadioButton3", "sRadioButton4", "sComboBox2", "sTrackBar2", "sSpeedButton2"})
        QVERIFY(child<QGroupBox>(form, "sGroupBox2")->isAncestorOf(child<QWidget>(form, name)));
}

void TestSystemSetForm::showingStartsFromStoredSpeed_data()
{
    QTest::addColumn<QString>("stored"); // empty: no key
    QTest::addColumn<int>("position");

    // A null string writes no key; 597 tests isNull, not isEmpty. Stored values outside -50..50
    // are clamped, so 80 shows as 50, and a non-number reads as 0.
    QTest::newRow("no key") << QString() << 0;
    QTest::newRow("20") << QStringLiteral("20") << 20;
    QTest::newRow("-50") << QStringLiteral("-50") << -50;
    QTest::newRow("beyond the range") << QStringLiteral("80") << 50;
    QTest::newRow("not a number") << QStringLiteral("fast") << 0;
}

void TestSystemSetForm::showingStartsFromStoredSpeed()
{
    QFETCH(QString, stored);
    QFETCH(int, position);

    Fixture fx;
    if (!stored.isNull())
        test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), stored);
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    auto *slider1 = child<QSlider>(form, "sTrackBar1");
    auto *slider2 = child<QSlider>(form, "sTrackBar2");
    // Shown twice: slider changes confirmed with OK on the first showing are not kept, and the
    // second showing starts again from the stored value.
    for (int showing = 0; showing < 2; ++showing) {
        form.show();
        // Each showing checks sRadioButton2 and sRadioButton4 and sets both sliders to the same
        // stored Tempo.
        QVERIFY(child<QRadioButton>(form, "sRadioButton2")->isChecked());
        QVERIFY(child<QRadioButton>(form, "sRadioButton4")->isChecked());
        for (QSlider *slider : {slider1, slider2}) {
            QCOMPARE(slider->minimum(), -50);
            QCOMPARE(slider->maximum(), 50);
            QCOMPARE(slider->value(), position);
        }
        auto *korean = child<QComboBox>(form, "sComboBox1");
        auto *chinese = child<QComboBox>(form, "sComboBox2");
        QCOMPARE(korean->count(), 1);
        QCOMPARE(korean->currentText(), QStringLiteral("espeak-ng 韩语 (ko)"));
        QCOMPARE(chinese->count(), 1);
        QCOMPARE(chinese->currentText(), QStringLiteral("espeak-ng 普通话 (cmn)"));
        // Focus starts on the cancel button.
        QCOMPARE(form.focusWidget(), child<QWidget>(form, "sBitBtn2"));

        // What the learner changes is gone at the next showing.
        slider1->setValue(-33);
        slider2->setValue(41);
        child<QPushButton>(form, "sBitBtn1")->click();
        QVERIFY(!form.isVisible());
    }
}

void TestSystemSetForm::closingStopsPreviewAndStoresNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("确 定") << QStringLiteral("ok");
    QTest::newRow("取 消") << QStringLiteral("cancel");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Esc") << QStringLiteral("escape");
}

void TestSystemSetForm::closingStopsPreviewAndStoresNothing()
{
    QFETCH(QString, how);

    Fixture fx;
    // The stored tempo of 7 and the file's bytes are both compared after the dialog closes.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 7);
    const QByteArray before = configBytes();
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    form.show();
    child<QSlider>(form, "sTrackBar1")->setValue(-25);
    child<QSlider>(form, "sTrackBar2")->setValue(25);
    // Starts the Chinese preview. Its 1.0 s sample is still playing after 100 ms of rendering, so
    // no end is reported yet.
    child<QToolButton>(form, "sSpeedButton2")->click();
    QCOMPARE(fx.player.playerStatus(0), int(SoundPlay::Playing));
    fx.backend->advanceMs(100);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fx.doneOn(0), 0);

    // Each row closes by a different path. All four must stop and unload channel 0, report exactly
    // one end, and leave the settings file byte for byte as before.
    if (how == u"ok")
        child<QPushButton>(form, "sBitBtn1")->click();
    else if (how == u"cancel")
        child<QPushButton>(form, "sBitBtn2")->click();
    else if (how == u"close")
        QVERIFY(form.close());
    else
        QTest::keyClick(&form, Qt::Key_Escape);

    QVERIFY(!form.isVisible());
    QCOMPARE(fx.player.playerStatus(0), int(SoundPlay::Idle));
    QVERIFY(!fx.player.isLoaded(0));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fx.doneOn(0), 1);
    QCOMPARE(configBytes(), before);
    QCOMPARE(test::settings().readInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 0), 7);
}

void TestSystemSetForm::previewPlaysGroupSampleAtItsOwnSpeed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("korean");
    QTest::addColumn<int>("chinese");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<double>("seconds");

    // The tempo column is the slider of the group whose button is pressed; the other slider holds
    // a different value, to show it is ignored.
    QTest::newRow("Korean at -50") << "sSpeedButton1" << -50 << 30 << -50 << kKoreanSeconds;
    QTest::newRow("Korean at +40") << "sSpeedButton1" << 40 << -10 << 40 << kKoreanSeconds;
    QTest::newRow("Chinese at +30") << "sSpeedButton2" << -50 << 30 << 30 << kChineseSeconds;
    QTest::newRow("Chinese at -50") << "sSpeedButton2" << 0 << -50 << -50 << kChineseSeconds;
}

void TestSystemSetForm::previewPlaysGroupSampleAtItsOwnSpeed()
{
    QFETCH(QString, button);
    QFETCH(int, korean);
    QFETCH(int, chinese);
    QFETCH(int, tempo);
    QFETCH(double, seconds);

    Fixture fx;
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    form.show();
    child<QSlider>(form, "sTrackBar1")->setValue(korean);
    child<QSlider>(form, "sTrackBar2")->setValue(chinese);
    // Something else on the preview channel is replaced.
    QVERIFY(fx.player.loadSoundFromMemory(0, toneMp3(3.0)));
    fx.player.playSound(0);

    form.findChild<QToolButton *>(button)->click();
    QCOMPARE(fx.player.playerStatus(0), int(SoundPlay::Playing));
    QCOMPARE(fx.player.tempo(0), double(tempo));
    // The loaded duration matches the sample's own length within 60 ms, which tells the Korean
    // sample from the Chinese one.
    QVERIFY2(std::abs(fx.player.durationMs(0) - seconds * 1000) < 60,
             qPrintable(QString::number(fx.player.durationMs(0))));
    // Every other channel stays idle.
    for (int channel = 1; channel < SoundPlay::ChannelCount; ++channel)
        QCOMPARE(fx.player.playerStatus(channel), int(SoundPlay::Idle));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fx.doneOn(0), 1); // the replaced sound

    // The sample is heard at the slider's speed from its first frame.
    const qint64 frames = fx.runUntilPreviewEnds(5000);
    // Frames expected at that tempo. For Korean at -50: 44100*0.4*100/50 = 35280. For Chinese at
    // +30: 44100*1.0*100/130, about 33923. The check accepts 15% either way.
    const double expected = 44100 * seconds * 100.0 / (100.0 + tempo);
    QVERIFY2(std::abs(frames - expected) <= expected * 0.15,
             qPrintable(QStringLiteral("%1 frames, expected about %2").arg(frames).arg(expected)));
    // The second end is the preview's own.
    QCOMPARE(fx.doneOn(0), 2);
}

void TestSystemSetForm::previewWithoutSampleOnlyStops()
{
    // No samples are written, so neither group has a recording to preview.
    Fixture fx(false);
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    form.show();
    QVERIFY(fx.player.loadSoundFromMemory(0, toneMp3(2.0)));
    fx.player.playSound(0);
    // Channel 3 also plays, to show that a preview touches only channel 0.
    QVERIFY(fx.player.loadSoundFromMemory(3, toneMp3(2.0)));
    fx.player.playSound(3);
    child<QSlider>(form, "sTrackBar1")->setValue(-20);

    // With no sample the click only stops and unloads channel 0, and reports one end for the sound
    // it stopped.
    child<QToolButton>(form, "sSpeedButton1")->click();
    QCOMPARE(fx.player.playerStatus(0), int(SoundPlay::Idle));
    QVERIFY(!fx.player.isLoaded(0));
    QCOMPARE(fx.player.playerStatus(3), int(SoundPlay::Playing));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fx.doneOn(0), 1);

    // Pressing again with nothing playing raises nothing.
    child<QToolButton>(form, "sSpeedButton2")->click();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fx.doneOn(0), 1);
    QCOMPARE(fx.doneOn(3), 0);
}

void TestSystemSetForm::shippedSamplesPlay()
{
    test::TestHome home;
    const QByteArray previousShare = qgetenv("VEZI_SHARE");
    // Uses the recordings shipped with the program rather than generated tones. With no Fixture
    // here, this case restores VEZI_SHARE itself at the end.
    qputenv("VEZI_SHARE", test::shippedDir().toUtf8());
    SoundPlay player(std::make_shared<VirtualAudioBackend>());
    test::FakeDialogs dialogs;
    SettingsDialog form(test::settings(), dialogs, &player);
    form.show();
    for (const char *name : {"sSpeedButton1", "sSpeedButton2"}) {
        child<QToolButton>(form, name)->click();
        QVERIFY2(player.playerStatus(0) == SoundPlay::Playing, name);
        // Only a lower bound is checked: any length over 300 ms passes.
        QVERIFY(player.durationMs(0) > 300);
    }
    // Rejecting unloads the preview channel, as the other closing paths do.
    form.reject();
    QVERIFY(!player.isLoaded(0));
    qputenv("VEZI_SHARE", previousShare);
}

void TestSystemSetForm::commandShowsDialogOverWorkArea()
{
    Fixture fx;
    test::FakeDialogs dialogs;
    test::settings().writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), -12);
    // The program's services with fake dialogs. The dialog the command opens plays through the
    // same soundPlay() as the services.
    ProgramServices about(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    SoundPlay *shared = about.soundPlay();
    // A guarded pointer, so the check after the main window's scope can see the dialog deleted.
    QPointer<SettingsDialog> dialog;
    {
        MainWindow main(about);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(about.modules().hasCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand)));

        QList<QPointer<SettingsDialog>> seen;
        bool wasModal = false;
        QPoint position;
        int sliderAtShow = 0;
        bool previewPlayed = false;
        // Runs while the dialog is up. It finds the dialog as the active modal widget and records
        // what the showing started from. It then plays the Korean preview, moves a slider to 45
        // and presses OK.
        auto inspectAndClose = [&] {
            auto *form = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            QVERIFY(form);
            seen << form;
            wasModal = form->isModal() && form->isVisible();
            position = form->pos();
            sliderAtShow = form->findChild<QSlider *>(QStringLiteral("sTrackBar1"))->value();
            form->findChild<QToolButton *>(QStringLiteral("sSpeedButton1"))->click();
            previewPlayed = shared->playerStatus(0) == SoundPlay::Playing;
            form->findChild<QSlider *>(QStringLiteral("sTrackBar1"))->setValue(45);
            form->findChild<QPushButton *>(QStringLiteral("sBitBtn1"))->click();
        };

        for (int showing = 0; showing < 2; ++showing) {
            // Queued before runCommand shows the dialog modally. By the time runCommand returns,
            // the lambda has run and closed it.
            QTimer::singleShot(0, &main, inspectAndClose);
            QVERIFY(about.modules().runCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand)));
            QCOMPARE(seen.size(), showing + 1);
            QVERIFY(wasModal);
            QVERIFY(previewPlayed); // through the program's shared player
            // The 45 set before OK does not carry over: each showing starts at the stored -12.
            QCOMPARE(sliderAtShow, -12);
            // Closing by OK left the shared player's preview channel stopped and unloaded.
            QCOMPARE(shared->playerStatus(0), int(SoundPlay::Idle));
            QVERIFY(!shared->isLoaded(0));

            const QWidget *area = main.workArea();
            const QPoint origin = area->mapToGlobal(QPoint(0, 0));
            // The dialog is centred on the work area and rounded. For an area 1000 wide it sits at
            // origin.x + (1000-444)/2 = origin.x + 278.
            const QPoint expected(origin.x() + int(std::nearbyint((area->width() - 444) / 2.0)),
                                  origin.y() + int(std::nearbyint((area->height() - SettingsDialog::ClientHeight) / 2.0)));
            QCOMPARE(position, expected);
        }
        // One dialog, made once and shown again.
        QCOMPARE(seen.at(0), seen.at(1));
        // Parented to the main window, so Qt deletes it together with the window.
        QCOMPARE(seen.at(0)->parentWidget(), &main);
        dialog = seen.at(0);
    }
    // It goes with the main window, and the command then does nothing.
    QVERIFY(!dialog);
    // The command still reports success when no dialog is left.
    QVERIFY(about.modules().runCommand(QString::fromLatin1(ModuleRegistry::SettingsCommand)));
}

void TestSystemSetForm::translationServerIsStoredByOk()
{
    Fixture fx;
    IniFile &ini = test::settings();
    ini.writeString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), QStringLiteral("http://old.test:5000"));
    ini.writeString(QStringLiteral("Translate"), QStringLiteral("ApiKey"), QStringLiteral("old-key"));
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    auto *group = child<QGroupBox>(form, "TranslateGroup");
    auto *address = child<QLineEdit>(form, "TranslateServiceUrl");
    auto *key = child<QLineEdit>(form, "TranslateApiKey");
    QCOMPARE(group->title(), QStringLiteral("翻译服务"));
    QVERIFY(group->isAncestorOf(address) && group->isAncestorOf(key));
    QCOMPARE(key->echoMode(), QLineEdit::Password); // the key is never shown in clear

    form.show();
    // Everything fits the fixed size.
    QVERIFY2(form.layout()->minimumSize().height() <= SettingsDialog::ClientHeight,
             qPrintable(QString::number(form.layout()->minimumSize().height())));
    // A showing fills both boxes from the stored values.
    QCOMPARE(address->text(), QStringLiteral("http://old.test:5000"));
    QCOMPARE(key->text(), QStringLiteral("old-key"));
    // Cancel keeps what is stored; the next showing starts from it again.
    address->setText(QStringLiteral("http://typo.test"));
    child<QPushButton>(form, "sBitBtn2")->click();
    QCOMPARE(ini.readString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), QString()),
             QStringLiteral("http://old.test:5000"));
    form.show();
    QCOMPARE(address->text(), QStringLiteral("http://old.test:5000"));
    // OK stores both, trimmed; an empty key clears it.
    address->setText(QStringLiteral("  localhost:5000 "));
    key->clear();
    child<QPushButton>(form, "sBitBtn1")->click();
    QCOMPARE(ini.readString(QStringLiteral("Translate"), QStringLiteral("ServiceUrl"), QString()),
             QStringLiteral("localhost:5000"));
    // Read with ? as the default: the result is empty, not ?, after OK with a cleared key.
    QCOMPARE(ini.readString(QStringLiteral("Translate"), QStringLiteral("ApiKey"), QStringLiteral("?")), QString());
}

// "答错后自动继续" and "韩文键盘": shown as stored, stored by OK only, and the
// answer boxes type with the keyboard chosen.
void TestSystemSetForm::practiceChoicesAreStoredByOk()
{
    Fixture fx;
    IniFile &ini = test::settings();
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    auto *continueBox = child<QCheckBox>(form, "ContinueAfterWrongBox");
    auto *keyboard = child<QComboBox>(form, "HangulKeyboardCombo");
    form.show();
    // The first showing, with nothing stored: the box is unchecked and the first keyboard entry is
    // selected.
    QVERIFY(!continueBox->isChecked());
    QCOMPARE(keyboard->currentText(), QStringLiteral("两套式（韩国键盘）"));
    continueBox->setChecked(true);
    keyboard->setCurrentIndex(1);
    // After cancel, the stored values still read false and 2.
    child<QPushButton>(form, "sBitBtn2")->click();
    QVERIFY(!SystemSettings::ContinueAfterWrong.read(ini));
    QCOMPARE(HangulInputSettings::Keyboard.read(ini), QStringLiteral("2"));
    form.show();
    // The next showing drops the unconfirmed change.
    QVERIFY(!continueBox->isChecked());
    continueBox->setChecked(true);
    keyboard->setCurrentIndex(1);
    // OK stores both: the box as true, and index 1 of the keyboard list as ro.
    child<QPushButton>(form, "sBitBtn1")->click();
    QVERIFY(SystemSettings::ContinueAfterWrong.read(ini));
    QCOMPARE(HangulInputSettings::Keyboard.read(ini), QStringLiteral("ro"));

    QLineEdit box;
    // A new input on a line edit picks up the keyboard just stored: typing han, then Return,
    // leaves 한 in the box.
    HangulInput input(&box, ini, HangulInputSettings::WordAnswer);
    QTest::keyClicks(&box, QStringLiteral("han"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("한"));
}

void TestSystemSetForm::showHanjaIsStoredByOk()
{
    Fixture fx;
    IniFile &ini = test::settings();
    SettingsDialog form(test::settings(), fx.dialogs, &fx.player);
    auto *box = child<QCheckBox>(form, "ShowHanZiBox");
    QCOMPARE(box->text(), QStringLiteral("显示汉字词"));
    form.show();
    QVERIFY(box->isChecked()); // on unless turned off
    // Whole inside the dialog's fixed size.
    QVERIFY(form.rect().contains(QRect(box->mapTo(&form, QPoint(0, 0)), box->size())));
    box->setChecked(false);
    child<QPushButton>(form, "sBitBtn2")->click(); // cancel keeps it on
    QVERIFY(SystemSettings::ShowHanja.read(ini));
    form.show();
    QVERIFY(box->isChecked());
    box->setChecked(false);
    // Only OK stores the change, and the next showing reflects it.
    child<QPushButton>(form, "sBitBtn1")->click();
    QVERIFY(!SystemSettings::ShowHanja.read(ini));
    form.show();
    QVERIFY(!box->isChecked());
}

QTEST_MAIN(TestSystemSetForm)
#include "tst_SettingsDialog.moc"
