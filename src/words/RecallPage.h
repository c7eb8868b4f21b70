#pragma once

#include "WordPagePanels.h"
#include "shell/DrillFrame.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace vezi {

class HanjaLine;
class IniFile;
class Query;

// "回想记忆", the recall page of "单词复习" ("sTabSheet1"): the learner hears
// the current word, uncovers it ("HX_DispLabel", "HX_RomanLabel",
// "HX_ChineseLabel" on a click) and judges himself.  Once the word and its
// meaning are both uncovered "正 确" / "错 误" show; right takes the word out
// of the drill, wrong shows "下一个", which sends it to the end.  The page
// owns its labels and runs the judging; the row of buttons is the frame's
// shared self-judging row, built by the frame on the page.  It reaches its
// frame only through the hooks below.
class RecallPage : public QWidget
{
    Q_OBJECT
public:
    // The frame's self-judging row, as the page uses it: the button pages
    // ("sPageControl2": 0 asks, 1 takes the verdict, 2 moves on), "正 确",
    // "错 误", "下一个", "发 音" and the "完成:"/"总共:" labels.
    // The judging row the frame builds for the page (DrillFrame::buildSelfJudge()).
    using JudgeRow = DrillFrame::SelfJudgeControls;
    // Builds the row on `page`, added to `layout` below the page's labels.
    using JudgeRowBuilder = std::function<JudgeRow(QWidget *page, QBoxLayout *layout)>;

    struct Hooks
    {
        // "发 音": the current row's word played.
        std::function<void()> playWord;
        // The learner's verdict on the current row.
        std::function<void(bool right)> judged;
        // The page is the frame's current one (clicks uncover only then).
        std::function<bool()> shown;
        // The number of words in the lesson loaded.
        std::function<int()> lessonTotal;
        // The current row goes to the end of the drill ("下一个").
        std::function<void()> requeueCurrent;
        // The last word was judged right: the lesson is done.
        std::function<void()> lessonDone;
    };

    // `drill` is the frame's drill table; it outlives the page.  `settings`
    // say whether the meaning shows its word's hanja.
    RecallPage(Query &drill, const IniFile &settings, Hooks hooks, const JudgeRowBuilder &buildJudgeRow,
               QWidget *parent = nullptr);
    ~RecallPage() override;

    // How many of the word and its meaning are uncovered.
    int revealCount() const { return m_reveal; }

    // Back to the opening state: nothing shown, nothing uncovered, no counts.
    void reset();
    // The asking buttons and the recall prompt.
    void ask();
    // The word, its romanisation and its meaning covered.
    void clearWord();
    // A new current word: the place in the lesson shown, nothing uncovered,
    // the asking buttons, and the word played.
    void showNewWord();
    void applyFonts();
    // A click on the word, its romanisation or its meaning uncovers it.
    void reveal(QLabel *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setButtons(int page, const QString &prompt);
    void rightClicked();
    void wrongClicked();
    void nextClicked();
    void recallDone();
    void updateProgress();

    Query &m_drill;
    Hooks m_hooks;

    WordPagePanels::WordAndMeaning m_panels;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_romanLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    HanjaLine *m_hanjaLine = nullptr;
    QLabel *m_promptLabel = nullptr;
    JudgeRow m_judge;

    int m_reveal = 0;
};

} // namespace vezi
