/*
 * Delays building an icon until it is first painted or measured: every drawing and size query goes
 * through real(), which calls the stored factory once and keeps its result. Until that first call,
 * isNull reports the icon as present.
 */
#include "latericon.h"

#include <QPainter>
#include <utility>

TLaterIconEngine::TLaterIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

// The factory runs at most once per engine, and its result is kept even when it is null, so a
// failing factory is not called again.
const QIcon &TLaterIconEngine::real() {
    if (!m_made) {
        m_icon = m_make();
        m_made = true;
    }
    return m_icon;
}

void TLaterIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                             QIcon::State state) {
    real().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize TLaterIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    return real().actualSize(size, mode, state);
}

QPixmap TLaterIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    return real().pixmap(size, mode, state);
}

QPixmap TLaterIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                       qreal scale) {
    return real().pixmap(size, scale, mode, state);
}

QList<QSize> TLaterIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return real().availableSizes(mode, state);
}

// Before the first use this answers false without calling the factory. Only a made icon that
// turned out empty counts as null.
bool TLaterIconEngine::isNull() {
    return m_made && m_icon.isNull();
}

QString TLaterIconEngine::key() const {
    return QStringLiteral("TLaterIconEngine");
}

// The defaulted copy takes the factory and the made flag with it. A clone made before first use
// therefore calls its own copy of the factory when it is first drawn.
QIconEngine *TLaterIconEngine::clone() const {
    return new TLaterIconEngine(*this);
}
