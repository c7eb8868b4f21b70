/*
 * Builds a fixed-size form of the syllable table, registered as module VoiceFrame3. The buttons
 * sit at fixed positions in a chart of fixed size, and a sign label joins a ComparePanel of fixed
 * height 100. The query is created without a database and is pointed at DataFiles::ForeignVoice by
 * name. Clicks go to showSign, which shows the caption, opens the sign's record and plays its
 * female recording. sBitBtn1Click reruns the last sign and then draws the model picture.
 */
#include "TVoiceFrame3.h"

#include "ComparePanel.h"
#include "PronunciationChart.h"
#include "app/ModuleRegistry.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "lessondata/LessonData.h"
#include "lessondata/db/DbError.h"
#include "lessondata/db/Query.h"
#include "ui/Fonts.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

TVoiceFrame3::TVoiceFrame3(QWidget *parent)
    : ModuleFrame(parent)
{
    setObjectName(QStringLiteral("VoiceFrame3"));

    // The chart: buttons 74 x 33, 72 apart across and 34 down, from (6, 6).
    auto *chart = new QWidget(this);
    chart->setObjectName(QStringLiteral("ChartPanel"));
    constexpr int columns = PronunciationChart::SyllableColumns + 1;
    constexpr int rows = PronunciationChart::SyllableRows + 1;
    // The size is 6 + 72 * 10 + 74 + 4 = 804 by 6 + 34 * 14 + 33 + 4 = 519, which holds every
    // button plus a 4-pixel margin. The chart does not shrink in a low frame.
    chart->setFixedSize(6 + 72 * (columns - 1) + 74 + 4, 6 + 34 * (rows - 1) + 33 + 4);
    QFont signFont = Fonts::koreanFont();
    signFont.setPixelSize(24);
    for (const PronunciationChart::Cell &cell : PronunciationChart::syllableChart()) {
        auto *b = new QToolButton(chart);
        b->setObjectName(QStringLiteral("sSpeedButton%1").arg(cell.button));
        // Buttons are 74 wide but 72 apart, so neighbouring columns overlap by 2 pixels. Column 0
        // spans x 6…79, and column 1 starts at 78.
        b->setGeometry(6 + 72 * cell.column, 6 + 34 * cell.row, 74, 33);
        b->setFont(signFont);
        b->setText(cell.caption);
        m_buttons.append(b);
        if (!cell.code.isEmpty()) {
            const QString code = cell.code;
            const QString caption = cell.caption;
            connect(b, &QToolButton::clicked, this, [this, code, caption] { showSign(code, caption); });
        }
    }

    sPanel1 = new QLabel(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setFixedSize(96, 79);
    sPanel1->setAlignment(Qt::AlignCenter);
    sPanel1->setFrameShape(QFrame::StyledPanel);
    QFont large = Fonts::koreanFont();
    large.setPixelSize(48);
    sPanel1->setFont(large);

    m_compare = new ComparePanel(this);
    m_compare->setFixedHeight(100);
    m_compare->addLeading(sPanel1);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->addWidget(chart, 0, Qt::AlignHCenter | Qt::AlignTop);
    root->addStretch(1);
    root->addWidget(m_compare);

    ABSQuery1 = new Query(nullptr, this);
    ABSQuery1->setObjectName(QStringLiteral("ABSQuery1"));
    ABSQuery1->setDatabaseName(QString::fromLatin1(DataFiles::ForeignVoice));

    connect(m_compare, &ComparePanel::replayClicked, this, &TVoiceFrame3::sBitBtn1Click);
}

TVoiceFrame3::~TVoiceFrame3() = default;

QToolButton *TVoiceFrame3::chartButton(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

void TVoiceFrame3::start()
{
    // When the entry is absent, -10 is used. The value is only stored in m_letterSpeed here.
    m_letterSpeed = IniFile::shared().readInteger(QStringLiteral("SystemSet"),
                                                  QStringLiteral("Lettter_QwSpeed"), -10);
    m_compare->start(objectName());
    m_currentCode.clear();
}

void TVoiceFrame3::cleanUp()
{
    m_compare->stop();
    ABSQuery1->close();
}

void TVoiceFrame3::applySkin(const SkinManager &)
{
    m_compare->applyColors();
}

// The caption appears before the query opens, so a failed open leaves it shown beside the error
// hint. The stored code and caption still let sBitBtn1Click retry.
void TVoiceFrame3::showSign(const QString &code, const QString &caption)
{
    m_compare->beginModel();
    m_currentCode = code;
    m_currentCaption = caption;
    sPanel1->setText(caption);
    try {
        PronunciationChart::openLetter(*ABSQuery1, code);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    m_compare->playModel(ABSQuery1->blob(QStringLiteral("SoundData_W")));
}

void TVoiceFrame3::sBitBtn1Click()
{
    if (m_currentCode.isEmpty() || m_currentCaption.isEmpty())
        return;
    showSign(m_currentCode, m_currentCaption);
    m_compare->drawModelPicture();
}

VEZI_REGISTER_MODULE(TVoiceFrame3, ModuleCode::VoiceFrame3, "字母拼合")

} // namespace vezi
