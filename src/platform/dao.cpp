#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include "platform/dao.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <dlfcn.h>
#include <mutex>
#include <utility>
// Nettle's PBKDF2 starts every HMAC round from the precomputed key pads, which
// makes it two to three times as fast as libcrypto's for the same key.
#include <nettle/pbkdf2.h>
#include <string.h>
#include <unistd.h>

#include "platform/ahead.h"
#include "platform/files.h"
#include "platform/regular_file.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

namespace {

// The database library is opened at run time, the first time it is needed
// (on the thread that derives the key ahead, while the application sets
// itself up): neither it nor the cryptography library under it is loaded,
// relocated and initialised before the first window.
struct SqlApi {
    decltype(&::sqlite3_bind_double) bind_double = nullptr;
    decltype(&::sqlite3_bind_int) bind_int = nullptr;
    decltype(&::sqlite3_bind_null) bind_null = nullptr;
    decltype(&::sqlite3_bind_parameter_count) bind_parameter_count = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_changes) changes = nullptr;
    decltype(&::sqlite3_close) close = nullptr;
    decltype(&::sqlite3_close_v2) close_v2 = nullptr;
    decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&::sqlite3_column_count) column_count = nullptr;
    decltype(&::sqlite3_column_database_name) column_database_name = nullptr;
    decltype(&::sqlite3_column_decltype) column_decltype = nullptr;
    decltype(&::sqlite3_column_double) column_double = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_name) column_name = nullptr;
    decltype(&::sqlite3_column_origin_name) column_origin_name = nullptr;
    decltype(&::sqlite3_column_table_name) column_table_name = nullptr;
    decltype(&::sqlite3_column_text) column_text = nullptr;
    decltype(&::sqlite3_column_type) column_type = nullptr;
    decltype(&::sqlite3_db_readonly) db_readonly = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_get_autocommit) get_autocommit = nullptr;
    decltype(&::sqlite3_key) key = nullptr;
    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
};
SqlApi gSql;
bool gSqlLoaded = false;

bool loadSqlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libsqlcipher.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        // The library's cipher is OpenSSL's, initialized first here with what
        // a database file needs: neither its error texts, which nothing of
        // ours shows, nor the system's OpenSSL configuration, which is about
        // TLS and certificates and must not decide whether a game's file
        // opens. Both stayed resident: 0.6 MB of libcrypto touched.
        using InitCrypto = int (*)(uint64_t, const void*);
        constexpr uint64_t kNoErrorTexts = 0x1;    // OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS
        constexpr uint64_t kNoSystemConfig = 0x80;  // OPENSSL_INIT_NO_LOAD_CONFIG
        if (auto initCrypto = reinterpret_cast<InitCrypto>(dlsym(library, "OPENSSL_init_crypto")))
            (void)initCrypto(kNoErrorTexts | kNoSystemConfig, nullptr);
        SqlApi api;
        const std::pair<const char*, void**> symbols[] = {
        {"sqlite3_bind_double", reinterpret_cast<void**>(&api.bind_double)},
        {"sqlite3_bind_int", reinterpret_cast<void**>(&api.bind_int)},
        {"sqlite3_bind_null", reinterpret_cast<void**>(&api.bind_null)},
        {"sqlite3_bind_parameter_count", reinterpret_cast<void**>(&api.bind_parameter_count)},
        {"sqlite3_bind_text", reinterpret_cast<void**>(&api.bind_text)},
        {"sqlite3_busy_timeout", reinterpret_cast<void**>(&api.busy_timeout)},
        {"sqlite3_changes", reinterpret_cast<void**>(&api.changes)},
        {"sqlite3_close", reinterpret_cast<void**>(&api.close)},
        {"sqlite3_close_v2", reinterpret_cast<void**>(&api.close_v2)},
        {"sqlite3_column_bytes", reinterpret_cast<void**>(&api.column_bytes)},
        {"sqlite3_column_count", reinterpret_cast<void**>(&api.column_count)},
        {"sqlite3_column_database_name", reinterpret_cast<void**>(&api.column_database_name)},
        {"sqlite3_column_decltype", reinterpret_cast<void**>(&api.column_decltype)},
        {"sqlite3_column_double", reinterpret_cast<void**>(&api.column_double)},
        {"sqlite3_column_int64", reinterpret_cast<void**>(&api.column_int64)},
        {"sqlite3_column_name", reinterpret_cast<void**>(&api.column_name)},
        {"sqlite3_column_origin_name", reinterpret_cast<void**>(&api.column_origin_name)},
        {"sqlite3_column_table_name", reinterpret_cast<void**>(&api.column_table_name)},
        {"sqlite3_column_text", reinterpret_cast<void**>(&api.column_text)},
        {"sqlite3_column_type", reinterpret_cast<void**>(&api.column_type)},
        {"sqlite3_db_readonly", reinterpret_cast<void**>(&api.db_readonly)},
        {"sqlite3_errmsg", reinterpret_cast<void**>(&api.errmsg)},
        {"sqlite3_exec", reinterpret_cast<void**>(&api.exec)},
        {"sqlite3_finalize", reinterpret_cast<void**>(&api.finalize)},
        {"sqlite3_get_autocommit", reinterpret_cast<void**>(&api.get_autocommit)},
        {"sqlite3_key", reinterpret_cast<void**>(&api.key)},
        {"sqlite3_open_v2", reinterpret_cast<void**>(&api.open_v2)},
        {"sqlite3_prepare_v2", reinterpret_cast<void**>(&api.prepare_v2)},
        {"sqlite3_step", reinterpret_cast<void**>(&api.step)}};
        for (const auto& [name, slot] : symbols) {
            *slot = dlsym(library, name);
            if (!*slot)
                return;  // kept open: a library without these functions is not ours to use
        }
        gSql = api;
        gSqlLoaded = true;
    });
    return gSqlLoaded;
}

}  // namespace

