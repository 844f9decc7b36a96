#pragma once

// The import's fence: while a dump runs, SQLite asks this authorizer before each action.

#include <QByteArray>
#include <QList>
#include <sqlite3.h>
#include <utility>

namespace TDumpShared {

inline bool isCalendarTable(const char *name, const QList<QByteArray> &tables) {
    if (!name) return false;
    for (const QByteArray &t : tables)
        if (qstricmp(name, t.constData()) == 0) return true;
    return false;
}

inline bool isSchemaTable(const char *name) {
    return name && (qstricmp(name, "sqlite_master") == 0 || qstricmp(name, "sqlite_schema") == 0);
}

// SQLite's authorizer while a dump runs: what a dump may do to the calendar's own tables,
// nothing else (no other file, database, setting, function or statement kind).
struct ImportGuard {
    sqlite3 *h = nullptr;
    QList<QByteArray> tables;
    QByteArray dropping; // the table the current DROP TABLE removes
    bool denied = false;

    ImportGuard(sqlite3 *handle, QList<QByteArray> names) : h(handle), tables(std::move(names)) {
        sqlite3_set_authorizer(h, &ImportGuard::authorize, this);
    }
    ~ImportGuard() { release(); }
    void release() {
        if (h) sqlite3_set_authorizer(h, nullptr, nullptr);
        h = nullptr;
    }
    void beginStatement() {
        dropping.clear();
        denied = false;
    }

    static int authorize(void *user, int action, const char *a1, const char *a2, const char *db,
                         const char *trigger) {
        auto *g = static_cast<ImportGuard *>(user);
        if (g->allows(action, a1, a2, db, trigger)) return SQLITE_OK;
        g->denied = true;
        return SQLITE_DENY;
    }

    bool allows(int action, const char *a1, const char *a2, const char *db, const char *trigger) {
        if (trigger) return false;
        if (db && qstricmp(db, "main") != 0) return false;
        switch (action) {
        case SQLITE_CREATE_TABLE:
            return isCalendarTable(a1, tables);
        case SQLITE_DROP_TABLE:
            if (!isCalendarTable(a1, tables)) return false;
            dropping = a1;
            return true;
        case SQLITE_CREATE_INDEX: // a1 index, a2 table
            return isCalendarTable(a2, tables);
        case SQLITE_REINDEX: // part of CREATE UNIQUE INDEX
            return true;
        case SQLITE_INSERT:
            return isCalendarTable(a1, tables) || isSchemaTable(a1);
        case SQLITE_DELETE: // the schema rows of CREATE and DROP, the rows of a dropped table
            return isSchemaTable(a1) ||
                   (!dropping.isEmpty() && a1 && qstricmp(a1, dropping.constData()) == 0);
        case SQLITE_UPDATE:
            return isSchemaTable(a1);
        case SQLITE_READ:
            return isCalendarTable(a1, tables) || isSchemaTable(a1);
        case SQLITE_FUNCTION: // how a line feed in a single-line text is written
            return a2 && qstricmp(a2, "char") == 0;
        default:
            return false;
        }
    }
};

} // namespace TDumpShared
