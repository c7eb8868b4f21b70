#pragma once

#include "../words/WordFixture.h"
#include "FakeDialogs.h"
#include "TestHome.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "audio/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "lessondata/LessonData.h"
#include "lessondata/UserFolder.h"
#include "lessondata/db/Database.h"
#include "ui/BalloonHint.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace vezi::test {

// The shell of a word game test: a fresh home, virtual audio, the main
// window with the game open, and the word database pointed at a generated
// book.  The game's own Shell derives from it, fills the book and calls
// begin() to load and deal the first board.
template<typename Frame>
struct GameShell
{
    TestHome home;
    FakeDialogs dialogs;
    std::unique_ptr<TAboutForm> about;
    std::unique_ptr<TMainForm> form;
    Frame *frame = nullptr;
    std::unique_ptr<QSignalSpy> sounds;

    // Writes the game's lesson (and `settings`) to the section, builds the
    // shell and opens the game; `prepareForm` runs on the main window before
    // the game opens.
    void open(const QString &section, int code, const QString &lesson,
              const std::function<void(IniFile &)> &settings,
              const std::function<void(TMainForm &)> &prepareForm = {})
    {
        UserFolder::prepare();
        IniFile &ini = IniFile::shared();
        ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
        ini.writeString(section, QStringLiteral("LessonName"), lesson);
        if (settings)
            settings(ini);
        about = std::make_unique<TAboutForm>(std::make_shared<VirtualAudioBackend>());
        form = std::make_unique<TMainForm>();
        form->host().setFadeDuration(0);
        if (prepareForm)
            prepareForm(*form);
        frame = qobject_cast<Frame *>(form->host().openModule(code));
        QVERIFY(frame);
    }

    // Records the feedback sounds, seeds the deals and loads and deals the
    // first board.
    void begin()
    {
        sounds = std::make_unique<QSignalSpy>(frame, &Frame::feedbackPlayed);
        frame->setRandomSeed(42);
        frame->Timer1Timer();
        frame->Timer2Timer();
    }

    ~GameShell()
    {
        form.reset();
        about.reset();
        BalloonHint::shared()->hideHint();
    }

    // The word database as the generated book (opening a module points it
    // at the shipped book again).
    Database *pointAtTestBook() const
    {
        Database *db = Database::byName(QString::fromLatin1(DataFiles::WordData));
        if (!db)
            return nullptr;
        db->disconnect();
        db->setFileName(home.path() + QStringLiteral("/words.dat"));
        db->setPassword({});
        db->setCreateIfMissing(true);
        return db;
    }

    template<typename T = QWidget>
    T *w(const QString &name) const
    {
        auto *c = frame->template findChild<T *>(name);
        if (!c)
            qWarning("no child %s", qPrintable(name));
        return c;
    }
    // Caption of tile k ("LabText_07").
    QLabel *caption(int k) const { return w<QLabel>(QStringLiteral("LabText_%1").arg(k, 2, 10, QLatin1Char('0'))); }
    // The tile among 1 … tiles whose caption reads `text`, else 0.
    int tileOf(const QString &text, int tiles) const
    {
        for (int k = 1; k <= tiles; ++k)
            if (caption(k)->text() == text)
                return k;
        return 0;
    }
    void click(int k) const { QTest::mouseClick(caption(k), Qt::LeftButton); }
    QStringList soundNames() const
    {
        QStringList out;
        for (const auto &args : *sounds)
            out << args.at(0).toString();
        return out;
    }
};

} // namespace vezi::test