namespace dao {

struct Access {
    static const auto& v(const Variant& x) { return x.v_; }
};

namespace {

constexpr int kSaltBytes = 16;  // the file's first bytes: the salt of its key
constexpr int kKeyBytes = 32;   // AES-256

const QString kSource = QStringLiteral("DAO");

// ---- values -----------------------------------------------------------------

// Dates are stored as local-time text, so they sort by time and read well in
// the sqlcipher shell; milliseconds only when there are any.
QString dateText(const QDateTime& value)
{
    const QDateTime local = value.toLocalTime();
    if (local.time().msec() != 0)
        return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseDate(const QString& text)
{
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    const QString t = text.trimmed();
    for (const char* f : formats) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

// A text read as a number the way a conversion takes it: the whole text,
// blanks around it allowed.
bool textNumber(const QString& text, double& out)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d))
        out = d;
    return ok && std::isfinite(d);
}

template <class T>
bool roundInto(double value, T& out, int32_t* error)
{
    const double r = RoundHalfEven(value);
    if (!std::isfinite(r) || r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) {
        if (error)
            *error = errors::Overflow;
        return false;
    }
    out = T(r);
    return true;
}

QString conversionText(int32_t error)
{
    switch (error) {
    case errors::Overflow: return QStringLiteral("Overflow");
    case errors::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    default: return QStringLiteral("Type mismatch");
    }
}

// ---- the key ----------------------------------------------------------------

enum class Digest { Unknown, Sha1, Sha256, Sha512 };

struct KdfParams {
    bool known = false;
    Digest digest = Digest::Unknown;
    int iterations = 0;
};

// The one sentence of each error number. name is the database file as the
// caller gave it; detail completes a refused statement or names a missing
// column.
QString errorText(int32_t number, const QString& name, const QString& detail)
{
    switch (number) {
    case errors::FileNotFound: return QStringLiteral("Could not find the database file %1.").arg(name);
    case errors::NotThisDatabase:
        return QStringLiteral("The database file %1 cannot be read: it is not this game's database, it was written "
                              "with another password, or its beginning is damaged.")
            .arg(name);
    case errors::Locked:
        return QStringLiteral("The database file %1 is in use: another program holds it locked. Close that program "
                              "and try again.")
            .arg(name);
    case errors::Damaged: return QStringLiteral("The database file %1 is damaged.").arg(name);
    case errors::ReadOnly:
        return QStringLiteral("The database file %1 or its folder is read-only, so the game cannot save anything in "
                              "it.")
            .arg(name);
    case errors::CannotOpen:
        return QStringLiteral("The database file %1 cannot be opened: it is a folder, a pipe or a device, or access "
                              "to it is denied.")
            .arg(name);
    case errors::DiskFull: return QStringLiteral("The disk holding the database file %1 is full.").arg(name);
    case errors::IoError: return QStringLiteral("The database file %1 could not be read or written.").arg(name);
    case errors::StatementFailed: return QStringLiteral("The database refused a statement: %1").arg(detail);
    case errors::NoCurrentRecord: return QStringLiteral("No current record.");
    case errors::NotUpdatable: return QStringLiteral("This record set cannot be changed.");
    case errors::UpdateWithoutEdit: return QStringLiteral("A record can only be changed after AddNew or Edit.");
    case errors::FieldNotFound: return QStringLiteral("The record set has no column named \"%1\".").arg(detail);
    case errors::ObjectClosed: return QStringLiteral("The record set is closed.");
    case errors::NoTransaction: return QStringLiteral("There is no transaction to commit or roll back.");
    case errors::OutOfMemory: return QStringLiteral("The database engine ran out of memory.");
    default: return conversionText(number);
    }
}

QString pragmaText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    QString result;
    if (gSql.prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && gSql.step(st) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(gSql.column_text(st, 0)));
    gSql.finalize(st);
    return result;
}

// The key derivation the library itself uses for a password, asked of the
// library once: PBKDF2-HMAC-SHA1 in the 3.x series, and in 4.x whatever its
// default settings name. When it cannot tell, the password is handed to the
// library as it is (correct, only slower).
const KdfParams& kdfParams()
{
    static const KdfParams params = [] {
        KdfParams p;
        if (!loadSqlLibrary())
            return p;
        sqlite3* db = nullptr;
        if (gSql.open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            gSql.close(db);
            return p;
        }
        const QString version = pragmaText(db, "PRAGMA cipher_version");
        const int iterations = pragmaText(db, "PRAGMA cipher_default_kdf_iter").toInt();
        const int major = version.section(QLatin1Char('.'), 0, 0).toInt();
        QString algorithm = QStringLiteral("PBKDF2_HMAC_SHA1");
        if (major >= 4)
            algorithm = pragmaText(db, "PRAGMA cipher_default_kdf_algorithm").toUpper();
        gSql.close(db);
        if (algorithm == QLatin1String("PBKDF2_HMAC_SHA1"))
            p.digest = Digest::Sha1;
        else if (algorithm == QLatin1String("PBKDF2_HMAC_SHA256"))
            p.digest = Digest::Sha256;
        else if (algorithm == QLatin1String("PBKDF2_HMAC_SHA512"))
            p.digest = Digest::Sha512;
        p.iterations = iterations;
        p.known = major >= 3 && iterations > 0 && p.digest != Digest::Unknown;
        return p;
    }();
    return params;
}

