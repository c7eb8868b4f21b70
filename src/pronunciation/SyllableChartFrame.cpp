/*
 * Builds the syllable-table module frame. It has a chart widget that places its buttons at
 * computed cells and scales the whole grid down in a low or narrow frame, a large sign label
 * docked into the ComparePanel, and one letter query. A click on a non-blank button calls showSign
 * with the cell's code and caption. showSign shows the caption, opens the record and plays its
 * female recording. replay reruns this for the last sign and then draws the model picture.
 */
#include "SyllableChartFrame.h"

#include "data/MainDatabases.h"
#include "ComparePanel.h"
#include "PronunciationChart.h"
#include "PronunciationSettings.h"
#include "shell/ModuleRegistry.h"
#include "shell/Services.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/db/DbError.h"
#include "data/db/Query.h"
#include "shell/Fonts.h"

#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vezi {

namespace {
// Cell geometry of the chart at full size: 74 x 33 buttons, 72 pixels apart
// across (neighbours share their borders) and 34 down, from (6, 6).
constexpr int kLeft = 6;
constexpr int kTop = 6;
constexpr int kStepX = 72;
constexpr int kStepY = 34;
constexpr int kCellWidth = 74;
constexpr int kCellHeight = 33;
constexpr int kSignPixels = 24;
// The chart never shrinks below this share of its full size.
constexpr double kSmallestScale = 0.6;

// The chart panel: its buttons sit at their full-size cells while the panel
// has room for them; in a lower (or narrower) panel the whole chart, captions
// included, is scaled down and centred across, so nothing below covers it.
class SyllableChart : public QWidget
{
public:
    // For 15 rows and 11 columns, the cells end at 6 + 72 * 10 + 74 = 800 by 6 + 34 * 14 + 33 =
    // 515. The full size adds a 4-pixel margin, giving 804 x 519.
    SyllableChart(int rows, int columns, QWidget *parent)
        : QWidget(parent)
        , m_cellsEnd(kLeft + kStepX * (columns - 1) + kCellWidth, kTop + kStepY * (rows - 1) + kCellHeight)
        , m_full(m_cellsEnd + QSize(4, 4))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    // The cell sits at full size with no offset until the first resizeEvent rescales everything.
    void addCell(QToolButton *button, int row, int column)
    {
        m_cells.append({button, row, column});
        place(m_cells.last(), 1.0, 0);
    }

    QSize sizeHint() const override { return m_full; }
    QSize minimumSizeHint() const override
    {
        // At 0.6 this gives ceil(482.4) = 483 by ceil(311.4) = 312.
        return QSize(int(std::ceil(m_full.width() * kSmallestScale)), int(std::ceil(m_full.height() * kSmallestScale)));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The small margin right of and below the cells is the first to go.
        const double scale = std::min({1.0, double(width()) / m_cellsEnd.width(), double(height()) / m_cellsEnd.height()});
        // For a 900 x 412 panel, the scale is min(1, 1.125, 0.8) = 0.8 and the scaled width is
        // lround(643.2) = 643, so left = (900 - 643) / 2 = 128. The font becomes lround(19.2) = 19
        // pixels, with 12 as the floor. Since the scale is capped at 1, a large panel keeps
        // full-size cells, centred.
        const int left = std::max(0, (width() - int(std::lround(m_full.width() * scale))) / 2);
        // The font is copied from a button so its other attributes survive; only the pixel size
        // changes.
        QFont font = m_cells.isEmpty() ? QFont() : m_cells.first().button->font();
        font.setPixelSize(std::max(12, int(std::lround(kSignPixels * scale))));
        for (const Cell &cell : std::as_const(m_cells)) {
            cell.button->setFont(font);
            place(cell, scale, left);
        }
    }

private:
    struct Cell
    {
        QToolButton *button;
        int row;
        int column;
    };

    // Edges are scaled, not sizes, so neighbours keep sharing their borders.
    static void place(const Cell &cell, double scale, int left)
    {
        // At scale 0.8, column 1's edges 78 and 152 map to 62 and 122, so it spans x 62…121.
        // Column 2 starts at 150, which maps to 120, keeping the 2-pixel overlap it has at full
        // size.
        auto at = [scale](int v) { return int(std::lround(v * scale)); };
        const int x = kLeft + kStepX * cell.column;
        const int y = kTop + kStepY * cell.row;
        cell.button->setGeometry(QRect(QPoint(left + at(x), at(y)),
                                       QPoint(left + at(x + kCellWidth) - 1, at(y + kCellHeight) - 1)));
    }

