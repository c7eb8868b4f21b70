#pragma once

#include "shell/ModuleFrame.h"

#include <QString>
#include <QVector>

class QRadioButton;
class QTableWidget;
class QTextBrowser;
class QToolButton;

namespace vezi {

class ComparePanel;
class Query;

// "韩语字母": the 40 letters of the alphabet on an 8 x 8 chart.  A letter
// plays its model recording (female or male voice) on the model channel,
// shows its rules document and lists its example words, which play on
// the effects channel.  The record-and-compare panel sits below.
class LetterChartFrame : public ModuleFrame
{
    Q_OBJECT
public:
    explicit LetterChartFrame(Services &services, QWidget *parent = nullptr);
    ~LetterChartFrame() override;

    void start() override;
    void cleanUp() override;
    void applySkin(const SkinManager &skin) override;

    // The show-letter routine.
    void showLetter(const QString &code);
    void replay();              // "朗 读"
    void femaleVoiceClicked();  // "女声发音"
    void maleVoiceClicked();    // "男声发音"
    void playSelectedExample(); // plays the selected example

    QString currentLetter() const { return m_currentLetter; }
    // SystemSet/Lettter_QwSpeed as read at start; the letters play at their
    // recorded speed regardless.
    int letterSpeed() const { return m_letterSpeed; }
    ComparePanel *comparePanel() const { return m_compare; }
    Query *letterQuery() const { return m_letterQuery; }
    Query *exampleQuery() const { return m_exampleQuery; }
    QToolButton *chartButton(int number) const;

    QTextBrowser *m_rules = nullptr;
    QTableWidget *m_examples = nullptr;
    QRadioButton *m_femaleVoice = nullptr;
    QRadioButton *m_maleVoice = nullptr;

private:
    void showRules();
    void fillExamples();

    QVector<QToolButton *> m_buttons;
    ComparePanel *m_compare = nullptr;
    Query *m_letterQuery = nullptr;
    Query *m_exampleQuery = nullptr;
    QString m_currentLetter;
    int m_letterSpeed = -10;
};

} // namespace vezi
