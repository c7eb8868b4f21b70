#include "core/Dialogs.h"
#include "lessondata/UserFolder.h"
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vezi"));
    QApplication::setApplicationVersion(QStringLiteral(VEZI_VERSION));

    vezi::WidgetDialogs dialogs;
    vezi::Dialogs::install(&dialogs);

    QString error;
    if (!vezi::UserFolder::prepare(&error))
        vezi::showHint(error, vezi::Dialogs::Icon::Error);

    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm"));
    window.setWindowTitle(QStringLiteral("vezi v5.0"));
    window.resize(1000, 700);
    window.show();
    const int rc = app.exec();
    vezi::Dialogs::install(nullptr);
    return rc;
}
