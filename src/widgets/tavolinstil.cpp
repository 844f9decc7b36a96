#include "tavolinstil.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>
#include <utility>

namespace {

// Fusion's group-box frame, a nine-patch among Qt's own resources
const char *const kFusionGroupBoxFrame =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
// Fusion's gap between the title line and the frame
constexpr int kFusionGroupBoxTopMargin = 3;

// A standard icon asked of the base style when it is first drawn or measured: the menu bar asks
// for its overflow button's icon when it is created, and the button is shown only when the
// menus do not fit.
class TLaterStandardIcon : public QIconEngine {
public:
    explicit TLaterStandardIcon(QStyle::StandardPixmap which) : m_which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return real().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    // the overflow arrows are pictures Qt always carries
    bool isNull() override { return m_made && m_icon.isNull(); }
    QString key() const override { return QStringLiteral("TLaterStandardIcon"); }
    QIconEngine *clone() const override {
        auto *copy = new TLaterStandardIcon(m_which);
        copy->m_icon = m_icon;
        copy->m_made = m_made;
        return copy;
    }

private:
    const QIcon &real() {
        if (!m_made) {
            // asked of the style in use then; with an option, as the program's style hands
            // such a question to the style below it
            QStyleOption option;
            option.direction = QGuiApplication::layoutDirection();
            m_icon = QApplication::style()->standardIcon(m_which, &option, nullptr);
            m_made = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

TTavolinStil::TTavolinStil(QStyle *base)
    : QProxyStyle(base),
      m_fusion(base && base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

const QPixmap &TTavolinStil::groupBoxFrame() const {
    if (!m_groupBoxFrameRead) {
        m_groupBoxFrameRead = true;
        // a named format without detection: only the built-in PNG reader is asked
        QImageReader reader(QString::fromLatin1(kFusionGroupBoxFrame), "png");
        reader.setAutoDetectImageFormat(false);
        m_groupBoxFrame = QPixmap::fromImage(reader.read());
    }
    return m_groupBoxFrame;
}

void TTavolinStil::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const {
    if (element == PE_FrameGroupBox && m_fusion && option && !groupBoxFrame().isNull()) {
        // Fusion's own drawing, with the frame image read as above
        int top = kFusionGroupBoxTopMargin;
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty())
            top += qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                        option->fontMetrics.height());
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                          groupBoxFrame());
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QIcon TTavolinStil::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                 const QWidget *widget) const {
    if (!option &&
        (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton))
        return QIcon(new TLaterStandardIcon(icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}

void InstallTavolinStil() {
    // a second copy of the style Qt chose (by name, so "-style" and the desktop's choice hold)
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    if (base) QApplication::setStyle(new TTavolinStil(base));
}
