#pragma once
// A thin layer over SQLite's C interface: a connection, prepared statements
// with bound parameters (never text pasted into SQL), and transactions.
// Every failure carries SQLite's own message and its result code, so that
// the catalogue can tell a damaged file from a busy or unwritable one.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

struct Error {
    int code = 0;     // SQLite's primary result code; 0 for none
    QString message;  // SQLite's text, for the user
    bool damaged() const;  // the file is not a database or is corrupt
    explicit operator bool() const { return code != 0; }
};

class Statement;

class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    Db(Db&& other) noexcept;
    Db& operator=(Db&& other) noexcept;

    // Opens (readOnly: never creates) the file; waits up to busyMs for a
    // lock another process holds.
    Error open(const QString& path, bool readOnly = false, int busyMs = 10000);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // One or more statements without parameters (schema, pragmas).
    Error exec(const char* sqlText);
    Statement prepare(const char* sqlText, Error& error);
    Error lastError() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement() = default;
    Statement(Db& db, sqlite3_stmt* st) : db_(&db), st_(st, &finalize) {}
    bool valid() const { return st_ != nullptr; }

    // Parameters count from 1, as SQLite's do.
    Statement& bind(int i, int64_t v);
    Statement& bind(int i, double v);  // NaN is stored as NULL
    Statement& bind(int i, const QString& v);
    Statement& bind(int i, const QByteArray& blob);
    Statement& bindNull(int i);

    // Next row: true with a row, false at the end or on an error (then
    // error() tells which).
    bool step();
    // Runs a statement that returns no rows; resets it for the next use.
    Error run();
    void reset();
    Error error() const { return error_; }

    int64_t integer(int col) const;
    double real(int col) const;  // NULL reads as NaN
    QString text(int col) const;
    QByteArray blob(int col) const;
    bool isNull(int col) const;

private:
    static void finalize(sqlite3_stmt* st);
    Db* db_ = nullptr;
    std::shared_ptr<sqlite3_stmt> st_;
    Error error_;
};

// Begins on construction (IMMEDIATE: the write lock at once), rolls back
// unless committed.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Error begun() const { return begun_; }
    Error commit();

private:
    Db& db_;
    Error begun_;
    bool open_ = false;
};

}  // namespace sql
