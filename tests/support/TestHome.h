#pragma once

#include <QTemporaryDir>
#include <QString>

namespace vezi::test {

// Points VEZI_HOME at a fresh temporary folder for the lifetime of the object
// and resets the shared settings object, so every test starts like a first run.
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