    QSize m_cellsEnd;
    QSize m_full;
    QVector<Cell> m_cells;
};
} // namespace

SyllableChartFrame::SyllableChartFrame(Services &services, QWidget *parent)
    : ModuleFrame(services, parent)
{
    setObjectName(QStringLiteral("VoiceFrame3"));

    // The chart: 15 x 11 sign buttons, scaled down when the frame is low.
    auto *chart = new SyllableChart(PronunciationChart::SyllableRows + 1, PronunciationChart::SyllableColumns + 1, this);
    chart->setObjectName(QStringLiteral("ChartPanel"));
    QFont signFont = Fonts::koreanFont();
    signFont.setPixelSize(kSignPixels);
    for (const PronunciationChart::Cell &cell : PronunciationChart::syllableChart()) {
        auto *b = new QToolButton(chart);
        b->setObjectName(QStringLiteral("sSpeedButton%1").arg(cell.button));
        b->setFont(signFont);
        b->setText(cell.caption);
        chart->addCell(b, cell.row, cell.column);
        m_buttons.append(b);
        if (!cell.code.isEmpty()) {
            const QString code = cell.code;
            const QString caption = cell.caption;
            // The code and caption are captured by value, so each button shows and replays its own
            // sign.
            connect(b, &QToolButton::clicked, this, [this, code, caption] { showSign(code, caption); });
        }
    }

    m_sign = new QLabel(this);
    m_sign->setObjectName(QStringLiteral("sPanel1"));
    m_sign->setFixedSize(96, 79);
    m_sign->setAlignment(Qt::AlignCenter);
    m_sign->setFrameShape(QFrame::StyledPanel);
    QFont large = Fonts::koreanFont();
    large.setPixelSize(48);
    m_sign->setFont(large);

    m_compare = new ComparePanel(services, this);
    // The sign label goes into the compare panel's leading side rather than into the frame's
    // layout.
    m_compare->addLeading(m_sign);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->addWidget(chart, 0, Qt::AlignHCenter | Qt::AlignTop);
    root->addStretch(1);
    root->addWidget(m_compare);

    m_letterQuery = new Query(services.databases().voiceDatabase, this);
    m_letterQuery->setObjectName(QStringLiteral("ABSQuery1"));

    connect(m_compare, &ComparePanel::replayClicked, this, &SyllableChartFrame::replay);
}

SyllableChartFrame::~SyllableChartFrame() = default;

QToolButton *SyllableChartFrame::chartButton(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

void SyllableChartFrame::start()
{
    m_letterSpeed = PronunciationSettings::LetterSpeed.read(services().settings());
    m_compare->start(objectName());
    // Clearing the code alone is enough to keep replay inert until the next click.
    m_currentCode.clear();
}

void SyllableChartFrame::cleanUp()
{
    m_compare->stop();
    m_letterQuery->close();
}

void SyllableChartFrame::applySkin(const SkinManager &)
{
    m_compare->applyColors();
}

void SyllableChartFrame::showSign(const QString &code, const QString &caption)
{
    m_compare->beginModel();
    m_currentCode = code;
    m_currentCaption = caption;
    // The caption is shown before the query runs, so it stays visible even when the open fails and
    // the error hint appears.
    m_sign->setText(caption);
    try {
        PronunciationChart::openLetter(*m_letterQuery, code);
    } catch (const DbError &e) {
        showHint(e.message(), Dialogs::Icon::Error);
        return;
    }
    // This frame has no voice choice, so the female recording is always played.
    m_compare->playModel(m_letterQuery->blob(QStringLiteral("SoundData_W")));
}

void SyllableChartFrame::replay()
{
    if (m_currentCode.isEmpty() || m_currentCaption.isEmpty())
        return;
    showSign(m_currentCode, m_currentCaption);
    m_compare->drawModelPicture();
}


} // namespace vezi
