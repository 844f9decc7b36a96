#include "commandicons.h"

#include "commandicons_baked.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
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

// An icon read from its file when it is first drawn or measured. Qt's SVG engine parses a
// file as soon as it is handed one; most command icons sit in menus and dialogs that a start
// never shows. The sides drawn at build time come from the build's pixels, with the style's
// look for the other modes, as the SVG engine makes them.
class TLazyIconEngine : public QIconEngine {
public:
    explicit TLazyIconEngine(QString path, int index = -1)
        : m_path(std::move(path)), m_index(index) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        QSize side = rect.size();
        if (painter->device()) side *= painter->device()->devicePixelRatio();
        const QPixmap pm = baked(side, mode);
        if (!pm.isNull())
            painter->drawPixmap(rect, pm);
        else
            real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        if (size.width() == size.height() && bakedPixels(m_index, size.width())) return size;
        return real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        const QPixmap pm = baked(size, mode);
        return pm.isNull() ? real().pixmap(size, mode, state) : pm;
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pm = baked((QSizeF(size) * scale).toSize(), mode);
        if (pm.isNull()) return real().pixmap(size, scale, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    bool isNull() override { return m_loaded ? m_real.isNull() : !QFile::exists(m_path); }
    QString key() const override { return QStringLiteral("TLazyIconEngine"); }
    QIconEngine *clone() const override {
        auto *copy = new TLazyIconEngine(m_path, m_index);
        copy->m_real = m_real;
        copy->m_loaded = m_loaded;
        copy->m_baked = m_baked;
        return copy;
    }

    bool loaded() const { return m_loaded; }

private:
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

    const QIcon &real() {
        if (!m_loaded) {
            m_real = QIcon(m_path);
            m_loaded = true;
        }
        return m_real;
    }

    QString m_path;
    int m_index;
    QIcon m_real;
    bool m_loaded = false;
    std::vector<Baked> m_baked;
};

} // namespace

QIcon CommandIcon(int index) {
    if (index < 0 || index >= CommandIconCount) return QIcon();
    return QIcon(new TLazyIconEngine(
        QString::fromLatin1(kCommandIconPaths[static_cast<std::size_t>(index)]), index));
}

QIcon ProgramIcon() {
    return QIcon(new TLazyIconEngine(QStringLiteral(":/images/tavolin.svg")));
}
