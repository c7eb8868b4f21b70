/*
 * Builds the program's colour scheme: one base set of tones, recoloured for a chosen skin variant
 * by turning each colour's hue and scaling its saturation, then turned into a QPalette for the
 * whole application. setVariant is the one path that changes the state: it checks the number,
 * recomputes m_colors through colorsFor, applies the palette and emits changed. The contrast
 * helpers choose the title text colour that reads best on the title gradient.
 */
#include "Skin.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vezi {

SkinManager::SkinManager(QObject *parent)
    : QObject(parent)
    , m_colors(baseColors())
{
}

SkinManager::~SkinManager() = default;

const std::array<SkinVariant, SkinManager::variantCount> &SkinManager::variants()
{
    // colorsFor reads an entry by its position, so each entry's first value matches its index;
    // only the saturation and hue offset are used here.
    static const std::array<SkinVariant, variantCount> table{{
        {0, "sSpeedButton10", QColor(128, 164, 189), 0, 0, QColor(54, 133, 252)},
        {1, "sSpeedButton11", QColor(205, 122, 172), 40, 120, QColor(255, 0, 255)},
        {2, "sSpeedButton12", QColor(154, 205, 114), 50, 250, QColor(0, 128, 0)},
        {3, "sSpeedButton13", QColor(167, 111, 207), 60, 70, QColor(128, 0, 255)},
        {4, "sSpeedButton14", QColor(204, 153, 0), 50, 210, QColor(128, 128, 0)},
    }};
    return table;
}

QColor SkinManager::recolour(const QColor &color, int saturation, int hueOffset)
{
    // Both zero leaves the colour untouched, so a variant with both zero keeps the base colours.
    if (saturation == 0 && hueOffset == 0)
        return color;
    float h = 0, s = 0, v = 0, a = 0;
    color.toHsv().getHsvF(&h, &s, &v, &a);
    // Qt reports an achromatic colour's hue as -1.
    if (h < 0 || s <= 0) // grey: no hue to turn, nothing to saturate
        return color;
    // The hue wraps around the circle; e.g. 300° turned by 120 gives 420, so 60°.
    float deg = std::fmod(h * 360.0f + float(hueOffset), 360.0f);
    if (deg < 0)
        deg += 360.0f;
    // The saturation is scaled by a percentage and clamped; e.g. 0.5 with +40 gives 0.7, and 0.8
    // with +40 is clamped to 1.0.
    const float sat = std::clamp(s * float(100 + saturation) / 100.0f, 0.0f, 1.0f);
    return QColor::fromHsvF(deg / 360.0f, sat, v, a).toRgb();
}

SkinColors SkinManager::baseColors()
{
    // A cool blue-grey; every tone shares the hue of the first variant's glyph.
    SkinColors c;
    c.window = QColor(228, 236, 242);
    c.windowText = QColor(24, 24, 24);
    c.base = QColor(255, 255, 255);
    c.alternateBase = QColor(238, 243, 247);
    c.button = QColor(214, 226, 235);
    c.buttonText = QColor(22, 32, 42);
    c.highlight = QColor(70, 130, 180);
    c.highlightedText = QColor(255, 255, 255);
    c.border = QColor(128, 164, 189);
    c.shadow = QColor(54, 104, 140);
    c.titleTop = QColor(200, 218, 231);
    c.titleBottom = QColor(150, 182, 205);
    c.panel = QColor(236, 242, 246);
    return c;
}

SkinColors SkinManager::colorsFor(int variant)
{
    SkinColors c = baseColors();
    // An unknown variant number gets the base colours unchanged.
    if (!isVariant(variant))
        return c;
    const SkinVariant &v = variants()[variant];
    // Every tone of the set is recoloured by the same variant, so they keep one shared hue.
    for (QColor *col : {&c.window, &c.windowText, &c.base, &c.alternateBase, &c.button,
                        &c.buttonText, &c.highlight, &c.highlightedText, &c.border, &c.shadow,
                        &c.titleTop, &c.titleBottom, &c.panel})
        *col = recolour(*col, v.saturation, v.hueOffset);
    return c;
}

QPalette SkinManager::paletteFor(const SkinColors &c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    p.setColor(QPalette::Text, c.windowText);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::ToolTipBase, c.alternateBase);
    p.setColor(QPalette::ToolTipText, c.windowText);
    p.setColor(QPalette::Light, c.base);
    p.setColor(QPalette::Midlight, c.alternateBase);
    p.setColor(QPalette::Mid, c.border);
    p.setColor(QPalette::Dark, c.shadow);
    // Shadow is darker than Dark, drawn from the same tone.
    p.setColor(QPalette::Shadow, c.shadow.darker(150));
    // Disabled text in all three roles takes the border tone.
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.border);
    p.setColor(QPalette::Disabled, QPalette::Text, c.border);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.border);
    return p;
}

bool SkinManager::setVariant(int variant)
{
    // An unknown number changes nothing and emits nothing.
    if (!isVariant(variant))
        return false;
    m_variant = variant;
    m_colors = colorsFor(variant);
    applyToApplication();
    emit changed(variant);
    return true;
}

void SkinManager::applyToApplication() const
{
    // Without a QApplication (e.g. a plain QCoreApplication) there is no widget palette to set, so
    // this does nothing.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(paletteFor(m_colors));
}

namespace {
double luminance(const QColor &c)
{
    // Linearises an sRGB channel before weighting the three channels into a relative luminance
    // from 0 (black) to 1 (white).
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Ranges from 1 (equal luminance) to 21 (black on white), whichever of the two is lighter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor SkinColors::titleText() const
{
    // Judged against the pale end of the gradient, where the text is hardest to read.
    const QColor pale = luminance(titleTop) > luminance(titleBottom) ? titleTop : titleBottom;
    const QColor dark = windowText;
    // On a tie the highlighted text colour is chosen.
    return contrastRatio(highlightedText, pale) >= contrastRatio(dark, pale) ? highlightedText : dark;
}

} // namespace vezi
