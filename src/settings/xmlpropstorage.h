#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QRect>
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
    // The value is no longer kept.
    void Remove(const QString &name);

    // Window geometry under the names Left, Top, Width, Height. Restored bounds are fitted
    // to the available screen area they overlap most; on no screen the widget keeps its own.
    // Both are defined in the widget layer (src/widgets/propgeometry.cpp).
    void RestoreGeometry(QWidget *w) const;
    // The stored bounds fitted to the one of these screen areas they overlap most: no larger
    // than it and moved inside it. Empty when they overlap none.
    static QRect FitToScreens(int left, int top, int width, int height,
                              const QList<QRect> &screens);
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