struct KeyEntry {
    QByteArray salt;
    QByteArray passwordDigest;  // tells a changed password apart without keeping it
    Digest digest = Digest::Unknown;  // the derivation it was made with
    int iterations = 0;
    QByteArray key;
};

std::map<QString, KeyEntry> gKeys;
int gDerivations = 0;

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

// A key derived ahead of the first open, for the file it was derived for.
struct KeyAhead {
    QString file;
    KeyEntry entry;
    KeyAhead() = default;
    KeyAhead(KeyAhead&&) = default;
    KeyAhead& operator=(KeyAhead&&) = default;
    ~KeyAhead() { wipe(entry.key); }  // a key given up is not left behind
};
platform::Ahead<KeyAhead> gKeyAhead;

// The key derived ahead joins the others: every use of the keys takes it
// first, waiting for it when its thread has begun it, deriving it at once
// when not.
void takeKeyAhead()
{
    std::optional<KeyAhead> ahead = gKeyAhead.take();
    if (!ahead || ahead->file.isEmpty())
        return;
    ++gDerivations;
    auto it = gKeys.find(ahead->file);
    if (it != gKeys.end())
        wipe(it->second.key);
    gKeys[ahead->file] = std::exchange(ahead->entry, KeyEntry{});
}

// The raw key for a salt and a password, by the derivation `p` names; empty
// when it names none.
QByteArray computeKey(const QByteArray& salt, const QByteArray& pass, const KdfParams& p)
{
    QByteArray derived(kKeyBytes, '\0');
    auto* out = reinterpret_cast<uint8_t*>(derived.data());
    const auto* passBytes = reinterpret_cast<const uint8_t*>(pass.constData());
    const auto* saltBytes = reinterpret_cast<const uint8_t*>(salt.constData());
    const auto rounds = unsigned(p.iterations);
    switch (p.digest) {
    case Digest::Sha1:
        pbkdf2_hmac_sha1(size_t(pass.size()), passBytes, rounds, size_t(salt.size()), saltBytes, kKeyBytes, out);
        break;
    case Digest::Sha256:
        pbkdf2_hmac_sha256(size_t(pass.size()), passBytes, rounds, size_t(salt.size()), saltBytes, kKeyBytes, out);
        break;
    case Digest::Sha512:
        pbkdf2_hmac_sha512(size_t(pass.size()), passBytes, rounds, size_t(salt.size()), saltBytes, kKeyBytes, out);
        break;
    case Digest::Unknown: return QByteArray();
    }
    return derived;
}

// The raw key of a file: derived at the first open of the file in this run
// (and again only when its salt or the password changes).
bool deriveKey(const QString& file, const QByteArray& salt, const QString& password, QByteArray& key,
               const KdfParams& p)
{
    QByteArray pass = password.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(pass, QCryptographicHash::Sha256);
    auto it = gKeys.find(file);
    if (it != gKeys.end() && it->second.salt == salt && it->second.passwordDigest == digest &&
        it->second.digest == p.digest && it->second.iterations == p.iterations) {
        key = it->second.key;
        wipe(pass);
        return true;
    }
    QByteArray derived = computeKey(salt, pass, p);
    wipe(pass);
    if (derived.isEmpty())
        return false;
    ++gDerivations;
    if (it != gKeys.end())
        wipe(it->second.key);
    gKeys[file] = KeyEntry{salt, digest, p.digest, p.iterations, derived};
    key = derived;
    return true;
}

bool rawKey(const QString& file, const QByteArray& salt, const QString& password, QByteArray& key)
{
    takeKeyAhead();
    return deriveKey(file, salt, password, key, kdfParams());
}

// The derivation SQLCipher uses by default, by the major version the build
// found. The key derived ahead is made with it before the library is even
// loaded; an open uses it only if the library names the same.
KdfParams expectedKdfParams()
{
    KdfParams p;
    p.known = true;
#if MORLEK_SQLCIPHER_MAJOR >= 4
    p.digest = Digest::Sha512;
    p.iterations = 256000;
#else
    p.digest = Digest::Sha1;
    p.iterations = 64000;
#endif
    return p;
}

// On the thread of its own: the key of the file, touching nothing shared.
KeyAhead deriveAhead(const QString& native, const QString& password)
{
    KeyAhead ahead;
    const platform::RegularFileRead head = platform::readRegularFile(native, kSaltBytes, false);
    if (head.outcome != platform::RegularFileRead::Read || head.bytes.size() != kSaltBytes)
        return ahead;  // the open finds out and says what is wrong
    const KdfParams p = expectedKdfParams();
    QByteArray pass = password.toUtf8();
    ahead.entry = KeyEntry{head.bytes, QCryptographicHash::hash(pass, QCryptographicHash::Sha256), p.digest,
                           p.iterations, computeKey(head.bytes, pass, p)};
    wipe(pass);
    ahead.file = QFileInfo(native).canonicalFilePath();
    return ahead;
}

std::future<void> gLibraryAhead;

// The password of a connect string ";pwd=..." (it runs to the next ";").
QString passwordOf(const QString& connect)
{
    const QStringList parts = connect.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return QString();
}

}  // namespace

