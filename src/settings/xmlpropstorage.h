#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>

class QWidget;

// One root node of the shared XML settings file. Several storages (main window and dialogs)
// share the file; each one reads and rewrites only its own node.
class TXMLPropStorage {
    Q_DECLARE_TR_FUNCTIONS(TXMLPropStorage)

public:
    explicit TXMLPropStorage(const QString &rootNodePath, const QString &fileName = QString());

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString RootNodePath() const { return m_root; }

    // Reads this storage's node. A missing file reads as empty. An unreadable file is moved
    // aside (so the next save cannot silently replace it) and a TavolinError is thrown.
    void Restore();
    // Writes this storage's node into the file, keeping the other nodes; atomic replace.
    void Save();

    QString ReadString(const QString &name, const QString &def = QString()) const;
    int ReadInteger(const QString &name, int def) const;
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);

    // Window geometry under the names Left, Top, Width, Height.
    void RestoreGeometry(QWidget *w) const;
    void StoreGeometry(const QWidget *w);

    using Node = QMap<QString, QString>;
    using Document = QMap<QString, Node>;
    // Parses a whole settings file; throws TavolinError when it is not readable XML.
    static Document ReadDocument(const QString &fileName, bool *exists = nullptr);

private:
    QString m_root;
    QString m_fileName;
    Node m_values;
};
