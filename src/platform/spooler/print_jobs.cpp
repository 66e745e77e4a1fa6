// Spooler jobs: one row per document in machine.db, so that every process of the machine
// sees the same ids; the id comes from SQLite and is never reused.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "kernel/machine_db.h"
#include "spooler/spooler_store.h"
#include "winsub/clock.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
// A job as read back from its row. submitted stays all zero if the stored blob does not have the
// size of a SYSTEMTIME.
struct JobRow {
  DWORD id = 0;
  std::u16string printer, document, user, datatype;
  DWORD status = 0;
  SYSTEMTIME submitted = {};
};

std::mutex gOpenLock;
// The job each printer handle has open (StartDocPrinterW to EndDocPrinter).
std::map<HANDLE, DWORD>& OpenJobs() {
  // Allocated once and never deleted, so the map stays usable while other statics are destroyed at
  // exit. It belongs to this process, unlike the job rows, so a document must be ended in the
  // process that started it.
  static auto* jobs = new std::map<HANDLE, DWORD>();
  return *jobs;
}

sqlite3* JobsDb() {
  sqlite3* db = winsub::internal::MachineDb();
  // Runs on every call; IF NOT EXISTS makes it a no-op once the table is there. Callers hold
  // DbLock().
  if (db)
    sqlite3_exec(
        db,
        "CREATE TABLE IF NOT EXISTS spool_jobs(id INTEGER PRIMARY KEY AUTOINCREMENT, printer TEXT NOT NULL, "
        "document TEXT NOT NULL, user TEXT NOT NULL, datatype TEXT NOT NULL, status INTEGER NOT NULL, "
        "submitted BLOB NOT NULL);",
        nullptr, nullptr, nullptr);
  return db;
}

std::u16string PrinterName(HANDLE printer) {
  DWORD needed = 0;
  // The first call has no buffer and only reports the size needed; the second fills it. An empty
  // result stands for any failure, and the job calls take it as a bad handle.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (!needed) return std::u16string();
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 4, buffer.data(), needed, &needed)) return std::u16string();
  auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data());
  // The record's strings lie inside buffer, so the name is copied out before the buffer goes.
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

std::u16string DriverName(HANDLE printer) {
  // Sized and read in two calls like PrinterName, but at level 2, the record that carries the
  // driver's name.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (!needed) return std::u16string();
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return std::u16string();
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  return info->pDriverName ? std::u16string(info->pDriverName) : std::u16string();
}

std::u16string Column(sqlite3_stmt* st, int i) {
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return winsub::Utf8ToUtf16(text ? text : "");
}

bool ReadJob(DWORD id, JobRow* row) {
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  sqlite3* db = JobsDb();
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (db && sqlite3_prepare_v2(db,
                               "SELECT printer, document, user, datatype, status, submitted FROM spool_jobs "
                               "WHERE id = ?;",
                               -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(st, 1, id);
    if (sqlite3_step(st) == SQLITE_ROW) {
      row->id = id;
      row->printer = Column(st, 0);
      row->document = Column(st, 1);
      row->user = Column(st, 2);
      row->datatype = Column(st, 3);
      row->status = static_cast<DWORD>(sqlite3_column_int64(st, 4));
      if (sqlite3_column_bytes(st, 5) == sizeof(SYSTEMTIME))
        std::memcpy(&row->submitted, sqlite3_column_blob(st, 5), sizeof(SYSTEMTIME));
      found = true;
    }
  }
  // Also runs when the prepare failed or there was no database; st is then null, and finalizing
  // null does nothing.
  sqlite3_finalize(st);
  return found;
}

// Strings go after the record, from the end of the buffer down, as the spooler packs them.
struct Packer {
  BYTE* buffer;
  size_t end;
  LPWSTR Put(const std::u16string& text) {
    // Moves end down by the text and its null: with end at 100, RAW takes 4 units or 8 bytes and
    // is written at 92. There is no bounds check, so each string put must have been counted by
    // TextBytes in the total.
    end -= (text.size() + 1) * sizeof(WCHAR);
    auto* out = reinterpret_cast<LPWSTR>(buffer + end);
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return out;
  }
};

size_t TextBytes(std::initializer_list<const std::u16string*> texts) {
  size_t n = 0;
  for (const std::u16string* t : texts) n += (t->size() + 1) * sizeof(WCHAR);
  return n;
}
}  // namespace

namespace winsub::internal {
// Frees the handle for a new document without touching the job's row, which keeps its last status.
void ForgetOpenJob(void* printer) {
  std::lock_guard<std::mutex> guard(gOpenLock);
  OpenJobs().erase(printer);
}
}  // namespace winsub::internal

