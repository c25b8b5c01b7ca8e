/*
 * Wraps SQLite's C handles. Db owns one connection and closes it when destroyed, reopened or moved
 * into. Statement shares a prepared statement through a shared_ptr whose deleter finalizes it.
 * Transaction begins IMMEDIATE and rolls back in its destructor unless commit succeeded. Every
 * failure becomes an Error carrying the primary result code and SQLite's message. A Statement
 * keeps a pointer to its Db, so the Db must outlive every Statement prepared from it.
 */
#include "archive/sqlitedb.h"

#include <cmath>
#include <sqlite3.h>

namespace sql {

namespace {
Error errorOf(sqlite3* db, int rc) {
    // ROW and DONE are the normal results of a step, so they count as no error.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return {};
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Masking with 0xff reduces an extended result code to its primary code, which is what
    // damaged() compares against.
    return {rc & 0xff, QString::fromUtf8(text ? text : sqlite3_errstr(rc))};
}
}  // namespace

bool Error::damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

Db::~Db() { close(); }

Db::Db(Db&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }

Db& Db::operator=(Db&& other) noexcept {
    if (this != &other) {
        close();
        db_ = other.db_;
        other.db_ = nullptr;
    }
    return *this;
}

Error Db::open(const QString& path, bool readOnly, int busyMs) {
    close();
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // FULLMUTEX opens the connection in serialized mode. sqlite3_open_v2 may return a handle even
    // when it fails, so the message is read from it first and close() then frees it.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Error e = errorOf(db_, rc);
        close();
        return e;
    }
    // Extended result codes are turned off, so SQLite returns primary codes.
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busyMs);
    return {};
}

void Db::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Error Db::exec(const char* sqlText) {
    if (!db_) return {SQLITE_MISUSE, QStringLiteral("catalogo non aperto")};
    return errorOf(db_, sqlite3_exec(db_, sqlText, nullptr, nullptr, nullptr));
}

Statement Db::prepare(const char* sqlText, Error& error) {
    if (!db_) {
        error = {SQLITE_MISUSE, QStringLiteral("catalogo non aperto")};
        return {};
    }
    sqlite3_stmt* st = nullptr;
    // A length of -1 makes SQLite read the SQL text up to its terminating NUL.
    const int rc = sqlite3_prepare_v2(db_, sqlText, -1, &st, nullptr);
    error = errorOf(db_, rc);
    if (error) {
        sqlite3_finalize(st);
        return {};
    }
    return Statement(*this, st);
}

Error Db::lastError() const { return errorOf(db_, db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE); }

void Statement::finalize(sqlite3_stmt* st) { sqlite3_finalize(st); }

Statement& Statement::bind(int i, int64_t v) {
    if (st_) sqlite3_bind_int64(st_.get(), i, v);
    return *this;
}

Statement& Statement::bind(int i, double v) {
    if (!st_) return *this;
    // NaN and infinities are stored as NULL, which real() reads back as NaN.
    if (std::isfinite(v))
        sqlite3_bind_double(st_.get(), i, v);
    else
        sqlite3_bind_null(st_.get(), i);
    return *this;
}

Statement& Statement::bind(int i, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this method
    // returns.
    if (st_) sqlite3_bind_text(st_.get(), i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int i, const QByteArray& blob) {
    if (st_) sqlite3_bind_blob(st_.get(), i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int i) {
    if (st_) sqlite3_bind_null(st_.get(), i);
    return *this;
}

bool Statement::step() {
    if (!st_) {
        error_ = {SQLITE_MISUSE, QStringLiteral("istruzione non preparata")};
        return false;
    }
    const int rc = sqlite3_step(st_.get());
    if (rc == SQLITE_ROW) return true;
    // SQLITE_DONE gives an empty Error, so false with no error means the rows are used up.
    error_ = errorOf(db_->handle(), rc);
    return false;
}

Error Statement::run() {
    step();
    const Error e = error_;
    // reset() also clears the bindings, so every parameter must be bound again before the next
    // run.
    reset();
    return e;
}

void Statement::reset() {
    if (!st_) return;
    sqlite3_reset(st_.get());
    sqlite3_clear_bindings(st_.get());
}

int64_t Statement::integer(int col) const { return sqlite3_column_int64(st_.get(), col); }

double Statement::real(int col) const {
    // NULL is checked first because sqlite3_column_double reads NULL as 0.0.
    return isNull(col) ? std::nan("") : sqlite3_column_double(st_.get(), col);
}

QString Statement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_.get(), col));
    // The length is taken after sqlite3_column_text, so it counts the UTF-8 bytes just returned.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_.get(), col)) : QString();
}

QByteArray Statement::blob(int col) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st_.get(), col));
    return p ? QByteArray(p, sqlite3_column_bytes(st_.get(), col)) : QByteArray();
}

bool Statement::isNull(int col) const { return sqlite3_column_type(st_.get(), col) == SQLITE_NULL; }

Transaction::Transaction(Db& db) : db_(db) {
    // begun_ keeps BEGIN's error, and the transaction is open only if BEGIN succeeded.
    begun_ = db_.exec("BEGIN IMMEDIATE");
    open_ = !begun_;
}

Transaction::~Transaction() {
    if (open_) db_.exec("ROLLBACK");
}

Error Transaction::commit() {
    // If BEGIN failed, commit returns that error. A second commit returns an error with code 1.
    if (!open_) return begun_ ? begun_ : Error{1, QStringLiteral("transazione già chiusa")};
    const Error e = db_.exec("COMMIT");
    // A failed COMMIT leaves the transaction open, so the destructor rolls it back.
    if (!e) open_ = false;
    return e;
}

}  // namespace sql