// ---- Variant ------------------------------------------------------------------

bool Variant::toText(QString& out, int32_t* error) const
{
    switch (type()) {
    case Null:
        if (error)
            *error = errors::InvalidUseOfNull;
        return false;
    case Text: out = std::get<QString>(v_); return true;
    case Integer: out = QString::number(std::get<int16_t>(v_)); return true;
    case Long: out = QString::number(std::get<int32_t>(v_)); return true;
    case Double: out = QString::number(std::get<double>(v_), 'g', 15); return true;
    case Date: out = dateText(std::get<QDateTime>(v_)); return true;
    }
    return false;
}

namespace {
// A value as a 16- or 32-bit number, as CInt and CLng make it.
template <class T>
bool numberOf(const Variant& value, T& out, int32_t* error)
{
    const auto& v = Access::v(value);
    double d = 0;
    int32_t failure = 0;
    switch (value.type()) {
    case Variant::Null: failure = errors::InvalidUseOfNull; break;
    case Variant::Integer: d = std::get<int16_t>(v); break;
    case Variant::Long: d = std::get<int32_t>(v); break;
    case Variant::Double: d = std::get<double>(v); break;
    case Variant::Text:
        if (!textNumber(std::get<QString>(v), d))
            failure = errors::TypeMismatch;
        break;
    case Variant::Date: failure = errors::TypeMismatch; break;
    }
    if (failure != 0) {
        if (error)
            *error = failure;
        return false;
    }
    return roundInto(d, out, error);
}
}  // namespace

bool Variant::toInteger(int16_t& out, int32_t* error) const { return numberOf(*this, out, error); }

bool Variant::toLong(int32_t& out, int32_t* error) const { return numberOf(*this, out, error); }

bool Variant::toDate(QDateTime& out, int32_t* error) const
{
    switch (type()) {
    case Null:
        if (error)
            *error = errors::InvalidUseOfNull;
        return false;
    case Date: out = std::get<QDateTime>(v_); return true;
    case Text: {
        const QDateTime d = parseDate(std::get<QString>(v_));
        if (d.isValid()) {
            out = d;
            return true;
        }
        break;
    }
    default: break;
    }
    if (error)
        *error = errors::TypeMismatch;
    return false;
}

QString Variant::debugText() const
{
    QString text;
    if (!toText(text))
        return QStringLiteral("Null");
    return text;
}

// ---- files already checked in this run ----------------------------------------

