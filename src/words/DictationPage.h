#pragma once

#include "TypedWordPage.h"
#include "WordPagePanels.h"

namespace vezi {

// "听写记忆", the dictation page of word review ("sTabSheet3"): the learner
// hears the current word and types it.  The word above its romanisation and
// the meaning take 35 % of the page's height each; the ticked sub-mode
// ("TXie_sRadioButton1" … "3": "音标词意", "纯 词 意", "纯 听 力") says which
// of them show before the verdict (ReviewDrill::dictationVisibility()).  An
// answer of nothing but blanks is a wrong one.
class DictationPage : public TypedWordPage
{
    Q_OBJECT
public:
    DictationPage(Services &services, Query &drill, Steps steps, Hooks hooks, QWidget *parent = nullptr);

    // This page opens: every sub-mode choosable, the stored one ticked.
    void open();
    // The lesson was loaded with this page shown: the current word shown
    // and played.
    void present() override;
    void applyFonts();

protected:
    // The word, its romanisation and its meaning as the sub-mode shows
    // them, the counts, and the keyboard in the answer box.
    void showWord() override;
    void showSubMode(int mode) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WordPagePanels::WordAndMeaning m_panels;
};

} // namespace vezi
