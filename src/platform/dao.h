#pragma once
// The desktop database engine the game talks to, in the shape of DAO: an engine
// object that opens a password-protected database file, statements run on the
// database, and record sets (a read-only snapshot or an updatable dynaset) whose
// fields are read and assigned by column name.
//
// The file is an encrypted SQLite file. Opening never creates a file: a missing
// file, a wrong password, a foreign, damaged, locked or read-only file all fail
// the open with an error number and a text a person can understand. Every call
// that fails sets Err (vberror.h), reports the failure to the database's error
// trap when one is set, and returns false or an empty result; nothing throws.
//
// Values that come from a person or a device never go into the statement text:
// statements carry "?" placeholders and the values are bound in order.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace dao {

// The engine's error numbers. They are written in error boxes and logs: never
// renumber one.
namespace errors {
constexpr int32_t FileNotFound = 3001;      // no such file
constexpr int32_t NotThisDatabase = 3002;   // wrong password, or a file that is not this game's database
constexpr int32_t Locked = 3003;            // another program holds the file locked
constexpr int32_t Damaged = 3004;           // the file is damaged
constexpr int32_t ReadOnly = 3005;          // the file or its folder cannot be written
constexpr int32_t CannotOpen = 3006;        // access denied, or the path names a folder, pipe or device
constexpr int32_t DiskFull = 3007;          // the disk is full
constexpr int32_t IoError = 3008;           // reading or writing the file failed
constexpr int32_t StatementFailed = 3010;   // the engine refused a statement
constexpr int32_t NoCurrentRecord = 3021;   // the record set stands before its first or after its last row
constexpr int32_t NotUpdatable = 3022;      // a snapshot, or a query whose rows cannot be changed
constexpr int32_t UpdateWithoutEdit = 3023; // Update without AddNew or Edit
constexpr int32_t FieldNotFound = 3025;     // no column of that name in the record set
constexpr int32_t ObjectClosed = 3026;      // the record set was closed
constexpr int32_t NoTransaction = 3027;     // commit or rollback without a transaction
constexpr int32_t OutOfMemory = 3028;       // the engine ran out of memory
// The language's own conversion errors, raised when a field's value cannot be
// read as the type asked for.
constexpr int32_t Overflow = 6;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t InvalidUseOfNull = 94;
}  // namespace errors

// A field's value, typed as the game writes and reads the columns.
class Variant {
public:
    enum Type { Null, Text, Integer, Long, Double, Date };  // Integer 16 bits, Long 32 bits

    Variant() = default;
    Variant(const QString& text) : v_(text) {}
    Variant(const char* text) : v_(QString::fromUtf8(text)) {}
    Variant(int16_t value) : v_(value) {}
    Variant(int32_t value) : v_(value) {}
    Variant(double value) : v_(value) {}
    Variant(const QDateTime& value) : v_(value) {}

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Null; }

    // Conversions as the language makes them: numbers round half to even and
    // must fit, a text must hold a number or a date, Null converts to nothing.
    // On failure they return false, leave out alone and give the error number.
    bool toText(QString& out, int32_t* error = nullptr) const;
    bool toInteger(int16_t& out, int32_t* error = nullptr) const;
    bool toLong(int32_t& out, int32_t* error = nullptr) const;
    bool toDate(QDateTime& out, int32_t* error = nullptr) const;

    // For tests and messages: the value as the engine stores it.
    QString debugText() const;

    bool operator==(const Variant& other) const { return v_ == other.v_; }

private:
    friend struct Access;
    std::variant<std::monostate, QString, int16_t, int32_t, double, QDateTime> v_;
};

using Params = std::vector<Variant>;

enum RecordsetTypeEnum : int16_t {
    dbOpenDefault = 0,   // none given: an updatable dynaset for a table's rows
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
};

// Called with the error number and text of every failure of a database and of
// the record sets opened on it.
using ErrorTrap = std::function<void(int32_t number, const QString& text)>;

class Recordset;
struct Connection;