// A whole-file check reads every page, which grows with the file. A file that
// passed it once in this run, and has changed since only through this program's
// own connections, is not read through again: its stamp (size, change time,
// inode) is remembered after the check and after each of our closes. Any other
// change to the file changes its stamp, and the next open checks it afresh.
struct FileStamp {
    qint64 size = -1;
    qint64 changedNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& native)
{
    struct stat st {};
    if (::stat(QFile::encodeName(native).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     quint64(st.st_ino)};
}

std::map<QString, FileStamp>& checkedFiles()
{
    static std::map<QString, FileStamp> files;
    return files;
}

void rememberChecked(const QString& native)
{
    if (const auto stamp = stampOf(native))
        checkedFiles()[native] = *stamp;
    else
        checkedFiles().erase(native);
}

bool checkedBefore(const QString& native)
{
    const auto it = checkedFiles().find(native);
    if (it == checkedFiles().end())
        return false;
    const auto stamp = stampOf(native);
    return stamp && *stamp == it->second;
}

// ---- the connection -----------------------------------------------------------

struct Connection {
    sqlite3* db = nullptr;
    QString name;  // the path as the caller gave it
    bool readOnly = false;
    ErrorTrap trap;
    int32_t changes = 0;
    QString checkedFile;  // the native file, once it passed the open's check

    ~Connection()
    {
        // An uncommitted transaction is rolled back by the close.
        if (db)
            gSql.close_v2(db);
        // What this connection wrote is the engine's own work: still sound.
        if (!checkedFile.isEmpty())
            rememberChecked(checkedFile);
    }

    bool fail(int32_t number, const QString& detail = QString())
    {
        const QString text = errorText(number, name, detail);
        Err.Raise(number, text, kSource);
        if (trap)
            trap(number, text);
        return false;
    }

    // The engine's failure rc turned into ours.
    bool failSqlite(int rc)
    {
        const QString message = QString::fromUtf8(gSql.errmsg(db));
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return fail(errors::Locked);
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return fail(errors::Damaged);
        case SQLITE_READONLY: return fail(errors::ReadOnly);
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return fail(errors::CannotOpen);
        case SQLITE_FULL: return fail(errors::DiskFull);
        case SQLITE_IOERR: return fail(errors::IoError);
        case SQLITE_NOMEM: return fail(errors::OutOfMemory);
        default: return fail(errors::StatementFailed, message);
        }
    }

    // Prepares exactly one statement and binds its values.
    sqlite3_stmt* prepare(const QString& sql, const Params& params)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        const int rc = gSql.prepare_v2(db, text.constData(), int(text.size()), &st, &tail);
        if (rc != SQLITE_OK) {
            gSql.finalize(st);
            failSqlite(rc);
            return nullptr;
        }
        if (!st) {
            fail(errors::StatementFailed, QStringLiteral("it is empty."));
            return nullptr;
        }
        if (tail && QByteArray(tail).trimmed().size() > 0) {
            gSql.finalize(st);
            fail(errors::StatementFailed, QStringLiteral("it holds more than one statement."));
            return nullptr;
        }
        const int expected = gSql.bind_parameter_count(st);
        if (expected != int(params.size())) {
            gSql.finalize(st);
            fail(errors::StatementFailed,
                 QStringLiteral("it takes %1 values, %2 were given.").arg(expected).arg(params.size()));
            return nullptr;
        }
        for (int i = 0; i < expected; ++i) {
            if (!bind(st, i + 1, params[size_t(i)])) {
                gSql.finalize(st);
                return nullptr;
            }
        }
        return st;
    }

    bool bind(sqlite3_stmt* st, int index, const Variant& value)
    {
        int rc = SQLITE_OK;
        const auto& v = Access::v(value);
        switch (value.type()) {
        case Variant::Null: rc = gSql.bind_null(st, index); break;
        case Variant::Text: {
            const QByteArray utf8 = std::get<QString>(v).toUtf8();
            rc = gSql.bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Integer: rc = gSql.bind_int(st, index, std::get<int16_t>(v)); break;
        case Variant::Long: rc = gSql.bind_int(st, index, std::get<int32_t>(v)); break;
        case Variant::Double: rc = gSql.bind_double(st, index, std::get<double>(v)); break;
        case Variant::Date: {
            const QDateTime& d = std::get<QDateTime>(v);
            if (!d.isValid()) {
                rc = gSql.bind_null(st, index);
                break;
            }
            const QByteArray utf8 = dateText(d).toUtf8();
            rc = gSql.bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return failSqlite(rc);
        return true;
    }

    // Runs a statement to its end, ignoring any rows.
    bool run(const QString& sql, const Params& params = {})
    {
        sqlite3_stmt* st = prepare(sql, params);
        if (!st)
            return false;
        int rc;
        while ((rc = gSql.step(st)) == SQLITE_ROW) {
        }
        gSql.finalize(st);
        if (rc != SQLITE_DONE)
            return failSqlite(rc);
        changes = gSql.changes(db);
        return true;
    }
};

namespace {

// A column's value, typed by the column's declared type: SMALLINT is 16-bit,
// other integers 32-bit, DATE/TIME columns hold dates.
Variant columnValue(sqlite3_stmt* st, int i, const QString& declared)
{
    switch (gSql.column_type(st, i)) {
    case SQLITE_NULL: return Variant();
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = gSql.column_int64(st, i);
        if (declared.startsWith(QLatin1String("SMALLINT")) && n >= INT16_MIN && n <= INT16_MAX)
            return Variant(int16_t(n));
        if (n >= INT32_MIN && n <= INT32_MAX)
            return Variant(int32_t(n));
        return Variant(double(n));
    }
    case SQLITE_FLOAT: return Variant(gSql.column_double(st, i));
    default: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(gSql.column_text(st, i)),
                                               gSql.column_bytes(st, i));
        if (declared.contains(QLatin1String("DATE")) || declared.contains(QLatin1String("TIME"))) {
            const QDateTime d = parseDate(text);
            if (d.isValid())
                return Variant(d);
        }
        return Variant(text);
    }
    }
}

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isWordChar(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_')); }

// Queries whose rows do not stand one to one for rows of a table: one of these
// words stands anywhere in them, as a word of its own, in any case.
bool groupsRows(const QString& sql)
{
    static const QLatin1StringView kWords[] = {QLatin1StringView("DISTINCT"), QLatin1StringView("GROUP"),
                                               QLatin1StringView("UNION"), QLatin1StringView("INTERSECT"),
                                               QLatin1StringView("EXCEPT")};
    for (qsizetype i = 0; i < sql.size();) {
        if (!isWordChar(sql[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < sql.size() && isWordChar(sql[end]))
            ++end;
        const QStringView word = QStringView(sql).mid(i, end - i);
        for (const QLatin1StringView w : kWords)
            if (word.compare(w, Qt::CaseInsensitive) == 0)
                return true;
        i = end;
    }
    return false;
}

}  // namespace

// ---- Recordset ------------------------------------------------------------------

struct Recordset::Impl {
    std::shared_ptr<Connection> conn;
    bool closed = false;
    bool updatable = false;
    QString table;
    QStringList names;     // as the query names them
    QStringList origins;   // the table's column names
    QStringList declared;  // declared types, upper-case
    std::vector<std::vector<Variant>> rows;
    std::vector<sqlite3_int64> rowids;
    size_t pos = 0;
    enum Mode { Idle, Adding, Editing } mode = Idle;
    std::map<int, Variant> buffer;

    bool fail(int32_t number, const QString& detail = QString()) { return conn->fail(number, detail); }

    bool usable()
    {
        if (closed)
            return fail(errors::ObjectClosed);
        return true;
    }

    int column(const QString& name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    bool noColumn(const QString& name)
    {
        return fail(errors::FieldNotFound, name);
    }

    bool notUpdatable() { return fail(errors::NotUpdatable); }

    // Reads a written row back, so its values carry the column types.
    void reread(size_t index)
    {
        QStringList cols;
        for (const QString& o : origins)
            cols << quoteName(o);
        // The rowid is the engine's own number, so it may stand in the text.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3")
                                .arg(cols.join(QStringLiteral(", ")), quoteName(table))
                                .arg(qint64(rowids[index]));
        sqlite3_stmt* st = conn->prepare(sql, {});
        if (!st)
            return;
        if (gSql.step(st) == SQLITE_ROW)
            for (int i = 0; i < names.size(); ++i)
                rows[index][size_t(i)] = columnValue(st, i, declared[i]);
        gSql.finalize(st);
    }
};

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Recordset::~Recordset() = default;

bool Recordset::AtBOF() const
{
    if (!d->usable())
        return true;
    return d->rows.empty();
}

bool Recordset::AtEOF() const
{
    if (!d->usable())
        return true;
    return d->pos >= d->rows.size();
}

bool Recordset::Updatable() const { return !d->closed && d->updatable; }

QStringList Recordset::FieldNames() const { return d->names; }

bool Recordset::AddNew()
{
    if (!d->usable())
        return false;
    if (!d->updatable)
        return d->notUpdatable();
    d->mode = Impl::Adding;
    d->buffer.clear();
    return true;
}

bool Recordset::Edit()
{
    if (!d->usable())
        return false;
    if (!d->updatable)
        return d->notUpdatable();
    if (d->pos >= d->rows.size())
        return d->fail(errors::NoCurrentRecord);
    d->mode = Impl::Editing;
    d->buffer.clear();
    return true;
}

bool Recordset::Update()
{
    if (!d->usable())
        return false;
    if (!d->updatable)
        return d->notUpdatable();
    if (d->mode == Impl::Idle)
        return d->fail(errors::UpdateWithoutEdit);
    Params values;
    QStringList cols;
    for (const auto& [index, value] : d->buffer) {
        cols << quoteName(d->origins[index]);
        values.push_back(value);
    }
    if (d->mode == Impl::Adding) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(d->table));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteName(d->table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        if (!d->conn->run(sql, values))
            return false;
    } else if (!cols.isEmpty()) {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3")
                                .arg(quoteName(d->table), sets.join(QStringLiteral(", ")))
                                .arg(qint64(d->rowids[d->pos]));
        if (!d->conn->run(sql, values))
            return false;
        d->reread(d->pos);
    }
    d->mode = Impl::Idle;
    d->buffer.clear();
    return true;
}

void Recordset::CancelUpdate()
{
    d->mode = Impl::Idle;
    d->buffer.clear();
}

bool Recordset::MoveNext()
{
    if (!d->usable())
        return false;
    if (d->pos >= d->rows.size())
        return d->fail(errors::NoCurrentRecord);
    ++d->pos;
    CancelUpdate();
    return true;
}

void Recordset::Close()
{
    d->closed = true;
    d->rows.clear();
    d->rowids.clear();
    d->buffer.clear();
    d->mode = Impl::Idle;
}

// ---- Field -------------------------------------------------------------------------

bool Field::fetch(Variant& out) const
{
    Recordset::Impl& s = *set_->d;
    if (!s.usable())
        return false;
    const int col = s.column(name_);
    if (col < 0)
        return s.noColumn(name_);
    if (s.mode != Recordset::Impl::Idle) {
        auto it = s.buffer.find(col);
        if (it != s.buffer.end()) {
            out = it->second;
            return true;
        }
        if (s.mode == Recordset::Impl::Adding) {
            out = Variant();
            return true;
        }
    }
    if (s.pos >= s.rows.size())
        return s.fail(errors::NoCurrentRecord);
    out = s.rows[s.pos][size_t(col)];
    return true;
}

Variant Field::Value() const
{
    Variant v;
    fetch(v);
    return v;
}

bool Field::setValue(const Variant& value)
{
    Recordset::Impl& s = *set_->d;
    if (!s.usable())
        return false;
    const int col = s.column(name_);
    if (col < 0)
        return s.noColumn(name_);
    if (!s.updatable)
        return s.notUpdatable();
    if (s.mode == Recordset::Impl::Idle)
        return s.fail(errors::UpdateWithoutEdit);
    s.buffer[col] = value;
    return true;
}

template <class T, class Conv>
T Field::convert(Conv conv) const
{
    Variant v;
    if (!fetch(v))
        return T{};
    T out{};
    int32_t error = 0;
    if (!conv(v, out, &error)) {
        set_->d->fail(error);
        return T{};
    }
    return out;
}

QString Field::AsText() const
{
    return convert<QString>([](const Variant& x, QString& o, int32_t* e) { return x.toText(o, e); });
}

int16_t Field::AsInteger() const
{
    return convert<int16_t>([](const Variant& x, int16_t& o, int32_t* e) { return x.toInteger(o, e); });
}

int32_t Field::AsLong() const
{
    return convert<int32_t>([](const Variant& x, int32_t& o, int32_t* e) { return x.toLong(o, e); });
}

QDateTime Field::AsDate() const
{
    return convert<QDateTime>([](const Variant& x, QDateTime& o, int32_t* e) { return x.toDate(o, e); });
}

// ---- Database ------------------------------------------------------------------------

Database::Database(std::shared_ptr<Connection> connection) : c(std::move(connection)) {}
Database::~Database() = default;

bool Database::Execute(const QString& sql, const Params& params)
{
    c->changes = 0;
    return c->run(sql, params);
}

int32_t Database::RecordsAffected() const { return c->changes; }

namespace {
// The query again with each row's rowid first, bound as the query; nullptr
// when its rows are not those of the one table (a join, a view, a name the
// engine reads otherwise).
sqlite3_stmt* keyedStatement(Connection& c, const QString& sql, const QString& table, const QStringList& names,
                             const Params& params)
{
    // "SELECT" after any blanks, and one blank after it.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13); };
    qsizetype at = 0;
    while (at < sql.size() && blank(sql[at]))
        ++at;
    const QLatin1StringView select("SELECT");
    if (!QStringView(sql).mid(at).startsWith(select, Qt::CaseInsensitive) || at + select.size() >= sql.size() ||
        !blank(sql[at + select.size()]))
        return nullptr;
    const QByteArray text = (QStringLiteral("SELECT rowid, ") + sql.mid(at + select.size() + 1)).toUtf8();
    sqlite3_stmt* ks = nullptr;
    bool same = gSql.prepare_v2(c.db, text.constData(), int(text.size()), &ks, nullptr) == SQLITE_OK && ks &&
                gSql.column_count(ks) == int(names.size()) + 1;
    if (same) {
        const char* t = gSql.column_table_name(ks, 0);
        same = t && table == QString::fromUtf8(t);
    }
    for (int i = 0; same && i < int(names.size()); ++i)
        same = names[i] == QString::fromUtf8(gSql.column_name(ks, i + 1));
    for (int i = 0; same && i < int(params.size()); ++i)
        same = c.bind(ks, i + 1, params[size_t(i)]);
    if (same)
        return ks;
    gSql.finalize(ks);
    return nullptr;
}
}  // namespace

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& sql, RecordsetTypeEnum type, const Params& params)
{
    sqlite3_stmt* st = c->prepare(sql, params);
    if (!st)
        return nullptr;
    const int count = gSql.column_count(st);
    if (count == 0) {
        gSql.finalize(st);
        c->fail(errors::StatementFailed, QStringLiteral("it returns no rows."));
        return nullptr;
    }
    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = c;
    QString table;
    bool oneTable = true;
    for (int i = 0; i < count; ++i) {
        impl->names << QString::fromUtf8(gSql.column_name(st, i));
        impl->declared << QString::fromUtf8(gSql.column_decltype(st, i)).toUpper();
        const char* t = gSql.column_table_name(st, i);
        const char* o = gSql.column_origin_name(st, i);
        const char* dbName = gSql.column_database_name(st, i);
        impl->origins << QString::fromUtf8(o);
        if (!t || !o || !dbName || qstrcmp(dbName, "main") != 0 ||
            (i > 0 && table != QString::fromUtf8(t)))
            oneTable = false;
        else
            table = QString::fromUtf8(t);
    }

    // A dynaset needs to find its rows again: read their rowids with them.
    bool withRowid = false;
    if (type != dbOpenSnapshot && oneTable && !c->readOnly && !groupsRows(sql)) {
        if (sqlite3_stmt* keyed = keyedStatement(*c, sql, table, impl->names, params)) {
            gSql.finalize(st);
            st = keyed;
            withRowid = true;
        }
    }
    impl->updatable = withRowid;
    impl->table = table;

    const int first = withRowid ? 1 : 0;
    int rc;
    while ((rc = gSql.step(st)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(columnValue(st, i + first, impl->declared[i]));
        impl->rows.push_back(std::move(row));
        if (withRowid)
            impl->rowids.push_back(gSql.column_int64(st, 0));
    }
    gSql.finalize(st);
    if (rc != SQLITE_DONE) {
        c->failSqlite(rc);
        return nullptr;
    }
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

bool Database::BeginTrans() { return c->run(c->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")); }

bool Database::CommitTrans()
{
    if (!InTransaction())
        return c->fail(errors::NoTransaction);
    if (c->run(QStringLiteral("COMMIT")))
        return true;
    // Never leave the file locked behind a commit that could not finish.
    const ErrObject kept = Err;
    if (InTransaction())
        gSql.exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    Err = kept;
    return false;
}

bool Database::Rollback()
{
    if (!InTransaction())
        return c->fail(errors::NoTransaction);
    return c->run(QStringLiteral("ROLLBACK"));
}

bool Database::InTransaction() const { return gSql.get_autocommit(c->db) == 0; }

void Database::SetErrorTrap(ErrorTrap trap) { c->trap = std::move(trap); }

QString Database::Name() const { return c->name; }

bool Database::Updatable() const { return !c->readOnly; }

// ---- Engine ------------------------------------------------------------------------------

Engine& DBEngine()
{
    static Engine engine;
    return engine;
}

std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect)
{
    return DBEngine().OpenDatabase(path, exclusive, readOnly, connect);
}

int Engine::DerivedKeyCount() const
{
    takeKeyAhead();
    return gDerivations;
}

void Engine::ForgetDerivedKeys()
{
    takeKeyAhead();
    for (auto& [file, entry] : gKeys)
        wipe(entry.key);
    gKeys.clear();
}

void Engine::LoadLibraryAhead()
{
    if (!gLibraryAhead.valid())
        gLibraryAhead = std::async(std::launch::async, [] { kdfParams(); });
}

void Engine::DeriveKeyAhead(const QString& path, const QString& password)
{
    takeKeyAhead();
    if (path.trimmed().isEmpty() || password.isEmpty())
        return;
    const QString native = platform::nativePath(path);
    gKeyAhead = platform::Ahead<KeyAhead>([native, password] { return deriveAhead(native, password); });
}

namespace {

// ---- the steps of an open ------------------------------------------------------------

// The file check: a regular file at least as long as its salt, which it hands
// back. Only a regular file is read: the engine's own open of a named pipe
// would wait for a writer forever.
bool readSalt(Connection& c, const QString& native, QByteArray& salt)
{
    if (native.isEmpty())
        return c.fail(errors::FileNotFound);
    const platform::RegularFileRead head = platform::readRegularFile(native, kSaltBytes, false);
    switch (head.outcome) {
    case platform::RegularFileRead::Read: break;
    case platform::RegularFileRead::Missing: return c.fail(errors::FileNotFound);
    case platform::RegularFileRead::Folder:
    case platform::RegularFileRead::Special: return c.fail(errors::CannotOpen);
    case platform::RegularFileRead::TooLarge:
    case platform::RegularFileRead::Failed:
        return c.fail(head.error == EACCES || head.error == EPERM ? errors::CannotOpen : errors::IoError);
    }
    // An empty file would pass for an empty database; the game's file never is.
    if (head.size < kSaltBytes)
        return c.fail(errors::NotThisDatabase);
    if (head.bytes.size() != kSaltBytes)
        return c.fail(errors::IoError);
    salt = head.bytes;
    return true;
}

bool openFile(Connection& c, const QString& native)
{
    // Never SQLITE_OPEN_CREATE: a missing file must fail, not appear empty.
    const int flags = c.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (!loadSqlLibrary())
        return c.fail(errors::CannotOpen);
    if (gSql.open_v2(native.toUtf8().constData(), &c.db, flags, nullptr) != SQLITE_OK)
        return c.fail(errors::CannotOpen);
    return true;
}

// The key: the raw key derived from the password and the file's salt (once a
// run), or the password itself when the library's derivation is unknown.
bool setKey(Connection& c, const QString& native, const QByteArray& salt, const QString& password)
{
    if (password.isEmpty())
        return true;
    int rc = SQLITE_OK;
    if (kdfParams().known) {
        QByteArray key;
        if (!rawKey(QFileInfo(native).canonicalFilePath(), salt, password, key))
            return c.fail(errors::OutOfMemory);
        QByteArray hex = "x'" + key.toHex() + "'";
        rc = gSql.key(c.db, hex.constData(), int(hex.size()));
        wipe(hex);
        wipe(key);
    } else {
        QByteArray pass = password.toUtf8();
        rc = gSql.key(c.db, pass.constData(), int(pass.size()));
        wipe(pass);
    }
    return rc == SQLITE_OK || c.fail(errors::OutOfMemory);
}

// The proof: the first read proves the key and the file. Every page is
// decrypted and checked, so a damaged or tampered file fails here, not halfway
// through a routine's writes. A file checked before, unchanged by anyone else
// since, only has its key proved (the schema page is decrypted).
bool proveKeyAndFile(Connection& c, const QString& native)
{
    const bool known = checkedBefore(native);
    sqlite3_stmt* st = nullptr;
    int rc = gSql.prepare_v2(c.db, known ? "SELECT 'ok' FROM sqlite_master LIMIT 1" : "PRAGMA quick_check(1)", -1,
                                &st, nullptr);
    QString verdict;
    if (rc == SQLITE_OK) {
        rc = gSql.step(st);
        if (rc == SQLITE_ROW)
            verdict = QString::fromUtf8(reinterpret_cast<const char*>(gSql.column_text(st, 0)));
        else if (rc == SQLITE_DONE && known)
            verdict = QStringLiteral("ok");  // an empty schema: the key held all the same
    }
    gSql.finalize(st);
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: break;
    case SQLITE_NOTADB: return c.fail(errors::NotThisDatabase);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return c.fail(errors::Locked);
    case SQLITE_CORRUPT: return c.fail(errors::Damaged);
    case SQLITE_NOMEM: return c.fail(errors::OutOfMemory);
    case SQLITE_IOERR: return c.fail(errors::IoError);
    default: return c.fail(errors::CannotOpen);
    }
    if (verdict.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0) {
        checkedFiles().erase(native);
        return c.fail(errors::Damaged);
    }
    if (!known)
        rememberChecked(native);
    c.checkedFile = native;
    return true;
}

// The writability: the engine would quietly open a read-only file for reading
// only, and every save would then fail; a read-only folder leaves no room for
// the journal that each change writes first.
bool checkWritable(Connection& c, const QString& native)
{
    if (c.readOnly)
        return true;
    if (gSql.db_readonly(c.db, "main") == 1)
        return c.fail(errors::ReadOnly);
    if (::access(QFile::encodeName(QFileInfo(native).absolutePath()).constData(), W_OK) != 0)
        return c.fail(errors::ReadOnly);
    return true;
}

// The lock: taken now and, in exclusive locking mode, kept until release. A
// read-only connection keeps the shared lock its first read took.
bool takeLock(Connection& c)
{
    if (c.readOnly || gSql.exec(c.db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    return c.fail(errors::Locked);
}

}  // namespace

std::unique_ptr<Database> Engine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                               const QString& connect)
{
    auto conn = std::make_shared<Connection>();
    conn->name = path;
    conn->readOnly = readOnly;
    const QString native = path.trimmed().isEmpty() ? QString() : platform::nativePath(path);
    QByteArray salt;
    if (!readSalt(*conn, native, salt) || !openFile(*conn, native) ||
        !setKey(*conn, native, salt, passwordOf(connect)))
        return nullptr;
    gSql.busy_timeout(conn->db, kLockWaitMs);
    if (exclusive)
        gSql.exec(conn->db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    if (!proveKeyAndFile(*conn, native) || !checkWritable(*conn, native) || (exclusive && !takeLock(*conn)))
        return nullptr;
    return std::unique_ptr<Database>(new Database(std::move(conn)));
}

}  // namespace dao
