// Makes the database file the game ships with, and the program folder's own.
//
//   make_database <schema.sql> <rows.sql> <database file> <program folder> [<played file>]
//
// The database file is the build's own copy, which the game never opens: the
// tests, the benchmarks and the installation take it as it is. It is encrypted
// with the database password of the program folder's settings (platform.ini
// beside the program, or the built-in default), exactly as the sqlcipher shell
// does with PRAGMA key. A file that already opens with that password and was
// made from the same schema and rows is left alone. The new file is written
// beside the old one and renamed over it at the end, so a failed run never
// leaves half a database.
//
// The played file is the one the game plays in beside the program: it is made
// as a copy of the database file only when it is missing, so its players and
// scores survive every rebuild.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/testing.h"
#include "platform/settings.h"

namespace {

bool readText(const char* path, QByteArray& out)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_database: cannot read %s\n", path);
        return false;
    }
    out = file.readAll();
    return true;
}

// Which schema and rows a file was made from, kept in its user_version.
int32_t contentStamp(const QByteArray& schema, const QByteArray& rows)
{
    uint32_t h = 2166136261u;
    for (const QByteArray& part : {schema, QByteArray("\n--rows--\n"), rows})
        for (char c : part) {
            h ^= uint8_t(c);
            h *= 16777619u;
        }
    h &= 0x7fffffffu;
    return h == 0 ? 1 : int32_t(h);
}

bool setKey(sqlite3* db, const QByteArray& password)
{
    return password.isEmpty() || sqlite3_key(db, password.constData(), int(password.size())) == SQLITE_OK;
}

// True when the file opens with the password and carries the stamp.
bool upToDate(const std::string& file, const QByteArray& password, int32_t stamp)
{
    if (!std::filesystem::is_regular_file(file))
        return false;
    sqlite3* db = nullptr;
    bool same = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && setKey(db, password)) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            same = sqlite3_column_int(st, 0) == stamp;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return same;
}

bool exec(sqlite3* db, const QByteArray& sql, const char* what)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "make_database: %s: %s\n", what, message ? message : "failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool make(const std::string& file, const QByteArray& password, const QByteArray& schema, const QByteArray& rows,
          int32_t stamp)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file + "-journal", ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "make_database: cannot create %s\n", file.c_str());
    ok = ok && setKey(db, password);
    ok = ok && exec(db, "BEGIN", "begin");
    ok = ok && exec(db, schema, "schema");
    ok = ok && exec(db, rows, "rows");
    ok = ok && exec(db, "PRAGMA user_version = " + QByteArray::number(stamp), "stamp");
    ok = ok && exec(db, "COMMIT", "commit");
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    if (!ok)
        std::filesystem::remove(file, ec);
    return ok;
}

// Renames the whole new file over target, or removes it.
bool putInPlace(const std::string& fresh, const std::string& target)
{
    std::error_code ec;
    std::filesystem::rename(fresh, target, ec);
    if (ec) {
        std::fprintf(stderr, "make_database: cannot replace %s: %s\n", target.c_str(), ec.message().c_str());
        std::filesystem::remove(fresh, ec);
        return false;
    }
    std::printf("make_database: made %s\n", target.c_str());
    return true;
}

// Puts a copy of the made file in the played file's place when nothing is
// there; a file the game has played in is never touched.
bool provide(const std::string& made, const std::string& played, const QByteArray& password, int32_t stamp)
{
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(played, ec))) {
        if (!upToDate(played, password, stamp))
            std::printf("make_database: %s is kept as played; it does not open with the database password or was "
                        "made from other schema or rows: remove it to get a fresh one\n",
                        played.c_str());
        return true;
    }
    const std::string fresh = played + ".new";
    std::filesystem::copy_file(made, fresh, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "make_database: cannot make %s: %s\n", played.c_str(), ec.message().c_str());
        std::filesystem::remove(fresh, ec);
        return false;
    }
    return putInPlace(fresh, played);
}

bool makeOrKeep(const std::string& target, const QByteArray& password, const QByteArray& schema,
                const QByteArray& rows, int32_t stamp)
{
    if (upToDate(target, password, stamp)) {
        std::printf("make_database: %s is up to date\n", target.c_str());
        return true;
    }
    const std::string fresh = target + ".new";
    if (!make(fresh, password, schema, rows, stamp))
        return false;
    std::error_code ec;
    std::filesystem::remove(target + "-journal", ec);
    return putInPlace(fresh, target);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: make_database <schema.sql> <rows.sql> <database file> <program folder> "
                             "[<played file>]\n");
        return 2;
    }
    QByteArray schema, rows;
    if (!readText(argv[1], schema) || !readText(argv[2], rows))
        return 1;
    const std::string target = argv[3];

    platform::setProgramFolder(QString::fromLocal8Bit(argv[4]));
    const QByteArray password = platform::databasePassword().toUtf8();
    // The game hands the password over in a connect string, where ";" ends it.
    if (password.contains(';')) {
        std::fprintf(stderr, "make_database: the database password in platform.ini must not contain ';'\n");
        return 1;
    }

    const int32_t stamp = contentStamp(schema, rows);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    if (!makeOrKeep(target, password, schema, rows, stamp))
        return 1;
    if (argc == 6 && !provide(target, argv[5], password, stamp))
        return 1;
    return 0;
}
