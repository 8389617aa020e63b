/*
 * Keeps the registry in one SQLite file. The keys table forms a tree through parent ids, with the
 * seven roots as ids 1 to 7 under parent 0, and the vals table holds each key's values under the
 * key id and the folded name. Every public store call goes through run(), which takes the mutex,
 * opens the database on first use or after close() or fork(), runs its body in one transaction and
 * turns SQLite codes into registry codes through mapError. Names are matched on their fold column
 * (A-Z lowered), while the name column keeps the case they were first given. Writes stamp the
 * written column of the changed key or parent with a FILETIME-style count from fileTimeNow().
 */
#include "platform/registry/RegistryStore.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/DebugOutput.h"

namespace plat {
namespace {

// Passed to sqlite3_busy_timeout, so a call waits up to 30 s for another process's lock before
// failing with a busy code.
constexpr int kBusyTimeoutMs = 30000;
// The number of 100-ns intervals between the FILETIME epoch and the Unix epoch.
constexpr std::int64_t kFileTimeUnixOffset = 116444736000000000LL;

// Root i in this order gets key id i + 1 in openDatabase, so the order must not change once a
// store file exists.
const char* const kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",      "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

// Runs on every open; IF NOT EXISTS leaves an existing file's tables and rows alone.
// UNIQUE(parent, fold) and the vals primary key reject two siblings, or two values, whose names
// differ only in A-Z case. AUTOINCREMENT keeps ids of deleted keys from being handed out again, so
// an open handle to a deleted key answers ERROR_KEY_DELETED rather than reaching a new key.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  fold BLOB NOT NULL,"
    "  written INTEGER NOT NULL DEFAULT 0,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  fold BLOB NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, fold)) WITHOUT ROWID;";

// Example: 1.5 s after the Unix epoch gives kFileTimeUnixOffset + 15000000, because tv_nsec
// 500000000 / 100 adds 5000000.
std::int64_t fileTimeNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return kFileTimeUnixOffset + static_cast<std::int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  // The prepare result is kept rather than checked here, so every caller must test prepared()
  // before binding or stepping.
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepared() const { return rc_; }
  Statement& bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  // Binds bytes as a blob; an empty text is a zero-length blob, never NULL.
  Statement& bindBytes(int index, const void* data, std::size_t size) {
    // A null pointer would bind SQL NULL, which the NOT NULL name, fold and data columns reject;
    // the non-null "" with size 0 stores an empty blob. SQLITE_TRANSIENT makes SQLite copy the
    // bytes, so temporaries such as foldName() results can be bound.
    sqlite3_bind_blob64(stmt_, index, size ? data : "", size, SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bindText(int index, std::string_view text) {
    return bindBytes(index, text.data(), text.size());
  }
  int step() { return sqlite3_step(stmt_); }
  std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string bytes(int column) {
    const void* p = sqlite3_column_blob(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    // sqlite3_column_blob gives null for a zero-length blob, which becomes an empty string here.
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
  }
  void bytesInto(int column, std::vector<std::uint8_t>* out) {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int n = sqlite3_column_bytes(stmt_, column);
    // With a null pointer the range is empty, so the vector is cleared rather than keeping old
    // bytes.
    out->assign(p, p ? p + n : p);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// The message comes from the connection when there is one, and from the code alone when opening
// failed. Masking with 0xff reduces an extended code to its primary code. A busy database after
// the timeout falls to the default case and gives ERROR_REGISTRY_IO_FAILED.
LONG mapError(sqlite3* db, int rc, const char* what) {
  debugOutputF("registry: %s: %s (%d)", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:  // a statement that does not fit the file's tables
      return ERROR_BADDB;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

// One transaction; rolled back unless committed.
class Transaction {
 public:
  // BEGIN IMMEDIATE takes the write lock at the start, so concurrent writers wait under the busy
  // timeout instead of meeting a lock conflict halfway through a call.
  Transaction(sqlite3* db, bool write) : db_(db) {
    rc_ = sqlite3_exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    active_ = rc_ == SQLITE_OK;
  }
  // Rolls back only a transaction that began and was not committed, so an early return in a body
  // discards its partial writes.
  ~Transaction() {
    if (active_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  int began() const { return rc_; }
  // A failed COMMIT leaves active_ set, so the destructor rolls back.
  int commit() {
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) active_ = false;
    return rc;
  }

 private:
  sqlite3* db_;
  int rc_;
  bool active_;
};

// Makes every missing folder of |dir| with mode 0700.
bool makeFolders(const std::string& dir) {
  // An existing path that is not a folder fails. EEXIST is accepted because another process may
  // make the same folder between stat and mkdir. The check slash > 0 stops the recursion at "/x"
  // instead of trying to make "".
  if (dir.empty()) return true;
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string homeFolder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  // Fallback order: $HOME when set and non-empty, then the password entry's home, then /tmp.
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/tmp";
}

// Store operations below run inside a transaction on an open connection and
// answer a registry result code; |fail| turns an SQLite code into one.
struct Ops {
  sqlite3* db;

  LONG fail(int rc, const char* what) const { return mapError(db, rc, what); }

  // A missing row means the key behind a handle has since been deleted, so callers answer
  // ERROR_KEY_DELETED rather than ERROR_FILE_NOT_FOUND.
  LONG exists(KeyId key) const {
    Statement s(db, "SELECT 1 FROM keys WHERE id=?1");
    if (s.prepared() != SQLITE_OK) return fail(s.prepared(), "key lookup");
    int rc = s.bind(1, key).step();
    if (rc == SQLITE_ROW) return ERROR_SUCCESS;
    if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
    return fail(rc, "key lookup");
  }

  // ERROR_SUCCESS with *child, ERROR_FILE_NOT_FOUND, or a store error.
  LONG child(KeyId parent, std::string_view name, KeyId* child) const {
    Statement s(db, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
    if (s.prepared() != SQLITE_OK) return fail(s.prepared(), "key lookup");
    // The lookup uses the folded form, so "Software" and "SOFTWARE" reach the same child.
    std::string fold = foldName(name);
    int rc = s.bind(1, parent).bindText(2, fold).step();
    if (rc == SQLITE_ROW) {
      *child = s.integer(0);
      return ERROR_SUCCESS;
    }
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    return fail(rc, "key lookup");
  }

  // Passing an empty list returns |from| itself. The walk stops at the first missing name with
  // ERROR_FILE_NOT_FOUND and leaves *result unchanged.
  LONG walk(KeyId from, const std::vector<std::string_view>& names, KeyId* result) const {
    KeyId at = from;
    for (std::string_view name : names) {
      if (LONG rc = child(at, name, &at)) return rc;
    }
    *result = at;
    return ERROR_SUCCESS;
  }

  LONG touch(KeyId key) const {
    Statement s(db, "UPDATE keys SET written=?2 WHERE id=?1");
    int rc = s.prepared() == SQLITE_OK ? s.bind(1, key).bind(2, fileTimeNow()).step() : s.prepared();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc, "key update");
  }

  LONG hasChildren(KeyId key, bool* result) const {
    // LIMIT 1 answers the question from the first child found without counting all of them.
    Statement s(db, "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1");
    if (s.prepared() != SQLITE_OK) return fail(s.prepared(), "key lookup");
    int rc = s.bind(1, key).step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "key lookup");
    *result = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
  }

  // Deletes the subkeys and values of |key|, and |key| itself when |self|.
  LONG removeTree(KeyId key, bool self) const {
    // The first statement starts from ?1 itself, so it deletes the values of the key and of every
    // descendant. The second starts from the children, so it deletes the descendant keys but not
    // the key. The third deletes the key only when ?2 is 1. Values go first because the recursive
    // walks read keys rows that the later statements remove. Example: self false on root 2 empties
    // its subtree and values, and row 2 stays.
    static const char* const kSql[] = {
        "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent=t.id)"
        " DELETE FROM vals WHERE key IN t",
        "WITH RECURSIVE t(id) AS (SELECT id FROM keys WHERE parent=?1"
        " UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent=t.id)"
        " DELETE FROM keys WHERE id IN t",
        "DELETE FROM keys WHERE id=?1 AND ?2",
    };
    for (const char* sql : kSql) {
      Statement s(db, sql);
      if (s.prepared() != SQLITE_OK) return fail(s.prepared(), "key delete");
      s.bind(1, key);
      // Compares pointers to pick out the third statement, the only one with a second parameter.
      if (sql == kSql[2]) s.bind(2, self ? 1 : 0);
      int rc = s.step();
      if (rc != SQLITE_DONE) return fail(rc, "key delete");
    }
    return ERROR_SUCCESS;
  }
};

}  // namespace

// Only ASCII A-Z are lowered. Bytes of multibyte UTF-8 characters pass unchanged, so "Ä" and "ä"
// are different names.
std::string foldName(std::string_view name) {
  std::string fold(name);
  for (char& c : fold) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return fold;
}

// The views point into |path|, so the caller's text must outlive |names|. Example: "Software\X\"
// gives ["Software", "X"]. "", or a lone "\", gives no names. Doubled, leading or two trailing
// backslashes leave an empty name and give ERROR_BAD_PATHNAME.
LONG splitKeyPath(std::string_view path, std::vector<std::string_view>* names) {
  names->clear();
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return ERROR_SUCCESS;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('\\', start);
    // With end at npos, substr takes the rest of the path.
    std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    names->push_back(name);
    if (end == std::string_view::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

RegistryStore& RegistryStore::instance() {
  // Allocated once and never deleted, so calls made during static destruction still find the
  // store.
  static RegistryStore* store = new RegistryStore();  // lives until exit
  return *store;
}

std::string RegistryStore::path() {
  const char* explicitPath = getenv("CORVANE_REGISTRY");
  if (explicitPath && *explicitPath) return explicitPath;
  const char* dataHome = getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME is used only when it is an absolute path; anything else falls back to the home
  // folder.
  std::string base = dataHome && *dataHome == '/' ? std::string(dataHome)
                                                  : homeFolder() + "/.local/share";
  return base + "/corvane/registry.db";
}

void RegistryStore::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the process that opened the connection closes it. A forked child just drops the pointer
  // so that the parent's connection is left alone.
  if (db_ && openedBy_ == getpid()) sqlite3_close_v2(db_);
  db_ = nullptr;
}

LONG RegistryStore::ensureOpen() {
  // After fork() the inherited connection belongs to the parent. It is dropped without closing,
  // and the child opens its own.
  if (db_ && openedBy_ != getpid()) db_ = nullptr;  // the parent's; left to it
  if (db_) return ERROR_SUCCESS;
  return openDatabase(path());
}

// Runs with the mutex held, from ensureOpen. The folders are made first, then the file is created,
// then SQLite opens it.
LONG RegistryStore::openDatabase(const std::string& file) {
  std::size_t slash = file.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(file.substr(0, slash))) {
    debugOutputF("registry: cannot make the folder of %s: %s", file.c_str(), strerror(errno));
    return ERROR_CANTOPEN;
  }
  // Made here so that it is private to the user; SQLite gives its journal
  // files the same mode.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A failure here, such as missing permission, answers ERROR_CANTOPEN before SQLite is involved.
  if (fd < 0) {
    debugOutputF("registry: cannot open %s: %s", file.c_str(), strerror(errno));
    return ERROR_CANTOPEN;
  }
  ::close(fd);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    LONG err = mapError(db, rc, "open");
    sqlite3_close_v2(db);
    return err;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);

  LONG result = ERROR_SUCCESS;
  {
    // A write transaction makes schema creation and root insertion atomic when several processes
    // open a new file at once. INSERT OR IGNORE leaves roots that already exist untouched.
    Transaction txn(db, true);
    rc = txn.began();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    for (int i = 0; rc == SQLITE_OK && i < 7; ++i) {
      Statement s(db, "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES(?1, 0, ?2, ?3)");
      rc = s.prepared();
      if (rc == SQLITE_OK) {
        rc = s.bind(1, i + 1).bindText(2, kRootNames[i]).bindText(3, foldName(kRootNames[i])).step();
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      }
    }
    // A connection whose setup failed is closed, and db_ stays null, so the next call tries again
    // from the start.
    if (rc == SQLITE_OK) rc = txn.commit();
    if (rc != SQLITE_OK) result = mapError(db, rc, file.c_str());
  }
  if (result != ERROR_SUCCESS) {
    sqlite3_close_v2(db);
    return result;
  }
  db_ = db;
  // Recording the pid lets ensureOpen and close tell a connection inherited through fork() from
  // one made here.
  openedBy_ = getpid();
  return ERROR_SUCCESS;
}

template <class Body>
LONG RegistryStore::run(bool write, Body&& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (LONG rc = ensureOpen()) return rc;
  Ops ops{db_};
  Transaction txn(db_, write);
  if (txn.began() != SQLITE_OK) return ops.fail(txn.began(), "begin");
  if (LONG rc = body(ops)) return rc;
  if (int rc = txn.commit()) return ops.fail(rc, "commit");
  return ERROR_SUCCESS;
}

LONG RegistryStore::checkKey(KeyId key) {
  return run(false, [&](Ops& ops) -> LONG { return ops.exists(key); });
}

// The path is split before the store is touched, so a malformed path fails without opening the
// database. The views in |names| point into |path| for the whole call.
LONG RegistryStore::openKey(KeyId parent, std::string_view path, KeyId* result) {
  std::vector<std::string_view> names;
  if (LONG rc = splitKeyPath(path, &names)) return rc;
  return run(false, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(parent)) return rc;
    return ops.walk(parent, names, result);
  });
}

// *created is set only when at least one name on the path was inserted. Every inserted key gets
// the same time |now|, and each parent that gains a child is touched. Example: "A\B" with A
// present and B missing inserts B, touches A and sets *created. An empty path returns |parent|
// itself with *created false.
LONG RegistryStore::createKey(KeyId parent, std::string_view path, KeyId* result, bool* created) {
  std::vector<std::string_view> names;
  if (LONG rc = splitKeyPath(path, &names)) return rc;
  *created = false;
  return run(true, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(parent)) return rc;
    KeyId at = parent;
    std::int64_t now = fileTimeNow();
    for (std::string_view name : names) {
      KeyId next = 0;
      LONG rc = ops.child(at, name, &next);
      if (rc == ERROR_FILE_NOT_FOUND) {
        Statement s(ops.db, "INSERT INTO keys(parent, name, fold, written) VALUES(?1, ?2, ?3, ?4)");
        if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "key insert");
        int irc = s.bind(1, at).bindText(2, name).bindText(3, foldName(name)).bind(4, now).step();
        if (irc != SQLITE_DONE) return ops.fail(irc, "key insert");
        // The id just inserted becomes the parent of the next name on the path.
        next = sqlite3_last_insert_rowid(ops.db);
        if (LONG trc = ops.touch(at)) return trc;
        *created = true;
      } else if (rc != ERROR_SUCCESS) {
        return rc;
      }
      at = next;
    }
    *result = at;
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::queryValue(KeyId key, std::string_view name, RegistryValueData* value) {
  return run(false, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(key)) return rc;
    Statement s(ops.db, "SELECT type, data FROM vals WHERE key=?1 AND fold=?2");
    if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "value lookup");
    int rc = s.bind(1, key).bindText(2, foldName(name)).step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return ops.fail(rc, "value lookup");
    value->type = static_cast<DWORD>(s.integer(0));
    s.bytesInto(1, &value->data);
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::setValue(KeyId key, std::string_view name, DWORD type, const std::uint8_t* data,
                             std::size_t size) {
  // The type is stored as given and the data are not checked against it.
  return run(true, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(key)) return rc;
    // A value keeps its first name; setting it again under another case
    // changes only its data.
    Statement s(ops.db,
                "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                " ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
    if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "value write");
    int rc = s.bind(1, key).bindText(2, name).bindText(3, foldName(name)).bind(4, type)
                 .bindBytes(5, data, size).step();
    if (rc != SQLITE_DONE) return ops.fail(rc, "value write");
    return ops.touch(key);
  });
}

LONG RegistryStore::deleteValue(KeyId key, std::string_view name) {
  return run(true, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(key)) return rc;
    Statement s(ops.db, "DELETE FROM vals WHERE key=?1 AND fold=?2");
    if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "value delete");
    int rc = s.bind(1, key).bindText(2, foldName(name)).step();
    if (rc != SQLITE_DONE) return ops.fail(rc, "value delete");
    // Deleting a value that does not exist answers ERROR_FILE_NOT_FOUND, and the key's time is not
    // changed.
    if (sqlite3_changes(ops.db) == 0) return ERROR_FILE_NOT_FOUND;
    return ops.touch(key);
  });
}

