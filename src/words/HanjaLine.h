#pragma once

#include <QLabel>

namespace vezi {

class Dataset;
class IniFile;

// The "汉字词：学校（學校）" line under a word page's meaning label: shows the
// hanja of the drill's current word (WordHanZi::shownLine) and is seen only
// while the meaning label is seen and the word has a reading.  The page
// calls showFor() wherever it puts the meaning up and clear() wherever it
// takes it down; shown and hidden it follows the meaning label by itself.
class HanjaLine : public QLabel
{
    Q_OBJECT
public:
    // The label is called `name` and sits in `parent`, the meaning label's panel.
    HanjaLine(QLabel *meaning, const IniFile &settings, const QString &name, QWidget *parent);

    void showFor(const Dataset &drill);
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QLabel *m_meaning;
    const IniFile &m_settings;
};

} // namespace vezi
