#include "TestHome.h"

#include "core/IniFile.h"
#include "core/Paths.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace vezi::test {

namespace {
std::unique_ptr<IniFile> &settingsSlot()
{
    static std::unique_ptr<IniFile> slot;
    return slot;
}
// Objects that resetSettings() replaced.  They live on until the process
// ends, so services or windows a test still holds never point at a freed
// object; they only stop being what settings() returns.
std::vector<std::unique_ptr<IniFile>> &retiredSettings()
{
    static std::vector<std::unique_ptr<IniFile>> retired;
    return retired;
}
} // namespace

IniFile &settings()
{
    auto &slot = settingsSlot();
    if (!slot)
        slot = std::make_unique<IniFile>(Paths::configFile());
    return *slot;
}

void resetSettings()
{
    if (auto &slot = settingsSlot())
        retiredSettings().push_back(std::move(slot));
}

TestHome::TestHome()
    : m_previous(qgetenv("VEZI_HOME"))
{
    qputenv("VEZI_HOME", m_dir.path().toUtf8());
    resetSettings();
}

TestHome::~TestHome()
{
    resetSettings();
    if (m_previous.isNull())
        qunsetenv("VEZI_HOME");
    else
        qputenv("VEZI_HOME", m_previous);
}

QString shippedDir()
{
    const QByteArray env = qgetenv("VEZI_SHARE");
    return env.isEmpty() ? QStringLiteral(VEZI_TEST_SHARE) : QString::fromUtf8(env);
}

} // namespace vezi::test
