/*
 * Plays one recording blob of the drill's current row on player channel 3. It first stops whatever
 * that channel is playing and deletes the previous temporary file, then writes the blob to a file
 * to load it, loading from memory if that fails.
 */
#include "PlayWordSound.h"

#include "audio/SoundPlay.h"
#include "core/Paths.h"
#include "lessondata/db/Dataset.h"

#include <QFile>

namespace vezi {

bool PlayWordSound(SoundPlay &player, const Dataset &drill, int kind, bool mute, int speed)
{
    constexpr int lessonPlayer = 3;
    if (player.playerStatus(lessonPlayer) != SoundPlay::Idle) {
        player.stopSound(lessonPlayer);
        player.closeSound(lessonPlayer);
    }
    const QString path = Paths::writable(QStringLiteral("Temp/Sound.mp3"));
    if (QFile::exists(path))
        QFile::remove(path);
    // The old temporary file is already deleted here, so an inactive or empty drill returns with
    // nothing left behind.
    if (!drill.isActive() || drill.isEmpty())
        return false;
    const QByteArray data = drill.blob(kind == 1 ? QStringLiteral("Sound_Chi") : QStringLiteral("Sound_Qw"));
    if (data.isEmpty())
        return false;

    bool loaded = false;
    QFile f(path);
    // A short write counts as a failure, so a partly written file is never loaded, and memory is
    // tried instead.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size()) {
        f.close();
        loaded = player.loadSound(lessonPlayer, path);
    }
    if (!loaded)
        loaded = player.loadSoundFromMemory(lessonPlayer, data);
    if (!loaded)
        return false;
    player.setVolume(lessonPlayer, mute ? 0 : 100);
    player.setTempo(lessonPlayer, speed);
    player.playSound(lessonPlayer);
    return true;
}

} // namespace vezi