// One column of a record set's current row, as Fields("name") gives it.
class Field {
public:
    // The typed value of the current row (or of the row being added or edited).
    Variant Value() const;
    // Assigns the column of the row being added or edited.
    bool setValue(const Variant& value);
    Field& operator=(const Variant& value)
    {
        setValue(value);
        return *this;
    }
    Field& operator=(const Field& other)
    {
        setValue(other.Value());
        return *this;
    }
    Field(const Field&) = default;

    // The value converted for the game's variables. A value that cannot be
    // converted is a failure (set in Err and given to the trap); the result is
    // then empty or 0.
    QString AsText() const;
    int16_t AsInteger() const;
    int32_t AsLong() const;
    QDateTime AsDate() const;

private:
    friend class Recordset;
    Field(Recordset* set, QString name) : set_(set), name_(std::move(name)) {}
    bool fetch(Variant& out) const;
    template <class T, class Conv>
    T convert(Conv conv) const;
    Recordset* set_;
    QString name_;
};

// The rows of a query, read when it is opened. A dynaset writes each added or
// edited row to its table at Update; rows it adds are not shown in the set.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // BOF and EOF (EOF itself is a C macro): both true exactly when the set is
    // empty; AtEOF once the last row has been passed.
    bool AtBOF() const;
    bool AtEOF() const;
    bool Updatable() const;

    Field Fields(const QString& name) { return Field(this, name); }
    QStringList FieldNames() const;

    bool AddNew();
    bool Edit();
    bool Update();
    void CancelUpdate();
    bool MoveNext();
    // Closes the set; every later call on it fails.
    void Close();

private:
    friend class Database;
    friend class Field;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// An open database file. Releasing it (its destructor) closes the file and
// rolls back a transaction that was not committed.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with its bound values.
    bool Execute(const QString& sql, const Params& params = {});
    // Rows changed by the last Execute.
    int32_t RecordsAffected() const;
    // Opens a record set on a query, standing on its first row; nullptr on failure.
    std::unique_ptr<Recordset> OpenRecordset(const QString& sql, RecordsetTypeEnum type = dbOpenDefault,
                                             const Params& params = {});

    // A transaction takes the write lock at once (waiting briefly, like an
    // open), so the statements in it happen together or not at all.
    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();
    bool InTransaction() const;

    // Receives every later failure of this database and its record sets.
    void SetErrorTrap(ErrorTrap trap);

    QString Name() const;  // the path it was opened with
    bool Updatable() const;

private:
    friend class Engine;
    explicit Database(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> c;
};

// The engine: one object for the run, created on first use. It keeps the key
// derived from the password and each file's salt, so only the first open of a
// file in a run pays for the key derivation.
class Engine {
public:
    // Opens the file at path (a Windows path, see files.h, or a native one).
    // exclusive keeps every other connection out until the database is released;
    // readOnly opens it for reading only. The connect string carries the
    // password as ";pwd=<password>" (the password ends at the next ";").
    // Returns nullptr on failure with Err set.
    std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                                           const QString& connect = QString());

    // Derives, on a thread of its own, the key that a later open of the file
    // at path with this password needs, so that the open finds it ready (the
    // open, and the questions below, wait for it to finish). Says nothing: a
    // file that cannot be read is left to the open to find and report.
    void DeriveKeyAhead(const QString& path, const QString& password);
    // Loads the database library on a thread of its own, so that the first
    // open finds it ready (the open waits for it, or loads it itself).
    void LoadLibraryAhead();

    // Test and benchmark seams: the number of key derivations so far, and
    // forgetting every derived key.
    int DerivedKeyCount() const;
    void ForgetDerivedKeys();

    // How long an open or a write waits for another program's lock.
    static constexpr int kLockWaitMs = 1000;

private:
    friend Engine& DBEngine();
    Engine() = default;
};

// The engine object, created by the first call.
Engine& DBEngine();

// DBEngine().OpenDatabase(...).
std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                                       const QString& connect = QString());

}  // namespace dao
