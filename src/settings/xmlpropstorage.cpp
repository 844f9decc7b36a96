#include "xmlpropstorage.h"

#include "tavolinerror.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const QString kTopElement = QStringLiteral("CONFIG");
const QString kValueElement = QStringLiteral("Value");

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

TXMLPropStorage::Document TXMLPropStorage::ReadDocument(const QString &fileName, bool *exists) {
    Document doc;
    QFile f(fileName);
    if (exists) *exists = f.exists();
    if (!f.exists()) return doc;
    if (!f.open(QIODevice::ReadOnly)) throw TavolinError(f.errorString());
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != kTopElement)
        throw TavolinError(xml.hasError()
                               ? xml.errorString()
                               : tr("Die Datei ist keine Einstellungsdatei von Tavolin."));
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
        const QString kept = setAside(m_fileName);
        QString msg = e.message();
        if (!kept.isEmpty())
            msg += QLatin1Char('\n') +
                   tr("Die unlesbare Datei wurde als \"%1\" aufbewahrt.").arg(kept);
        throw TavolinError(msg);
    }
    m_values = doc.value(m_root);
}

void TXMLPropStorage::Save() {
    if (m_fileName.isEmpty()) return;
    Document doc;
    try {
        doc = ReadDocument(m_fileName);
    } catch (const TavolinError &) {
        // never overwrite a file we cannot read: keep it beside
        setAside(m_fileName);
    }
    doc[m_root] = m_values;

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

void TXMLPropStorage::RestoreGeometry(QWidget *w) const {
    const int left = ReadInteger(QStringLiteral("Left"), w->x());
    const int top = ReadInteger(QStringLiteral("Top"), w->y());
    const int width = ReadInteger(QStringLiteral("Width"), w->width());
    const int height = ReadInteger(QStringLiteral("Height"), w->height());
    w->move(left, top);
    if (width > 0 && height > 0) w->resize(width, height);
}

void TXMLPropStorage::StoreGeometry(const QWidget *w) {
    WriteInteger(QStringLiteral("Height"), w->height());
    WriteInteger(QStringLiteral("Width"), w->width());
    WriteInteger(QStringLiteral("Left"), w->x());
    WriteInteger(QStringLiteral("Top"), w->y());
}
