/*
 * Gives widgets a fixed background with dark text, so they stay readable under a dark desktop
 * theme, or hands them back to their parent's palette. It also measures WCAG contrast and moves a
 * foreground colour towards black or white until it reaches a required contrast. Luminance and Mix
 * are the helpers behind Kontrast and LesbareFarbe.
 */
#include "fixedcolours.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {
const QColor kText(0, 0, 0);
const QColor kDisabledText(110, 110, 110);
const QColor kPlaceholder(120, 120, 120);
const QColor kHighlight(48, 96, 176);
const QColor kHighlightedText(255, 255, 255);

} // namespace

// The Disabled group gets the same background but grey text. AlternateBase is 6% darker
// (darker(106)), for rows painted alternately. With autoFillBackground the widget fills its own
// area from the Window role.
void SetFixedColours(QWidget *widget, const QColor &background) {
    QPalette pal = widget->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            pal.setColor(group, role, background);
        pal.setColor(group, QPalette::AlternateBase, background.darker(106));
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(group, role, disabled ? kDisabledText : kText);
        pal.setColor(group, QPalette::PlaceholderText, kPlaceholder);
        pal.setColor(group, QPalette::Highlight, kHighlight);
        pal.setColor(group, QPalette::HighlightedText, kHighlightedText);
    }
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

// A valid background goes into an otherwise empty palette for the Active and Inactive groups only.
// The Disabled group and all other roles stay unset and resolve from the parent.
void SetSystemColours(QWidget *widget, const QColor &background) {
    if (!background.isValid()) {
        // an empty palette sets no role: every colour comes from the parent again
        widget->setPalette(QPalette());
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette pal;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Base, background);
    widget->setPalette(pal);
    widget->setAutoFillBackground(false);
}

namespace {
// Relative luminance as WCAG 2 defines it: each sRGB channel is made linear, then weighted. White
// gives 1.0 and black 0.0.
double Luminance(const QColor &c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor Mix(const QColor &a, const QColor &b, double t) {
    const auto m = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(m(a.redF(), b.redF())), float(m(a.greenF(), b.greenF())),
                            float(m(a.blueF(), b.blueF())));
}
} // namespace

// Putting the larger luminance on top keeps the ratio at 1 or above. For black against white it is
// (1 + 0.05) / (0 + 0.05) = 21.
double Kontrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each candidate moves 1/64 further towards the target, and the first that reaches the minimum is
// returned, so the colour changes no more than needed. Step 64 is the target itself.
QColor LesbareFarbe(const QColor &fore, const QColor &back, double minimum) {
    if (Kontrast(fore, back) >= minimum) return fore;
    // towards black on a light background, towards white on a dark one; the other way when
    // the first cannot reach the contrast (a background of middle brightness)
    const bool light = Luminance(back) > 0.18;
    for (const QColor &target : light ? QList<QColor>{Qt::black, Qt::white}
                                      : QList<QColor>{Qt::white, Qt::black}) {
        for (int step = 1; step <= 64; ++step) {
            // whole 8-bit channels, as a painted pixel has them
            const QColor c = QColor::fromRgb(Mix(fore, target, step / 64.0).rgb());
            if (Kontrast(c, back) >= minimum) return c;
        }
    }
    // Neither direction reached the minimum. Black or white is returned, whichever contrasts more
    // with the background.
    return Kontrast(Qt::black, back) > Kontrast(Qt::white, back) ? QColor(Qt::black)
                                                                 : QColor(Qt::white);
}

// A palette counts as dark when its window background is darker than its window text.
bool DunklePalette(const QPalette &palette) {
    return Luminance(palette.color(QPalette::Window)) < Luminance(palette.color(QPalette::WindowText));
}
