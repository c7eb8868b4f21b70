#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vezi::tools {

// Builds the game resources Resource.dat (opened as Resource_Data) from the
// SVG pictures under content/resources: table ICO (one PNG icon a row,
// column ICO) from icons/*.svg and table PIC (one JPEG picture a row, column
// PIC) from pictures/*.svg, each drawn at the size its file gives and stored
// in file-name order, since the games use the rows by position.
class ResourceBuilder
{
public:
    using Log = std::function<void(const QString &)>;

    static constexpr int MinIcons = 15;      // one per pair of the picture game
    static constexpr int MinPictures = 24;   // the picture game draws from the first 24
    static constexpr int MaxIconSide = 128;
    static constexpr int MinPictureWidth = 800;
    static constexpr int MinPictureHeight = 600;

    explicit ResourceBuilder(Log log);

    bool build(const QString &resourcesDir, const QString &outFile, QString *error);

    // The *.svg files of a folder, sorted by name.
    static QStringList pictureFiles(const QString &dir);

private:
    Log m_log;
};

} // namespace vezi::tools