LONG RegistryStore::deleteKey(KeyId parent, std::string_view path, bool recursive) {
  std::vector<std::string_view> names;
  if (LONG rc = splitKeyPath(path, &names)) return rc;
  // An empty path is allowed only for the recursive form, which then empties |parent| itself.
  if (names.empty() && !recursive) return ERROR_BAD_PATHNAME;
  return run(true, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(parent)) return rc;
    // Clearing the key's own contents does not call touch.
    if (names.empty()) return ops.removeTree(parent, false);
    std::string_view last = names.back();
    names.pop_back();
    KeyId owner = 0, target = 0;
    // The last name is split off so that the owner can be touched after its child is gone. A
    // missing step on the path answers ERROR_FILE_NOT_FOUND.
    if (LONG rc = ops.walk(parent, names, &owner)) return rc;
    if (LONG rc = ops.child(owner, last, &target)) return rc;
    if (!recursive) {
      bool children = false;
      if (LONG rc = ops.hasChildren(target, &children)) return rc;
      if (children) return ERROR_ACCESS_DENIED;
    }
    if (LONG rc = ops.removeTree(target, true)) return rc;
    return ops.touch(owner);
  });
}

LONG RegistryStore::enumKey(KeyId key, DWORD index, std::string* name, std::int64_t* lastWrite) {
  return run(false, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(key)) return rc;
    // Each index is a separate query ordered by the folded bytes. Keys added or deleted between
    // calls shift later indices, and an index past the end answers ERROR_NO_MORE_ITEMS.
    Statement s(ops.db, "SELECT name, written FROM keys WHERE parent=?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "key enumeration");
    int rc = s.bind(1, key).bind(2, index).step();
    if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW) return ops.fail(rc, "key enumeration");
    *name = s.bytes(0);
    *lastWrite = s.integer(1);
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::enumValue(KeyId key, DWORD index, std::string* name, RegistryValueData* value) {
  return run(false, [&](Ops& ops) -> LONG {
    if (LONG rc = ops.exists(key)) return rc;
    // Values are enumerated the same way as keys: one query per index, ordered by fold.
    Statement s(ops.db, "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "value enumeration");
    int rc = s.bind(1, key).bind(2, index).step();
    if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW) return ops.fail(rc, "value enumeration");
    *name = s.bytes(0);
    value->type = static_cast<DWORD>(s.integer(1));
    s.bytesInto(2, &value->data);
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::queryInfo(KeyId key, RegistryKeyInfo* info) {
  return run(false, [&](Ops& ops) -> LONG {
    // Reading written both checks that the key exists and fetches its time, so exists() is not
    // called here.
    Statement k(ops.db, "SELECT written FROM keys WHERE id=?1");
    if (k.prepared() != SQLITE_OK) return ops.fail(k.prepared(), "key information");
    int rc = k.bind(1, key).step();
    if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
    if (rc != SQLITE_ROW) return ops.fail(rc, "key information");
    info->lastWrite = k.integer(0);
    // length() of a blob counts bytes. Example: values "a" with 5 data bytes and "bc" with none
    // give a count of 2, a longest name of 2 and a longest value of 5. Empty sets give 0 through
    // ifnull.
    Statement s(ops.db,
                "SELECT (SELECT count(*) FROM keys WHERE parent=?1),"
                " (SELECT ifnull(max(length(name)), 0) FROM keys WHERE parent=?1),"
                " (SELECT count(*) FROM vals WHERE key=?1),"
                " (SELECT ifnull(max(length(name)), 0) FROM vals WHERE key=?1),"
                " (SELECT ifnull(max(length(data)), 0) FROM vals WHERE key=?1)");
    if (s.prepared() != SQLITE_OK) return ops.fail(s.prepared(), "key information");
    rc = s.bind(1, key).step();
    if (rc != SQLITE_ROW) return ops.fail(rc, "key information");
    info->subKeys = static_cast<DWORD>(s.integer(0));
    info->maxSubKeyLen = static_cast<DWORD>(s.integer(1));
    info->values = static_cast<DWORD>(s.integer(2));
    info->maxValueNameLen = static_cast<DWORD>(s.integer(3));
    info->maxValueLen = static_cast<DWORD>(s.integer(4));
    return ERROR_SUCCESS;
  });
}

}  // namespace plat
