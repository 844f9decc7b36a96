#include "commandicons.h"

#include "commandicons_baked.h"
#include "latericon.h"

#include <QApplication>
#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <array>
#include <vector>

namespace {

// Resource paths in image-list order; the index is part of each file name so that a
// misplaced entry stands out.
constexpr std::array<const char *, CommandIconCount> kCommandIconPaths = {
    ":/icons/cmd_00_open.svg",   ":/icons/cmd_01_close.svg",     ":/icons/cmd_02_new.svg",
    ":/icons/cmd_03_export.svg", ":/icons/cmd_04_import.svg",    ":/icons/cmd_05_exit.svg",
    ":/icons/cmd_06_search.svg", ":/icons/cmd_07_holidays.svg",  ":/icons/cmd_08_contacts.svg",
    ":/icons/cmd_09_help.svg",   ":/icons/cmd_10_info.svg",      ":/icons/cmd_11_previous.svg",
    ":/icons/cmd_12_next.svg",   ":/icons/cmd_13_save.svg",      ":/icons/cmd_14_delete.svg",
    ":/icons/cmd_15_entry.svg",  ":/icons/cmd_16_calendar.svg",  ":/icons/cmd_17_refresh.svg",
    ":/icons/cmd_18_print.svg",  ":/icons/cmd_19_calculate.svg", ":/icons/cmd_20_copy.svg",
    ":/icons/cmd_21_cut.svg",    ":/icons/cmd_22_paste.svg",     ":/icons/cmd_23_settings.svg",
    ":/icons/cmd_24_lock.svg",
};

static_assert(kBakedIconCount == CommandIconCount, "every command icon is drawn at build time");

// The build's drawing of a command icon at a side it was drawn at, else null.
const unsigned int *bakedPixels(int index, int side) {
    if (index < 0 || index >= kBakedIconCount) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (side == 16) return kBakedIcons16[i];
    if (side == 32) return kBakedIcons32[i];
    return nullptr;
}

// An icon read from its file when it is first drawn or measured (most command icons sit in
// menus and dialogs that a start never shows). The sides drawn at build time come from the
// build's pixels, with the style's look for the other modes, as the SVG engine makes them.
class TLazyIconEngine : public TLaterIconEngine {
public:
    TLazyIconEngine(const QString &path, int index)
        : TLaterIconEngine([path] { return QIcon(path); }), m_path(path), m_index(index) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        QSize side = rect.size();
        if (painter->device()) side *= painter->device()->devicePixelRatio();
        const QPixmap pm = baked(side, mode);
        if (!pm.isNull())
            painter->drawPixmap(rect, pm);
        else
            TLaterIconEngine::paint(painter, rect, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        if (size.width() == size.height() && bakedPixels(m_index, size.width())) return size;
        return TLaterIconEngine::actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        const QPixmap pm = baked(size, mode);
        return pm.isNull() ? TLaterIconEngine::pixmap(size, mode, state) : pm;
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pm = baked((QSizeF(size) * scale).toSize(), mode);
        if (pm.isNull()) return TLaterIconEngine::scaledPixmap(size, mode, state, scale);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // a missing file is told without reading it
    bool isNull() override { return made() ? TLaterIconEngine::isNull() : !QFile::exists(m_path); }
    QString key() const override { return QStringLiteral("TLazyIconEngine"); }
    QIconEngine *clone() const override { return new TLazyIconEngine(*this); }

private:
    TLazyIconEngine(const TLazyIconEngine &) = default;

    struct Baked {
        int side;
        QIcon::Mode mode;
        QPixmap pixmap;
    };

    QPixmap baked(const QSize &size, QIcon::Mode mode) {
        if (size.width() != size.height()) return {};
        const int side = size.width();
        const unsigned int *pixels = bakedPixels(m_index, side);
        if (!pixels) return {};
        for (const Baked &b : m_baked)
            if (b.side == side && b.mode == mode) return b.pixmap;
        const QImage img(reinterpret_cast<const uchar *>(pixels), side, side,
                         side * int(sizeof(unsigned int)), QImage::Format_ARGB32_Premultiplied);
        QPixmap pm = QPixmap::fromImage(img);
        if (mode != QIcon::Normal) {
            // as Qt's icon engines do: the style makes the disabled, active and selected look
            QStyleOption opt(0);
            opt.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
            if (!generated.isNull()) pm = generated;
        }
        m_baked.push_back({side, mode, pm});
        return pm;
    }

    QString m_path;
    int m_index;
    std::vector<Baked> m_baked;
};

} // namespace

QIcon CommandIcon(int index) {
    if (index < 0 || index >= CommandIconCount) return QIcon();
    return QIcon(new TLazyIconEngine(
        QString::fromLatin1(kCommandIconPaths[static_cast<std::size_t>(index)]), index));
}

QIcon ProgramIcon() {
    return QIcon(new TLazyIconEngine(QStringLiteral(":/images/tavolin.svg"), -1));
}
