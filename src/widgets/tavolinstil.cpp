#include "tavolinstil.h"

#include "latericon.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// Fusion's group-box frame, a nine-patch among Qt's own resources
const char *const kFusionGroupBoxFrame =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
// Fusion's gap between the title line and the frame
constexpr int kFusionGroupBoxTopMargin = 3;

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
    // the menu bar asks for its overflow button's icon when it is made; the button shows only
    // when the menus do not fit. Later it is asked of the style in use then, with an option, as
    // this style hands such a question to the style below it.
    if (!option &&
        (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton))
        return QIcon(new TLaterIconEngine([icon] {
            QStyleOption later;
            later.direction = QGuiApplication::layoutDirection();
            return QApplication::style()->standardIcon(icon, &later, nullptr);
        }));
    return QProxyStyle::standardIcon(icon, option, widget);
}

void InstallTavolinStil() {
    // a second copy of the style Qt chose (by name, so "-style" and the desktop's choice hold)
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    if (base) QApplication::setStyle(new TTavolinStil(base));
}
