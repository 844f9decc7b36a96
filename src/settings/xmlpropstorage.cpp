/*
 * Reads and writes one named node of an XML settings file shaped as CONFIG, then node elements,
 * then Value elements with a Name attribute. ReadDocument parses the whole file into a map of
 * nodes; Restore copies this storage's node into m_values, where the Read, Write and Remove calls
 * work in memory only. Save reads the file again, replaces just this node and writes everything
 * back through QSaveFile. A file that cannot be parsed is renamed to ".unlesbar" and kept.
 */
#include "xmlpropstorage.h"

#include "dateizugriff.h"
#include "tavolinerror.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const QString kTopElement = QStringLiteral("CONFIG");
const QString kValueElement = QStringLiteral("Value");

// Returns the new name, or empty when the rename fails; an existing ".unlesbar" copy is kept by
// adding a timestamp with milliseconds.
QString setAside(const QString &fileName) {
    QString target = fileName + QStringLiteral(".unlesbar");
    if (QFileInfo::exists(target))
        target += QLatin1Char('-') +
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFile::rename(fileName, target) ? target : QString();
}
} // namespace

TXMLPropStorage::TXMLPropStorage(const QString &rootNodePath, const QString &fileName)
    : m_root(rootNodePath), m_fileName(fileName) {}

// *exists is set before anything can throw, so a caller can tell a missing file (empty document)
// from one without nodes.
TXMLPropStorage::Document TXMLPropStorage::ReadDocument(const QString &fileName, bool *exists) {
    Document doc;
    QFile f(fileName);
    if (exists) *exists = f.exists();
    if (!f.exists()) return doc;
    // a FIFO or device would block the read (and the start) for good
    if (!QFileInfo(fileName).isFile())
        throw TavolinError(
            tr("Die Einstellungsdatei ist keine gewöhnliche Datei.", "err_no_plain_file"));
    // opened non-blocking and checked again: it may have been swapped since the look above
    QString why;
    if (!TDateiZugriff::OpenRegular(f, QIODevice::ReadOnly, &why)) throw TavolinError(why);
    QXmlStreamReader xml(&f);
    // An empty file or any root other than CONFIG throws.
    if (!xml.readNextStartElement() || xml.name() != kTopElement)
        throw TavolinError(xml.hasError()
                               ? xml.errorString()
                               : tr("Die Datei ist keine Einstellungsdatei von Tavolin."));
    // A node name seen twice merges into one node, and of two Values with the same Name the later
    // wins; other elements are skipped.
    while (xml.readNextStartElement()) {
        Node &node = doc[xml.name().toString()];
        while (xml.readNextStartElement()) {
            if (xml.name() == kValueElement) {
                const QString name = xml.attributes().value(QStringLiteral("Name")).toString();
                node.insert(name, xml.readElementText());
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError())
        throw TavolinError(tr("%1 (Zeile %2)").arg(xml.errorString()).arg(xml.lineNumber()));
    return doc;
}

void TXMLPropStorage::Restore() {
    if (m_fileName.isEmpty()) return;
    Document doc;
    try {
        doc = ReadDocument(m_fileName);
    } catch (const TavolinError &e) {
        // Renamed before rethrowing, so the broken file survives and the next Save writes a fresh
        // one.
        const QString kept = setAside(m_fileName);
        QString msg = e.message();
        if (!kept.isEmpty())
            msg += QLatin1Char('\n') +
                   tr("Die unlesbare Datei wurde als \"%1\" aufbewahrt.").arg(kept);
        throw TavolinError(msg);
    }
    // A missing file or node gives an empty map, which replaces every value written before
    // Restore.
    m_values = doc.value(m_root);
}

void TXMLPropStorage::Save() {
    if (m_fileName.isEmpty()) return;
    Document doc;
    // Read again just before writing, so nodes that other storages saved in the meantime are kept.
    try {
        doc = ReadDocument(m_fileName);
    } catch (const TavolinError &) {
        // never overwrite a file we cannot read: keep it beside
        setAside(m_fileName);
    }
    doc[m_root] = m_values;

    // QSaveFile replaces the target only on commit; a failure midway leaves the old file as it
    // was.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly)) throw TavolinError(f.errorString());
    QXmlStreamWriter xml(&f);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kTopElement);
    for (auto node = doc.cbegin(); node != doc.cend(); ++node) {
        xml.writeStartElement(node.key());
        for (auto v = node->cbegin(); v != node->cend(); ++v) {
            xml.writeStartElement(kValueElement);
            xml.writeAttribute(QStringLiteral("Name"), v.key());
            xml.writeCharacters(v.value());
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !f.commit()) throw TavolinError(f.errorString());
}

QString TXMLPropStorage::ReadString(const QString &name, const QString &def) const {
    return m_values.value(name, def);
}

int TXMLPropStorage::ReadInteger(const QString &name, int def) const {
    bool ok = false;
    const int v = m_values.value(name).toInt(&ok);
    return ok ? v : def;
}

void TXMLPropStorage::WriteString(const QString &name, const QString &value) {
    m_values.insert(name, value);
}

void TXMLPropStorage::WriteInteger(const QString &name, int value) {
    m_values.insert(name, QString::number(value));
}

void TXMLPropStorage::Remove(const QString &name) {
    m_values.remove(name);
}

QRect TXMLPropStorage::FitToScreens(int left, int top, int width, int height,
                                    const QList<QRect> &screens) {
    // 64 bits: stored values are anything a hand-edited file holds
    const qint64 l = left, t = top, r = l + qMax(width, 0), b = t + qMax(height, 0);
    QRect best;
    qint64 bestArea = 0;
    for (const QRect &s : screens) {
        const qint64 w = qMin<qint64>(r, s.x() + qint64(s.width())) - qMax<qint64>(l, s.x());
        const qint64 h = qMin<qint64>(b, s.y() + qint64(s.height())) - qMax<qint64>(t, s.y());
        // Strictly greater, so on equal overlap the earlier screen wins; a negative width or
        // height counts as 0 and overlaps nothing.
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = s;
        }
    }
    if (bestArea == 0) return QRect();
    // as large as stored but no larger than that screen, moved in where it sticks out
    const int fw = int(qMin<qint64>(r - l, best.width()));
    const int fh = int(qMin<qint64>(b - t, best.height()));
    // E.g. left 100, top 50, 3000x500 on screen (0,0,1920,1080): width shrinks to 1920, left is
    // bounded to 0, top stays 50.
    const int fx = int(qBound<qint64>(best.x(), l, qint64(best.x()) + best.width() - fw));
    const int fy = int(qBound<qint64>(best.y(), t, qint64(best.y()) + best.height() - fh));
    return QRect(fx, fy, fw, fh);
}
