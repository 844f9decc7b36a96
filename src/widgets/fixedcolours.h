#pragma once

// Fixed background colours that stay readable under any desktop palette.

#include <QColor>

class QPalette;
class QWidget;

// Gives the widget (and the children that inherit its palette) a fixed background for its
// fields, windows and buttons together with a dark text colour, a grey for disabled text and
// placeholders, and fixed selection colours; the widget paints its own background. A fixed
// background alone would leave the text colour to the desktop palette: white on cream under a dark
// theme.
void SetFixedColours(QWidget *widget, const QColor &background);

// Undoes SetFixedColours: the widget takes its parent's (the desktop's) palette again. A valid
// background replaces the palette's field colour (Base) only, as for a memo with unsaved text.
void SetSystemColours(QWidget *widget, const QColor &background = QColor());

// WCAG 2 contrast ratio of two colours: 1 for none, 21 for black on white; 4.5 is the mark for
// normal text.
double Kontrast(const QColor &a, const QColor &b);
// The colour as it is when it reaches the contrast on the background, else darkened (on a light
// background) or lightened (on a dark one) just as far as needed, so red stays a red.
QColor LesbareFarbe(const QColor &fore, const QColor &back, double minimum = 4.5);
// Whether the palette is a dark one: light text on dark fields.
bool DunklePalette(const QPalette &palette);
