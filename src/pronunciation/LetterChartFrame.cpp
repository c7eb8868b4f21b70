#include "LetterChartFrame.h"

#include "ComparePanel.h"
#include "PronunciationChart.h"
#include "app/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "audio/SoundPlay.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/db/DbError.h"
#include "lessondata/db/Query.h"
#include "ui/Fonts.h"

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
constexpr int kExampleChannel = 2;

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

LetterChartFrame::LetterChartFrame(QWidget *parent)
    : ModuleFrame(parent)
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
        grid->addWidget(b, cell.row, cell.column + 2);
        m_buttons.append(b);
        if (!cell.code.isEmpty()) {
            const QString code = cell.code;
            connect(b, &QToolButton::clicked, this, [this, code] { showLetter(code); });
        }
    }

    // Rules, examples and the voice choice.
    RichView1 = new QTextBrowser(this);
    RichView1->setObjectName(QStringLiteral("RichView1"));
    RichView1->setReadOnly(true);
    RichView1->setOpenLinks(false);
    RichView1->setFixedSize(240, 255);
    RichView1->document()->setDefaultFont(QFont(QStringLiteral("Arial")));

    sListView1 = new QTableWidget(0, 2, this);
    sListView1->setObjectName(QStringLiteral("sListView1"));
    sListView1->setHorizontalHeaderLabels({QStringLiteral("单词"), QStringLiteral("词意")});
    sListView1->setColumnWidth(0, 115);
    sListView1->setColumnWidth(1, 90);
    sListView1->horizontalHeader()->setStretchLastSection(true);
    sListView1->verticalHeader()->hide();
    sListView1->setShowGrid(true);
    sListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    sListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sListView1->setFixedWidth(240);

    sRadioButton1 = new QRadioButton(QStringLiteral("女声发音"), this);
    sRadioButton1->setObjectName(QStringLiteral("sRadioButton1"));
    sRadioButton1->setChecked(true);
    sRadioButton2 = new QRadioButton(QStringLiteral("男声发音"), this);
    sRadioButton2->setObjectName(QStringLiteral("sRadioButton2"));

    auto *side = new QVBoxLayout;
    side->addWidget(RichView1);
    side->addWidget(sListView1, 1);
    auto *voices = new QHBoxLayout;
    voices->addWidget(sRadioButton1);
    voices->addWidget(sRadioButton2);
    side->addLayout(voices);

    m_compare = new ComparePanel(this);

    auto *top = new QHBoxLayout;
    top->addWidget(chart, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addLayout(side);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addLayout(top, 1);
    root->addWidget(m_compare);

    ABSQuery1 = new Query(nullptr, this);
    ABSQuery1->setObjectName(QStringLiteral("ABSQuery1"));
    ABSQuery1->setDatabaseName(QString::fromLatin1(DataFiles::ForeignVoice));
    ABSQuery2 = new Query(nullptr, this);
    ABSQuery2->setObjectName(QStringLiteral("ABSQuery2"));
    ABSQuery2->setDatabaseName(QString::fromLatin1(DataFiles::ForeignVoice));

    connect(m_compare, &ComparePanel::replayClicked, this, &LetterChartFrame::sBitBtn1Click);
    connect(sRadioButton1, &QRadioButton::clicked, this, &LetterChartFrame::sRadioButton1Click);
    connect(sRadioButton2, &QRadioButton::clicked, this, &LetterChartFrame::sRadioButton2Click);
    connect(sListView1, &QTableWidget::cellClicked, this, &LetterChartFrame::sListView1Click);
}

LetterChartFrame::~LetterChartFrame() = default;

QToolButton *LetterChartFrame::chartButton(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

void LetterChartFrame::start()
{
    m_currentLetter.clear();
    m_letterSpeed = IniFile::shared().readInteger(QStringLiteral("SystemSet"),
                                                  QStringLiteral("Lettter_QwSpeed"), -10);
    m_compare->start(objectName());
}

void LetterChartFrame::cleanUp()
{
    m_compare->stop();
    ABSQuery1->close();
    ABSQuery2->close();
}

void LetterChartFrame::applySkin(const SkinManager &)
{
    m_compare->applyColors();
}

void LetterChartFrame::showLetter(const QString &code)
{
    m_compare->beginModel();
    m_currentLetter = code;
    try {
        PronunciationChart::openLetter(*ABSQuery1, code);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    showRules();
    const QByteArray sound = ABSQuery1->blob(sRadioButton1->isChecked() ? QStringLiteral("SoundData_W")
                                                                        : QStringLiteral("SoundData_M"));
    m_compare->playModel(sound);
    fillExamples();
}

void LetterChartFrame::showRules()
{
    const QByteArray rules = ABSQuery1->blob(QStringLiteral("FaYinGuiZhe"));
    RichView1->clear();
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
    RichView1->setHtml(QString::fromUtf8(stored));
}

void LetterChartFrame::fillExamples()
{
    sListView1->clearContents();
    sListView1->setRowCount(0);
    try {
        PronunciationChart::openExamples(*ABSQuery2, m_currentLetter);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    QFont korean = Fonts::koreanFont();
    for (ABSQuery2->first(); !ABSQuery2->eof(); ABSQuery2->next()) {
        const int row = sListView1->rowCount();
        sListView1->insertRow(row);
        auto *word = new QTableWidgetItem(ABSQuery2->text(QStringLiteral("Word")));
        word->setFont(korean);
        sListView1->setItem(row, 0, word);
        sListView1->setItem(row, 1, new QTableWidgetItem(ABSQuery2->text(QStringLiteral("Word_Chinese"))));
    }
}

void LetterChartFrame::sBitBtn1Click()
{
    if (m_currentLetter.isEmpty())
        return;
    showLetter(m_currentLetter);
    m_compare->drawModelPicture();
}

void LetterChartFrame::sRadioButton1Click()
{
    m_currentLetter.clear();
}

void LetterChartFrame::sRadioButton2Click()
{
    m_compare->clearStrips();
    m_currentLetter.clear();
}

void LetterChartFrame::sListView1Click()
{
    const QList<QTableWidgetSelectionRange> ranges = sListView1->selectedRanges();
    if (ranges.isEmpty() || !ABSQuery2->isActive())
        return;
    AboutWindow *about = AboutWindow::instance();
    if (!about || !about->soundPlay())
        return;
    SoundPlay &player = *about->soundPlay();
    player.stopSound(kExampleChannel);
    player.closeSound(kExampleChannel);
    ABSQuery2->first();
    ABSQuery2->moveBy(ranges.first().topRow());
    if (loadStoredSound(player, kExampleChannel, ABSQuery2->blob(QStringLiteral("Sound")), kWordFile)
        != StoredSound::Nothing) {
        player.setTempo(kExampleChannel, 0);
        player.playSound(kExampleChannel);
    }
}


} // namespace vezi