WINSUB_API DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo) {
  std::u16string name = PrinterName(printer);
  if (name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (level != 1 || !docInfo) {
    SetLastError(level != 1 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER);
    return 0;
  }
  {
    std::lock_guard<std::mutex> guard(gOpenLock);
    // One document at a time per handle: a second start fails until EndDocPrinter or ForgetOpenJob
    // removes the entry.
    if (OpenJobs().count(printer)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  auto* info = reinterpret_cast<DOC_INFO_1W*>(docInfo);
  std::string document = winsub::Utf16ToUtf8(info->pDocName ? info->pDocName : u"");
  // A null datatype becomes RAW, and a null document name is stored as empty text.
  std::string datatype = winsub::Utf16ToUtf8(info->pDatatype ? info->pDatatype : u"RAW");
  std::string user = winsub::machine::GetSetting("user.name", "User");
  SYSTEMTIME now;
  GetSystemTime(&now);
  DWORD id = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
    sqlite3* db = JobsDb();
    sqlite3_stmt* st = nullptr;
    if (db &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO spool_jobs(printer, document, user, datatype, status, submitted) "
                           "VALUES (?, ?, ?, ?, ?, ?);",
                           -1, &st, nullptr) == SQLITE_OK) {
      std::string printerText = winsub::Utf16ToUtf8(name);
      sqlite3_bind_text(st, 1, printerText.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, document.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, user.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, datatype.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 5, JOB_STATUS_SPOOLING);
      sqlite3_bind_blob(st, 6, &now, sizeof(now), SQLITE_TRANSIENT);
      // The row id is read with DbLock() still held, because another insert on the same connection
      // would replace it. AUTOINCREMENT ids start at 1, so 0 is free to mean failure.
      if (sqlite3_step(st) == SQLITE_DONE) id = static_cast<DWORD>(sqlite3_last_insert_rowid(db));
    }
    sqlite3_finalize(st);
  }
  if (!id) {
    SetLastError(ERROR_WRITE_FAULT);
    return 0;
  }
  // The database lock has been released by now; this function never holds both locks at once, so
  // they need no fixed order.
  std::lock_guard<std::mutex> guard(gOpenLock);
  OpenJobs()[printer] = id;
  return id;
}

WINSUB_API BOOL EndDocPrinter(HANDLE printer) {
  DWORD id = 0;
  {
    std::lock_guard<std::mutex> guard(gOpenLock);
    auto it = OpenJobs().find(printer);
    if (it == OpenJobs().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    id = it->second;
    // The handle is freed before the row is updated, so it can start a new document even if the
    // update then fails. The block also drops gOpenLock before DbLock() is taken.
    OpenJobs().erase(it);
  }
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  sqlite3* db = JobsDb();
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (db && sqlite3_prepare_v2(db, "UPDATE spool_jobs SET status = ? WHERE id = ?;", -1, &st, nullptr) ==
                SQLITE_OK) {
    sqlite3_bind_int64(st, 1, JOB_STATUS_PRINTED);
    sqlite3_bind_int64(st, 2, id);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  return ok ? TRUE : FALSE;
}

WINSUB_API BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  std::u16string name = PrinterName(printer);
  if (name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (level != 1 && level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  JobRow job;
  // A job of another printer is answered like an id that does not exist. Printer names are
  // compared without regard to case.
  if (!ReadJob(jobId, &job) || !winsub::EqualNoCase(job.printer, name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string machine =
      u"\\\\" + winsub::Utf8ToUtf16(winsub::machine::GetSetting("machine.name", "KOLT-PC"));
  std::u16string status, empty, processor = u"winprint", driver = level == 2 ? DriverName(printer) : u"";
  size_t fixed = level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
  // Text sizes come on top of the record. With printer Lab, machine \\PC, user User, document a,
  // datatype RAW and an empty status they are 8 + 10 + 10 + 4 + 8 + 2 = 42 bytes.
  size_t total =
      fixed + TextBytes({&job.printer, &machine, &job.user, &job.document, &job.datatype, &status});
  // Level 2 stores four more strings: the user again for pNotifyName, the print processor, the
  // empty parameters and the driver. A string added to the record below must be added here as
  // well.
  if (level == 2) total += TextBytes({&job.user, &processor, &empty, &driver});
  // Set before the size check and also on success, so a caller can pass a null buffer first and
  // allocate what is reported. The earlier error returns leave it alone.
  if (needed) *needed = static_cast<DWORD>(total);
  if (!buffer || size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Fields that are not assigned below read as zero or null instead of the caller's old bytes.
  std::memset(buffer, 0, total);
  // Starts at the end of total, not of size: in a larger buffer the bytes beyond total stay
  // untouched.
  Packer p{buffer, total};
  if (level == 1) {
    auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer);
    info->JobId = job.id;
    info->pPrinterName = p.Put(job.printer);
    info->pMachineName = p.Put(machine);
    info->pUserName = p.Put(job.user);
    info->pDocument = p.Put(job.document);
    info->pDatatype = p.Put(job.datatype);
    info->pStatus = p.Put(status);
    info->Status = job.status;
    info->Priority = 1;
    info->Position = 1;
    info->Submitted = job.submitted;
    return TRUE;
  }
  auto* info = reinterpret_cast<JOB_INFO_2W*>(buffer);
  info->JobId = job.id;
  info->pPrinterName = p.Put(job.printer);
  info->pMachineName = p.Put(machine);
  info->pUserName = p.Put(job.user);
  info->pDocument = p.Put(job.document);
  // A second copy of the user name, which is why the level 2 total counts job.user twice.
  info->pNotifyName = p.Put(job.user);
  info->pDatatype = p.Put(job.datatype);
  info->pPrintProcessor = p.Put(processor);
  info->pParameters = p.Put(empty);
  info->pDriverName = p.Put(driver);
  info->pStatus = p.Put(status);
  info->Status = job.status;
  info->Priority = 1;
  info->Position = 1;
  info->Submitted = job.submitted;
  return TRUE;
}
