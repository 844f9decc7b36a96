#include "xmlpropstorage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// The storage's two routines that handle a widget live here, in the widget layer, so the
// settings themselves need nothing but Qt Core.

void TXMLPropStorage::RestoreGeometry(QWidget *w) const {
    bool stored = false;
    const auto read = [this, &stored](const QString &name, int current) {
        bool ok = false;
        const int v = m_values.value(name).toInt(&ok);
        stored = stored || ok;
        return ok ? v : current;
    };
    const int left = read(QStringLiteral("Left"), w->x());
    const int top = read(QStringLiteral("Top"), w->y());
    int width = read(QStringLiteral("Width"), w->width());
    int height = read(QStringLiteral("Height"), w->height());
    if (!stored) return; // nothing stored: the widget's own bounds stand
    if (width <= 0 || height <= 0) {
        width = w->width();
        height = w->height();
    }
    QList<QRect> screens;
    for (const QScreen *s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    const QRect fitted = FitToScreens(left, top, width, height, screens);
    if (fitted.isEmpty()) return; // on no screen: the window keeps its defaults
    w->move(fitted.topLeft());
    w->resize(fitted.size());
}

void TXMLPropStorage::StoreGeometry(const QWidget *w) {
    WriteInteger(QStringLiteral("Height"), w->height());
    WriteInteger(QStringLiteral("Width"), w->width());
    WriteInteger(QStringLiteral("Left"), w->x());
    WriteInteger(QStringLiteral("Top"), w->y());
}
