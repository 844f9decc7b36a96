/*
 * Two fixed palettes for appearance tests: a dark one with its own colours, disabled texts
 * included, and Fusion's light standard palette.
 */
#pragma once

#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

// A dark desktop palette as such desktops set it, disabled texts included.
inline QPalette DarkPalette() {
    // Roles that are set without a colour group apply to every group; after them the three
    // disabled text roles are set to a grey of their own.
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(235, 235, 235);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    return p;
}

// Fusion's own light palette: the same on every machine.
inline QPalette LightPalette() {
    // The style exists only long enough to copy its palette out; the unique_ptr deletes it
    // afterwards.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}
