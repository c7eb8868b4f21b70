#pragma once

#include <QTemporaryDir>
#include <QString>

namespace vezi {
class IniFile;
}

namespace vezi::test {

// The settings object a test hands to the code under test, on Config.ini of
// the current user folder: made on first use, the one the program's main()
// would make.  resetSettings() sets it aside, so the next settings() reads
// the file again (a new start, or a new user folder); what still holds the
// old object keeps a valid one.
IniFile &settings();
void resetSettings();

// Points VEZI_HOME at a fresh temporary folder for the lifetime of the object
// and resets the test settings object, so every test starts like a first run.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// The shipped folder produced by this build (data files, sounds, help).
QString shippedDir();

} // namespace vezi::test
