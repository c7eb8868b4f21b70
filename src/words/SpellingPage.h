#pragma once

#include "TypedWordPage.h"

namespace vezi {

// "拼写记忆", the spelling page of word memorisation ("sTabSheet4"): the
// current word, its romanisation and its meaning in two panels, shown as the
// ticked sub-mode ("PX_sRadioButton1" … "3") says, and the answer box below
// them.  An answer of nothing but blanks is no answer yet.  The frame keeps
// the counts ("PX_JSLabel", "PX_RecCount_Label") with those of the
// word-by-word page.
class SpellingPage : public TypedWordPage
{
    Q_OBJECT
public:
    SpellingPage(Services &services, Query &drill, Steps steps, Hooks hooks, QWidget *parent = nullptr);

    // This page opens: the stored sub-mode ticked.
    void open();

protected:
    void showWord() override;
    void showSubMode(int mode) override;
};

} // namespace vezi
