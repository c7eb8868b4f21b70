#pragma once

#include "app/ModuleFrame.h"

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
// plays its model recording (female or male voice) on player channel 1,
// shows its rules document and lists its example words, which play on
// channel 2.  The record-and-compare panel sits below.
class LetterChartFrame : public ModuleFrame
{
    Q_OBJECT
public:
    explicit LetterChartFrame(QWidget *parent = nullptr);
    ~LetterChartFrame() override;

    void start() override;
    void cleanUp() override;
    void applySkin(const SkinManager &skin) override;

    // The show-letter routine.
    void showLetter(const QString &code);
    void sBitBtn1Click();      // "朗 读"
    void sRadioButton1Click(); // "女声发音"
    void sRadioButton2Click(); // "男声发音"
    void sListView1Click();    // plays the selected example

    QString currentLetter() const { return m_currentLetter; }
    // SystemSet/Lettter_QwSpeed as read at start; the letters play at their
    // recorded speed regardless.
    int letterSpeed() const { return m_letterSpeed; }
    ComparePanel *comparePanel() const { return m_compare; }
    Query *letterQuery() const { return ABSQuery1; }
    Query *exampleQuery() const { return ABSQuery2; }
    QToolButton *chartButton(int number) const;

    QTextBrowser *RichView1 = nullptr;
    QTableWidget *sListView1 = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;

private:
    void showRules();
    void fillExamples();

    QVector<QToolButton *> m_buttons;
    ComparePanel *m_compare = nullptr;
    Query *ABSQuery1 = nullptr;
    Query *ABSQuery2 = nullptr;
    QString m_currentLetter;
    int m_letterSpeed = -10;
};

} // namespace vezi
