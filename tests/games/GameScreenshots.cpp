// Draws both word games in progress and saves them as PNG pictures for the
// documentation: game_screenshots <folder> [width height]
// Run it under a real X server (QT_QPA_PLATFORM=xcb, e.g. with xvfb-run) for
// the look of the desktop; the offscreen platform works as well.
#include "Screenshots.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "games/PictureMatchGame.h"
#include "games/LineMatchGame.h"
#include "data/UserFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <cstdio>

using namespace vezi;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("VEZI_SHARE"))
        qputenv("VEZI_SHARE", test::shippedDir().toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: game_screenshots <folder> [width height]\n");
        return 2;
    }
    const QDir out(args[1]);
    const QSize size = args.size() >= 4 ? QSize(args[2].toInt(), args[3].toInt()) : QSize(1100, 700);

    test::TestHome home;
    UserFolder::prepare(test::settings());
    IniFile &ini = test::settings();
    ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
    ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>());
    MainWindow form(services);
    form.host().setFadeDuration(0);
    form.resize(size);
    form.show();
    test::settle();
    bool ok = true;

    // The picture game with six pairs cleared and a word picked.
    if (auto *game = qobject_cast<PictureMatchGame *>(form.host().openModule(ModuleCode::GameFrame1))) {
        game->setRandomSeed(7);
        game->loadLesson();
        game->dealBoard();
        const auto &board = game->board();
        for (int i = 0; i < 6 && i < board.wordTiles().size(); ++i) {
            game->tileClick(board.wordTiles()[i]);
            game->tileClick(board.meaningTiles()[i]);
        }
        if (board.wordTiles().size() > 6)
            game->tileClick(board.wordTiles()[6]);
        ok = test::saveScreenshot(&form, out.filePath(QStringLiteral("screenshot-game1.png"))) && ok;
    } else {
        ok = false;
    }

    // The line game with three lines drawn and a meaning picked.
    if (auto *game = qobject_cast<LineMatchGame *>(form.host().openModule(ModuleCode::GameFrame2))) {
        game->setRandomSeed(7);
        game->loadLesson();
        game->dealBoard();
        const auto &board = game->board();
        for (int pair : {1, 3, 4}) {
            if (pair > board.pairs())
                break;
            game->tileClick(board.wordTile(pair));
            game->tileClick(board.meaningTile(pair));
        }
        if (board.pairs() >= 6)
            game->tileClick(board.meaningTile(6));
        ok = test::saveScreenshot(&form, out.filePath(QStringLiteral("screenshot-game2.png"))) && ok;
    } else {
        ok = false;
    }
    form.host().closeActiveFrame();
    return ok ? 0 : 1;
}
