#pragma once

#include "FakeDialogs.h"
#include "TestHome.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "core/IniFile.h"
#include "data/MainDatabases.h"
#include "data/UserFolder.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "shell/BalloonHint.h"
#include "shell/ModuleHost.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace vezi::test {

// The program made the way main() makes it, on virtual audio, in a fresh
// user folder with the start-up help and tips off: the base of the module
// tests' shells.
struct ProgramShell
{
    // Runs on the backend once the services are made and before the main
    // window is (input devices and the like).
    using BackendSetup = std::function<void(VirtualAudioBackend &)>;

    TestHome home;
    FakeDialogs dialogs;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<MainWindow> form;

    // A fresh home only; start() makes the program.
    ProgramShell() = default;
    explicit ProgramShell(const QString &section, const std::function<void(IniFile &)> &settings = {},
                          const BackendSetup &prepareBackend = {})
    {
        start(section, settings, prepareBackend);
    }
    ProgramShell(const ProgramShell &) = delete;
    ProgramShell &operator=(const ProgramShell &) = delete;
    ~ProgramShell()
    {
        if (services)
            services->hint().hideHint();
        form.reset();
        services.reset();
    }

    // The module's own section (none if empty) keeps its lesson in stored
    // order; `settings` writes anything else before the program starts.
    void start(const QString &section, const std::function<void(IniFile &)> &settings = {},
               const BackendSetup &prepareBackend = {})
    {
        QString error;
        QVERIFY2(UserFolder::prepare(test::settings(), &error), qPrintable(error));
        IniFile &ini = test::settings();
        ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
        if (!section.isEmpty())
            ini.writeBool(section, QStringLiteral("RandomOrder"), false);
        if (settings)
            settings(ini);
        services = std::make_unique<ProgramServices>(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
        if (prepareBackend)
            prepareBackend(backend());
        form = std::make_unique<MainWindow>(*services);
        form->host().setFadeDuration(0);
    }

    MainDatabases &databases() const { return services->databases(); }

    VirtualAudioBackend &backend() const
    {
        return static_cast<VirtualAudioBackend &>(services->soundPlay()->backend());
    }
};

} // namespace vezi::test
