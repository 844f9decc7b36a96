#pragma once

// Fixed background colours that stay readable under any desktop palette.

#include <QColor>

class QWidget;

// Gives the widget (and the children that inherit its palette) a fixed background for its
// fields, windows and buttons together with a dark text colour, a grey for disabled text and
// placeholders, and fixed selection colours; the widget paints its own background. A fixed
// background alone would leave the text colour to the desktop palette: white on cream under a dark
// theme.
void SetFixedColours(QWidget *widget, const QColor &background);
