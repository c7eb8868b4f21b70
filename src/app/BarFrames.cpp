#include "BarFrames.h"

#include "shell/Fonts.h"
#include "shell/Skin.h"

#include <QButtonGroup>
#include <array>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

namespace {
constexpr int kButtonWidth = 172;
constexpr int kButtonHeight = 77;

// The icon's colours follow the skin: the base blue recoloured like every
// other colour of the variant.
QColor skinned(const SkinManager *skin, const QColor &base)
{
    if (!skin)
        return base;
    const SkinVariant &v = SkinManager::variants()[size_t(skin->variant())];
    return SkinManager::recolour(base, v.saturation, v.hueOffset);
}

QIcon glyphIcon(const SkinManager *skin, const QString &glyph)
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, skinned(skin, QColor(92, 148, 196)));
    g.setColorAt(1, skinned(skin, QColor(40, 92, 140)));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    QFont f = Fonts::koreanFont();
    f.setPixelSize(glyph.size() > 1 ? 12 : 19);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, glyph);
    return QIcon(pm);
}
} // namespace

BarFrame::BarFrame(const QString &name, const QList<ButtonInfo> &buttons,
                   const QSet<int> &latching, const SkinManager *skin, QWidget *parent)
    : QScrollArea(parent)
    , m_skin(skin)
    , m_latching(latching)
    , m_group(new QButtonGroup(this))
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_group->setExclusive(true);

    auto *box = new QWidget;
    box->setObjectName(name + QStringLiteral("_Box"));
    auto *layout = new QVBoxLayout(box);
    // No side margins: the buttons are centred, and when the group needs its
    // vertical scroll bar the box still fits the narrower viewport.
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(2);
    int number = 0;
    for (const ButtonInfo &entry : buttons) {
        ++number;
        auto *b = new QToolButton(box);
        b->setObjectName(QStringLiteral("BarButton%1").arg(number));
        b->setProperty("barButton", true);
        b->setText(entry.caption);
        b->setIcon(glyphIcon(m_skin, entry.glyph));
        b->setProperty("glyph", entry.glyph);
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(kButtonWidth, kButtonHeight);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setVisible(!entry.hidden);
        if (m_latching.contains(number)) {
            b->setCheckable(true);
            m_group->addButton(b, number);
        }
        connect(b, &QToolButton::clicked, this, [this, number] { emit buttonClicked(number); });
        layout->addWidget(b, 0, Qt::AlignHCenter);
        m_buttons.append(b);
    }
    layout->addStretch(1);
    setWidget(box);
    if (m_skin)
        connect(m_skin, &SkinManager::changed, this, &BarFrame::repaintIcons);
}

void BarFrame::repaintIcons()
{
    for (QToolButton *b : std::as_const(m_buttons))
        b->setIcon(glyphIcon(m_skin, b->property("glyph").toString()));
}

BarFrame::~BarFrame() = default;

QToolButton *BarFrame::button(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons.at(number - 1) : nullptr;
}

void BarFrame::setLatching(int number, bool latching)
{
    QToolButton *b = button(number);
    if (!b || latching == m_latching.contains(number))
        return;
    if (latching) {
        m_latching.insert(number);
        b->setCheckable(true);
        m_group->addButton(b, number);
    } else {
        m_latching.remove(number);
        m_group->removeButton(b);
        b->setChecked(false);
        b->setCheckable(false);
    }
}

void BarFrame::press(int number)
{
    QToolButton *b = button(number);
    if (!b)
        return;
    if (b->isCheckable())
        b->setChecked(true);
    emit buttonClicked(number);
}

void BarFrame::release(int count)
{
    m_group->setExclusive(false);
    for (int i = 1; i <= count; ++i)
        if (QToolButton *b = button(i))
            b->setChecked(false);
    m_group->setExclusive(true);
}

namespace {

struct BarGroup
{
    const char *name;
    QList<BarFrame::ButtonInfo> buttons;
    QSet<int> latching;
};

// The navigation groups, top to bottom.  Group 0's buttons carry generic
// captions until the main window names them; hidden buttons are features
// this program does not have.
const std::array<BarGroup, 6> &barGroups()
{
    static const std::array<BarGroup, 6> groups{{
        {"BarFrame1",
         {{QStringLiteral("BarButton1"), QStringLiteral("가")},
          {QStringLiteral("BarButton2"), QStringLiteral("ㄱ")},
          {QStringLiteral("BarButton3"), QStringLiteral("각")}},
         {1, 2, 3}},
        {"BarFrame2",
         {{QStringLiteral("单词初记"), QStringLiteral("记")},
          {QStringLiteral("单词复习"), QStringLiteral("复")},
          {QStringLiteral("迷你单词"), QStringLiteral("迷")},
          {QStringLiteral("朗读句子"), QStringLiteral("读")}},
         {1, 2, 3, 4}},
        {"BarFrame3",
         {{QStringLiteral("语音复读"), QStringLiteral("听")},
          {QStringLiteral("MP3制作"), QStringLiteral("MP3")},
          {QStringLiteral("阅读翻译"), QStringLiteral("译")},
          {QStringLiteral("语法学习"), QStringLiteral("语"), true}},
         {1, 2, 3, 4}},
        {"BarFrame4",
         {{QStringLiteral("单词拆图"), QStringLiteral("图")},
          {QStringLiteral("单词连线"), QStringLiteral("线")},
          {QStringLiteral("单词打字"), QStringLiteral("打"), true}},
         {1, 2, 3}},
        {"BarFrame5",
         {{QStringLiteral("系统设置"), QStringLiteral("设")},
          {QStringLiteral("软件升级"), QStringLiteral("升"), true},
          {QStringLiteral("用户单词"), QStringLiteral("词")},
          {QStringLiteral("用户句子"), QStringLiteral("句")}},
         {3, 4}},
        {"BarFrame6",
         {{QStringLiteral("软件帮助"), QStringLiteral("?")},
          {QStringLiteral("关    于"), QStringLiteral("i")},
          {QStringLiteral("软件主页"), QStringLiteral("网")},
          {QStringLiteral("用户反馈"), QStringLiteral("信")}},
         {}},
    }};
    return groups;
}

} // namespace

BarFrame *makeBarFrame(int group, const SkinManager *skin, QWidget *parent)
{
    if (group < 0 || group >= int(barGroups().size()))
        return nullptr;
    const BarGroup &g = barGroups()[size_t(group)];
    return new BarFrame(QString::fromLatin1(g.name), g.buttons, g.latching, skin, parent);
}

} // namespace vezi
