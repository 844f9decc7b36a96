#include "fixedcolours.h"

#include <QPalette>
#include <QWidget>

namespace {
const QColor kText(0, 0, 0);
const QColor kDisabledText(110, 110, 110);
const QColor kPlaceholder(120, 120, 120);
const QColor kHighlight(48, 96, 176);
const QColor kHighlightedText(255, 255, 255);

} // namespace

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
