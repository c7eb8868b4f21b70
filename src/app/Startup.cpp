#include "Startup.h"

#include "TAboutForm.h"
#include "TMainForm.h"
#include "core/Dialogs.h"
#include "lessondata/UserFolder.h"
#include "ui/Fonts.h"

#include <QApplication>

namespace vezi {

namespace Startup {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("vezi"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEZI_VERSION));
}

void prepareApplication()
{
    describeApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("vezi"));
    if (const QString family = Fonts::interfaceFamily(); !family.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
    }
}

bool prepareUserFolder()
{
    QString error;
    if (UserFolder::prepare(&error))
        return true;
    showHint(error, Dialogs::Icon::Error);
    return false;
}

} // namespace Startup

ProgramWindows::ProgramWindows(std::shared_ptr<AudioBackend> backend)
    : m_about(std::make_unique<TAboutForm>(std::move(backend)))
{
    m_about->showSplash();
    m_main = std::make_unique<TMainForm>();
}

ProgramWindows::~ProgramWindows()
{
    m_main.reset();
    m_about.reset();
}

} // namespace vezi
