#include "TestHome.h"

#include "core/IniFile.h"

#include <QtGlobal>

namespace vezi::test {

TestHome::TestHome()
    : m_previous(qgetenv("VEZI_HOME"))
{
    qputenv("VEZI_HOME", m_dir.path().toUtf8());
    IniFile::resetShared();
}

TestHome::~TestHome()
{
    IniFile::resetShared();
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
