#pragma once

#include <QIcon>
#include <QIconEngine>
#include <functional>

// An icon made only when it is first drawn or measured. Qt's engines read their picture as
// soon as an icon is made, and most icons a window is given are not drawn at its start.
// Until then the icon counts as present.
class TLaterIconEngine : public QIconEngine {
public:
    explicit TLaterIconEngine(std::function<QIcon()> make);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

protected:
    TLaterIconEngine(const TLaterIconEngine &) = default;
    const QIcon &real();
    bool made() const { return m_made; }

private:
    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};
