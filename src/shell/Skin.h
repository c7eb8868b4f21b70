#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <array>

namespace vezi {

// One of the five colour variants of the program's skin.  The variant number
// is the value stored as SystemSet/SkinColor.
struct SkinVariant
{
    int variant = 0;
    const char *button = "";   // the status-bar button that selects it
    QColor glyph;              // colour of that button's "●"
    int saturation = 0;        // percent added to the base saturation
    int hueOffset = 0;         // degrees added to the base hue
    QColor titleShadow;        // shadow colour of the home page title
};

// The colours a skin paints with.  Every variant derives from one base set.
struct SkinColors
{
    QColor window;
    QColor windowText;
    QColor base;
    QColor alternateBase;
    QColor button;
    QColor buttonText;
    QColor highlight;
    QColor highlightedText;
    QColor border;        // frame and panel borders
    QColor shadow;        // shadow tone: waveform lines, spectrum bars
    QColor titleTop;      // navigation titles and pressed buttons, gradient top
    QColor titleBottom;   //   ... and bottom
    QColor panel;         // navigation bar and status bar background

    // Text on the navigation titles' gradient: dark on a pale variant, light
    // on a deep one, whichever reads better.
    QColor titleText() const;
};

// WCAG contrast ratio of two colours (1 … 21).
double contrastRatio(const QColor &a, const QColor &b);

// The skin of the program: one base palette recoloured in HSV by the variant's
// saturation and hue offset.  The program's services own the one instance.
class SkinManager : public QObject
{
    Q_OBJECT
public:
    explicit SkinManager(QObject *parent = nullptr);
    ~SkinManager() override;


    static constexpr int variantCount = 5;
    static const std::array<SkinVariant, variantCount> &variants();
    static bool isVariant(int variant) { return variant >= 0 && variant < variantCount; }

    // Hue rotated by hueOffset degrees, saturation scaled by (100 + saturation)
    // percent and clamped; value and alpha kept.  Greys stay grey.
    static QColor recolour(const QColor &color, int saturation, int hueOffset);
    static SkinColors baseColors();
    static SkinColors colorsFor(int variant);
    static QPalette paletteFor(const SkinColors &colors);

    // Switches to a variant and repaints (application palette, then the
    // changed() signal).  A value outside 0..4 changes nothing and returns false.
    bool setVariant(int variant);
    int variant() const { return m_variant; }
    const SkinColors &colors() const { return m_colors; }
    QColor titleShadow() const { return variants()[m_variant].titleShadow; }

    // Puts the current palette on the application (when one exists).
    void applyToApplication() const;

signals:
    void changed(int variant);

private:
    int m_variant = 0;
    SkinColors m_colors;
};

} // namespace vezi
