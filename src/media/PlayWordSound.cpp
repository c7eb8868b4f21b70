/*
 * Finds and plays the sound of the drill's current row. That is the row's recording blob when it
 * has one, otherwise the speech cache's file for the row's text. spokenFileFor picks the text,
 * itemSound returns the bytes, and PlayWordSound loads either source on player channel 3 and
 * starts it.
 */
#include "PlayWordSound.h"

#include "media/SoundPlay.h"
#include "core/Paths.h"
#include "data/db/Dataset.h"
#include "media/SpeechCache.h"

#include <QFile>

namespace vezi {

QString spokenFileFor(const Dataset &drill, int kind)
{
    // Words keep their text in DanCi/CiYi, sentences in JuZi/JuYi.
    const bool korean = kind != 1;
    const QStringList fields = korean ? QStringList{QStringLiteral("DanCi"), QStringLiteral("JuZi")}
                                      : QStringList{QStringLiteral("CiYi"), QStringLiteral("JuYi")};
    QString text;
    // The first field the dataset has is used, the word field before the sentence field.
    for (const QString &field : fields) {
        if (drill.fieldIndex(field) >= 0) {
            text = drill.text(field);
            break;
        }
    }
    const auto language = korean ? SpeechCache::Language::Korean : SpeechCache::Language::Chinese;
    text = SpeechCache::spokenText(text, language);
    if (text.isEmpty())
        return {};
    return SpeechCache::soundFile(text, language);
}

QByteArray itemSound(const Dataset &drill, int kind)
{
    if (!drill.isActive() || drill.isEmpty())
        return {};
    const QByteArray recording = drill.blob(kind == 1 ? QStringLiteral("Sound_Chi") : QStringLiteral("Sound_Qw"));
    if (!recording.isEmpty())
        return recording;
    // An empty path fails to open, so the result is then empty.
    QFile spoken(spokenFileFor(drill, kind));
    return spoken.open(QIODevice::ReadOnly) ? spoken.readAll() : QByteArray();
}

bool PlayWordSound(SoundPlay &player, const Dataset &drill, int kind, bool mute, int speed)
{
    constexpr int lessonPlayer = 3;
    // Closing the channel releases Temp/Sound.mp3 before it is removed and rewritten.
    if (player.playerStatus(lessonPlayer) != SoundPlay::Idle) {
        player.stopSound(lessonPlayer);
        player.closeSound(lessonPlayer);
    }
    const QString path = Paths::writable(QStringLiteral("Temp/Sound.mp3"));
    // Removed even when nothing plays afterwards, so the file never holds an earlier item's sound.
    if (QFile::exists(path))
        QFile::remove(path);
    if (!drill.isActive() || drill.isEmpty())
        return false;
    const QByteArray data = drill.blob(kind == 1 ? QStringLiteral("Sound_Chi") : QStringLiteral("Sound_Qw"));

    bool loaded = false;
    if (data.isEmpty()) {
        // No recording (the learner's own items): the speech engine speaks
        // the text, and the spoken file plays like a recording.
        const QString spoken = spokenFileFor(drill, kind);
        if (spoken.isEmpty())
            return false;
        loaded = player.loadSound(lessonPlayer, spoken);
    } else {
        QFile f(path);
        // Only a complete write is loaded from the file; a short write or a failed load falls back
        // to playing the bytes from memory.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size()) {
            f.close();
            loaded = player.loadSound(lessonPlayer, path);
        }
        if (!loaded)
            loaded = player.loadSoundFromMemory(lessonPlayer, data);
    }
    if (!loaded)
        return false;
    player.setVolume(lessonPlayer, mute ? 0 : 100);
    player.setTempo(lessonPlayer, speed);
    player.playSound(lessonPlayer);
    return true;
}

} // namespace vezi
