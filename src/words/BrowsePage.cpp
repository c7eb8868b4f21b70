/*
 * Builds and drives the browse page: a grid bound to the shared drill query, large word and
 * meaning labels with a hanja line below them, and a browse row made by the frame's builder with a
 * save-to-library button added. The module calls open() and leave() to bind and release the grid's
 * dataset, present() after a lesson loads, showWord() when the current row moves, and
 * showCycleRunning() or showCycleStopped() as the speaking cycle starts and stops. The Builders
 * are used only inside the constructor. The Hooks are kept and are the page's only way back to the
 * frame.
 */
#include "BrowsePage.h"

#include "HanjaLine.h"
#include "WordPagePanels.h"

#include "data/WordDrillStore.h"
#include "data/db/Query.h"
#include "shell/DrillFrameParts.h"
#include "shell/DrillGrid.h"
#include "shell/Fonts.h"
#include "shell/NamedWidgets.h"
#include "shell/Services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace vezi {

namespace {

using namespace widgets;

} // namespace

// `builders` is read only while the constructor runs and is not stored. `hooks` is moved into
// m_hooks for later calls.
BrowsePage::BrowsePage(Services &services, Query &drill, const Builders &builders, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_drill(drill)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("sTabSheet1"));
    auto *layout = new QVBoxLayout(this);
    m_grid = named(new DrillGrid(this), "DBGridEh1");
    // The three shares add up to 1.0 and follow the column order given in open(): word, part of
    // speech, meaning.
    m_grid->setColumnShares({0.35, 0.15, 0.50}, 57);
    // The word in the Korean display font; part of speech and meaning in "宋体".
    m_grid->setColumnFonts({Fonts::koreanFont(), Fonts::chineseFont(), Fonts::chineseFont()});
    // Each row click goes to gridClicked(), which decides from m_lastClickedRow whether this click
    // speaks the word.
    connect(m_grid, &DrillGrid::rowClicked, this, &BrowsePage::gridClicked);
    layout->addWidget(m_grid, 1);
    m_wordLabel = label(this, "LL_DispLabel", Fonts::koreanFont(28));
    m_meaningLabel = label(this, "LL_ChineseLabel", Fonts::chineseFont(16));
    m_wordLabel->setToolTip(QStringLiteral("双击全屏模式"));
    m_meaningLabel->setToolTip(QStringLiteral("双击全屏模式"));
    // These filters send double-clicks on either label to eventFilter() below.
    m_wordLabel->installEventFilter(this);
    m_meaningLabel->installEventFilter(this);
    m_hanjaLine = new HanjaLine(m_meaningLabel, services.settings(), QStringLiteral("LL_HanZiLabel"), this);
    layout->addWidget(m_wordLabel);
    layout->addWidget(m_meaningLabel);
    layout->addWidget(m_hanjaLine);
    // The returned controls are kept, so the later show methods can switch the row's buttons. The
    // lambda gets −1 or +1 from the builder's step buttons.
    m_controls = builders.browseRow(this, layout, [this](int step) { moveBy(step); });
    m_saveToLibraryButton = button(this, "sBitBtn6", QStringLiteral("存到用户词库"));
    m_controls.row->addWidget(m_saveToLibraryButton);
    builders.opensUserWordMenu(m_saveToLibraryButton);
}

void BrowsePage::reset()
{
    m_wordLabel->clear();
    m_meaningLabel->clear();
    m_hanjaLine->clear();
}

void BrowsePage::open()
{
    // Field names and captions are given in the same order. The grid follows the drill only
    // between open() and leave(), which passes nullptr and empty lists.
    m_grid->setDataset(&m_drill, {QStringLiteral("DanCi"), QStringLiteral("CiXing"), QStringLiteral("CiYi")},
                       {QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")});
}

void BrowsePage::leave()
{
    m_grid->setDataset(nullptr, {}, {});
}

void BrowsePage::showLoading(int total)
{
    // The place always shows 1 at this point, whatever the drill's row. For example, a total of 20
    // gives "1/20".
    m_controls.positionLabel->setText(QStringLiteral("1/") + QString::number(total));
}

void BrowsePage::present()
{
    const Query &q = m_drill;
    // An empty drill gives row 0, so the place reads "0/N" instead of using recNo() of an empty
    // query.
    const int row = q.isEmpty() ? 0 : q.recNo();
    // Unlike showWord(), a null word or meaning shows "无" here.
    m_wordLabel->setText(q.isNull(QStringLiteral("DanCi")) ? QStringLiteral("无") : q.text(QStringLiteral("DanCi")));
    m_meaningLabel->setText(q.isNull(QStringLiteral("CiYi")) ? QStringLiteral("无") : q.text(QStringLiteral("CiYi")));
    m_hanjaLine->showFor(q);
    m_controls.positionLabel->setText(position(row, m_hooks.lessonTotal()));
    m_controls.play->show();
    m_controls.play->setEnabled(true);
    m_controls.pause->hide();
    m_controls.stop->setEnabled(false);
    m_controls.previous->setEnabled(false);
    m_controls.next->setEnabled(true);
    mirrorToFullScreen();
    focusDisplay();
    // Seeding the last-clicked row with the current row means the first click on the already
    // highlighted row speaks the word, instead of only being remembered.
    m_lastClickedRow = row;
}

void BrowsePage::showWord()
{
    const Query &q = m_drill;
    m_wordLabel->setText(q.text(QStringLiteral("DanCi")));
    m_meaningLabel->setText(WordDrill::meaningText(q));
    m_hanjaLine->showFor(q);
    m_controls.positionLabel->setText(position(q.isEmpty() ? 0 : q.recNo(), m_hooks.lessonTotal()));
    mirrorToFullScreen();
    // The frame decides whether "上一个" and "下一个" are enabled, from the drill and the speaking
    // cycle.
    m_hooks.updateSteps(m_controls);
}

void BrowsePage::showCycleRunning()
{
    // While the cycle runs, stop is the only enabled button in the row.
    m_controls.play->setEnabled(false);
    m_controls.previous->setEnabled(false);
    m_controls.next->setEnabled(false);
    m_controls.stop->setEnabled(true);
    focusDisplay();
}

void BrowsePage::showCycleStopped()
{
    m_controls.play->setText(QStringLiteral("播放"));
    m_controls.play->setEnabled(true);
    m_controls.stop->setEnabled(false);
    m_hooks.updateSteps(m_controls);
    focusDisplay();
}

void BrowsePage::mirrorToFullScreen()
{
    DrillParts::mirrorToFullScreen(m_services, m_hooks.lessonLabel(), m_wordLabel, m_meaningLabel, m_drill);
}

void BrowsePage::focusDisplay()
{
    DrillParts::focusDisplay(m_services, m_grid);
}

void BrowsePage::moveBy(int step)
{
    // The display takes focus only when the step actually moved and this page is the one shown, so
    // a step on a hidden page does not take the keyboard.
    if (WordPageDrill::step(m_drill, step) && m_hooks.shown())
        focusDisplay();
}

void BrowsePage::gridClicked(int recNo)
{
    // Example: a click on row 3 after row 5 is only remembered, a second click on row 3 speaks the
    // word, and a click on row 5 after that is again only remembered.
    if (recNo == m_lastClickedRow)
        m_hooks.speakWord();
    else
        m_lastClickedRow = recNo;
}

bool BrowsePage::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on either label opens the full-screen display and is consumed. Every other
    // event goes on to QWidget's filter.
    if ((watched == m_wordLabel || watched == m_meaningLabel) && event->type() == QEvent::MouseButtonDblClick) {
        m_services.fullScreen().open();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vezi
