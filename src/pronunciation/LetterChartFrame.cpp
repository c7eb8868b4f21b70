/*
 * Builds the letter-chart module frame and drives it. The constructor lays out an 8 x 8 grid of
 * letter buttons from PronunciationChart::letterChart(), a rules browser, an example-word table,
 * two voice buttons and a ComparePanel. A letter click goes to showLetter, which opens the
 * letter's row through m_letterQuery, renders its rules, hands the chosen voice's recording to the
 * compare panel and refills the examples through m_exampleQuery. The table's rows mirror that
 * query's records in order, and playSelectedExample relies on this to find a row's sound. start
 * and both voice buttons clear m_currentLetter, so replay does nothing until a letter is clicked
 * again.
 */
#include "LetterChartFrame.h"

#include "data/MainDatabases.h"
#include "ComparePanel.h"
#include "PronunciationChart.h"
#include "PronunciationSettings.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "media/Channel.h"
#include "media/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/DbError.h"
#include "data/db/Query.h"
#include "shell/Fonts.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

namespace {
const QString kRulesFile = QStringLiteral("Temp/Formula.dat");
const QString kWordFile = QStringLiteral("Temp/Word.MP3");

// Stacks the text one character per line and drops whitespace, so a spaced caption such as "单 元 音"
// becomes three centred lines.
QLabel *verticalLabel(const QString &text, QWidget *parent)
{
    QStringList lines;
    for (const QChar ch : text)
        if (!ch.isSpace())
            lines << QString(ch);
    auto *l = new QLabel(lines.join(u'\n'), parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The chart at full size: 8 rows of 44 x 55 letter buttons in a 551 x 508
// panel.  In a low frame the rows shrink (down to 40 pixels) instead of the
// panel running under the record-and-compare panel.
constexpr QSize kChartSize(551, 508);
// The width stays at 44 because the minimum and maximum widths are equal and the horizontal policy
// is Fixed. Only the height can give way, from 55 down to kLowestLetter.
constexpr QSize kLetterSize(44, 55);
constexpr int kLowestLetter = 40;

class LetterChart : public QFrame
{
public:
    using QFrame::QFrame;
    QSize sizeHint() const override { return kChartSize; }
};

class LetterButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override { return kLetterSize; }
};
} // namespace

LetterChartFrame::LetterChartFrame(Services &services, QWidget *parent)
    : ModuleFrame(services, parent)
{
    setObjectName(QStringLiteral("VoiceFrame2"));

    // The chart: group labels at the left, 8 x 8 letter buttons.
    auto *chart = new LetterChart(this);
    chart->setObjectName(QStringLiteral("sPanel1"));
    chart->setFixedWidth(kChartSize.width());
    chart->setMaximumHeight(kChartSize.height());
    auto *grid = new QGridLayout(chart);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(0);
    grid->setAlignment(Qt::AlignCenter);
    // Columns 0 and 1 hold the group labels. Column 0 spans rows 0–3 and 4–6, and column 1 splits
    // them by group, matching where letterChart() starts each group. Row 7 has no label.
    grid->addWidget(verticalLabel(QStringLiteral("元音"), chart), 0, 0, 4, 1);
    grid->addWidget(verticalLabel(QStringLiteral("辅音"), chart), 4, 0, 3, 1);
    grid->addWidget(verticalLabel(QStringLiteral("单 元 音"), chart), 0, 1, 2, 1);
    grid->addWidget(verticalLabel(QStringLiteral("双 元 音"), chart), 2, 1, 2, 1);
    grid->addWidget(verticalLabel(QStringLiteral("单 辅 音"), chart), 4, 1, 2, 1);
    grid->addWidget(verticalLabel(QStringLiteral("紧 辅 音"), chart), 6, 1, 1, 1);
    grid->setColumnMinimumWidth(0, 28);
    grid->setColumnMinimumWidth(1, 28);
    QFont letterFont = Fonts::koreanFont();
    letterFont.setPixelSize(24);
    for (const PronunciationChart::Cell &cell : PronunciationChart::letterChart()) {
        auto *b = new LetterButton(chart);
        b->setObjectName(QStringLiteral("sSpeedButton%1").arg(cell.button));
        b->setMinimumSize(kLetterSize.width(), kLowestLetter);
        b->setMaximumSize(kLetterSize);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        b->setAutoRaise(true);
        b->setFont(letterFont);
        b->setText(cell.caption);
        // Chart columns are shifted by 2 to sit past the label columns. m_buttons fills in
        // button-number order, which chartButton depends on.
        grid->addWidget(b, cell.row, cell.column + 2);
        m_buttons.append(b);
        // Blank cells have an empty code and get no handler. The code is captured by value, so
        // each button shows its own letter.
        if (!cell.code.isEmpty()) {
            const QString code = cell.code;
            connect(b, &QToolButton::clicked, this, [this, code] { showLetter(code); });
        }
    }

    // Rules, examples and the voice choice.
    m_rules = new QTextBrowser(this);
    m_rules->setObjectName(QStringLiteral("RichView1"));
    m_rules->setReadOnly(true);
    m_rules->setOpenLinks(false);
    m_rules->setFixedSize(240, 255);
    m_rules->document()->setDefaultFont(QFont(QStringLiteral("Arial")));

    m_examples = new QTableWidget(0, 2, this);
    m_examples->setObjectName(QStringLiteral("sListView1"));
    m_examples->setHorizontalHeaderLabels({QStringLiteral("单词"), QStringLiteral("词意")});
    m_examples->setColumnWidth(0, 115);
    m_examples->setColumnWidth(1, 90);
    m_examples->horizontalHeader()->setStretchLastSection(true);
    m_examples->verticalHeader()->hide();
    m_examples->setShowGrid(true);
    m_examples->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_examples->setSelectionMode(QAbstractItemView::SingleSelection);
    m_examples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_examples->setFixedWidth(240);

    m_femaleVoice = new QRadioButton(QStringLiteral("女声发音"), this);
    m_femaleVoice->setObjectName(QStringLiteral("sRadioButton1"));
    // showLetter reads this choice on every call to pick SoundData_W or SoundData_M.
    m_femaleVoice->setChecked(true);
    m_maleVoice = new QRadioButton(QStringLiteral("男声发音"), this);
    m_maleVoice->setObjectName(QStringLiteral("sRadioButton2"));

    auto *side = new QVBoxLayout;
    side->addWidget(m_rules);
    side->addWidget(m_examples, 1);
    auto *voices = new QHBoxLayout;
    voices->addWidget(m_femaleVoice);
    voices->addWidget(m_maleVoice);
    side->addLayout(voices);

    m_compare = new ComparePanel(services, this);

    auto *top = new QHBoxLayout;
    top->addWidget(chart, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addLayout(side);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addLayout(top, 1);
    root->addWidget(m_compare);

    m_letterQuery = new Query(services.databases().voiceDatabase, this);
    m_letterQuery->setObjectName(QStringLiteral("ABSQuery1"));
    m_exampleQuery = new Query(services.databases().voiceDatabase, this);
    m_exampleQuery->setObjectName(QStringLiteral("ABSQuery2"));

    connect(m_compare, &ComparePanel::replayClicked, this, &LetterChartFrame::replay);
    connect(m_femaleVoice, &QRadioButton::clicked, this, &LetterChartFrame::femaleVoiceClicked);
    connect(m_maleVoice, &QRadioButton::clicked, this, &LetterChartFrame::maleVoiceClicked);
    // The row and column sent by cellClicked are ignored; playSelectedExample reads the current
    // selection instead.
    connect(m_examples, &QTableWidget::cellClicked, this, &LetterChartFrame::playSelectedExample);
}

LetterChartFrame::~LetterChartFrame() = default;

// Numbers are 1-based, like the sSpeedButton<n> names. For example, 1 gives the cell at row 0,
// column 0, and 64 gives the last of the 64 cells. Any number outside that range yields nullptr.
QToolButton *LetterChartFrame::chartButton(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

void LetterChartFrame::start()
{
    m_currentLetter.clear();
    m_letterSpeed = PronunciationSettings::LetterSpeed.read(services().settings());
    m_compare->start(objectName());
}

// Both queries are closed here; the next showLetter and fillExamples reopen them.
void LetterChartFrame::cleanUp()
{
    m_compare->stop();
    m_letterQuery->close();
    m_exampleQuery->close();
}

void LetterChartFrame::applySkin(const SkinManager &)
{
    m_compare->applyColors();
}

// m_currentLetter is set before the query runs. So when the open throws and only the error hint is
// shown, a later replay still retries that code. showRules needs the opened row, and fillExamples
// reads m_currentLetter, so both must follow a successful open.
void LetterChartFrame::showLetter(const QString &code)
{
    m_compare->beginModel();
    m_currentLetter = code;
    try {
        PronunciationChart::openLetter(*m_letterQuery, code);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    showRules();
    const QByteArray sound = m_letterQuery->blob(m_femaleVoice->isChecked() ? QStringLiteral("SoundData_W")
                                                                        : QStringLiteral("SoundData_M"));
    m_compare->playModel(sound);
    fillExamples();
}

// Writes the FaYinGuiZhe blob to the scratch rules file, removing any old copy first, and reads it
// back as the HTML source. If the file cannot be fully written or reopened, the bytes from the
// query are used directly. Either way they are decoded as UTF-8.
void LetterChartFrame::showRules()
{
    const QByteArray rules = m_letterQuery->blob(QStringLiteral("FaYinGuiZhe"));
    m_rules->clear();
    const QString path = Paths::writable(kRulesFile);
    if (QFile::exists(path))
        QFile::remove(path);
    QFile out(path);
    QByteArray stored = rules;
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(rules) == rules.size()) {
        out.close();
        QFile in(path);
        if (in.open(QIODevice::ReadOnly))
            stored = in.readAll();
    }
    m_rules->setHtml(QString::fromUtf8(stored));
}

// The table is emptied first, so a failed query leaves no rows from the previous letter. Rows are
// appended in the query's order, so table row n is the n-th record counted from first().
void LetterChartFrame::fillExamples()
{
    m_examples->clearContents();
    m_examples->setRowCount(0);
    try {
        PronunciationChart::openExamples(*m_exampleQuery, m_currentLetter);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    QFont korean = Fonts::koreanFont();
    for (m_exampleQuery->first(); !m_exampleQuery->eof(); m_exampleQuery->next()) {
        const int row = m_examples->rowCount();
        m_examples->insertRow(row);
        auto *word = new QTableWidgetItem(m_exampleQuery->text(QStringLiteral("Word")));
        word->setFont(korean);
        m_examples->setItem(row, 0, word);
        m_examples->setItem(row, 1, new QTableWidgetItem(m_exampleQuery->text(QStringLiteral("Word_Chinese"))));
    }
}

// Replay runs the whole showLetter path again, so it re-reads the voice choice and refreshes the
// rules and examples before the model picture is drawn.
void LetterChartFrame::replay()
{
    if (m_currentLetter.isEmpty())
        return;
    showLetter(m_currentLetter);
    m_compare->drawModelPicture();
}

void LetterChartFrame::femaleVoiceClicked()
{
    m_currentLetter.clear();
}

// Unlike the female button, this one also clears the compare panel's strips.
void LetterChartFrame::maleVoiceClicked()
{
    m_compare->clearStrips();
    m_currentLetter.clear();
}

// Plays only when there is a selection and the example query is open. The query is rewound and
// moved by the selected top row: for row 2, first() then moveBy(2) reaches the third record. Tempo
// 0 is set and playback starts only when loadStoredSound loaded something.
void LetterChartFrame::playSelectedExample()
{
    const QList<QTableWidgetSelectionRange> ranges = m_examples->selectedRanges();
    if (ranges.isEmpty() || !m_exampleQuery->isActive())
        return;
    SoundPlay &player = services().player();
    player.stopSound(EffectsChannel);
    player.closeSound(EffectsChannel);
    m_exampleQuery->first();
    m_exampleQuery->moveBy(ranges.first().topRow());
    if (loadStoredSound(player, EffectsChannel, m_exampleQuery->blob(QStringLiteral("Sound")), kWordFile)
        != StoredSound::Nothing) {
        player.setTempo(EffectsChannel, 0);
        player.playSound(EffectsChannel);
    }
}


} // namespace vezi
