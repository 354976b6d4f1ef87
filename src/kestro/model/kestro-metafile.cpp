#include "kestro/model/kestro-metafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
// tdb.h needs <sys/types.h> first.
#include <tdb.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "glue/glue.h"
#include "glue/text.h"
#include "kestro-vfs/core/kestro-vfs-path.h"
#include "libmivo4util/mivo-resource.h"

GLUE_OWNED(tdb_context, tdb_close);

struct KestroMetafile {
  GObject parent;
  struct State {
    glue::Owned<tdb_context> database;  // null when it could not be opened
    std::string file_name;
    // The file system layer asks for marks of trust from its threads; one handle serves one at a time.
    std::mutex lock;
  } state;
};
GLUE_DEFINE_TYPE(KestroMetafile, kestro_metafile, G_TYPE_OBJECT)

namespace {

// A record is a run of entries: the key's byte, the value, and one to four zero bytes up to a whole word.
constexpr size_t kWord = 4;

struct Entry {
  guint8 key;
  std::string value;
};

// A malformed record has no entries.
std::vector<Entry> parse_record(std::string_view record) {
  std::vector<Entry> entries;
  if (record.empty() || record.size() % kWord != 0 || record.back() != '\0') return entries;
  while (!record.empty()) {
    size_t length = kWord;
    while (record[length - 1] != '\0') length += kWord;
    entries.push_back({static_cast<guint8>(record[0]), record.data() + 1});
    record.remove_prefix(length);
  }
  return entries;
}

void append_entry(std::string& record, guint8 key, std::string_view value) {
  record += static_cast<char>(key);
  record += value.substr(0, value.find('\0'));
  record.append(kWord - record.size() % kWord, '\0');
}

std::string record_name(const KestroVfsPath* path, KestroMetafileScope scope) {
  std::string name =
      kestro_vfs_path_is_trash(path) ? kestro_vfs_path_dup_uri(path) : kestro_vfs_path_dup_string(path);
  if (scope == KESTRO_METAFILE_SCOPE_CHILDREN) name += "/*/";
  if (scope == KESTRO_METAFILE_SCOPE_DESCENDANTS) name += "/**/";
  return name;
}

TDB_DATA as_data(std::string& bytes) {
  return {reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()};
}

std::vector<Entry> read_record(tdb_context* database, std::string name) {
  std::vector<Entry> entries;
  const auto parse = [](TDB_DATA /*name*/, TDB_DATA record, void* result) {
    *static_cast<std::vector<Entry>*>(result) =
        parse_record({reinterpret_cast<char*>(record.dptr), record.dsize});
    return 0;
  };
  tdb_parse_record(database, as_data(name), parse, &entries);
  return entries;
}

std::optional<std::string> find(tdb_context* database, std::string name, KestroMetafileKey key) {
  for (Entry& entry : read_record(database, std::move(name)))
    if (entry.key == key) return std::move(entry.value);
  return std::nullopt;
}

bool is_inherited(KestroMetafileKey key) {
  return key != KESTRO_METAFILE_KEY_EMBLEMS && key != KESTRO_METAFILE_KEY_TRUST;
}

// Deleting what is not there fails too, harmlessly.
bool is_damage(TDB_ERROR error) {
  return error == TDB_ERR_CORRUPT || error == TDB_ERR_IO;
}

bool is_damaged_file(int reason) {
  return reason == EIO || reason == EINVAL || reason == EPROTO || reason == EFBIG;
}

// Says false when the database is damaged.
bool write_entry(tdb_context* database, std::string name, KestroMetafileKey key,
                 std::optional<std::string_view> value) {
  // Other processes share the database, and may be changing another entry of the same record.
  if (tdb_chainlock(database, as_data(name)) != 0) return !is_damage(tdb_error(database));
  std::string record;
  if (value) append_entry(record, key, *value);
  for (const Entry& entry : read_record(database, name))
    if (entry.key != key) append_entry(record, entry.key, entry.value);

  const int result = record.empty() ? tdb_delete(database, as_data(name))
                                    : tdb_store(database, as_data(name), as_data(record), TDB_REPLACE);
  const bool damaged = result != 0 && is_damage(tdb_error(database));
  tdb_chainunlock(database, as_data(name));
  return !damaged;
}

// Asked to create, the library makes a new database over any file whose header it does not know, so only a
// missing or empty file is created. Another process may be making it meanwhile: that one holds the file's
// lock, and the file is whole once the open below gets it.
void open_database(KestroMetafile* self) {
  auto& s = self->state;
  s.database = glue::own(tdb_open(s.file_name.c_str(), 0, TDB_DEFAULT, O_RDWR, 0600));
  if (s.database) return;
  const int reason = errno;
  struct stat status;
  const bool missing = stat(s.file_name.c_str(), &status) != 0
                           ? errno == ENOENT
                           : S_ISREG(status.st_mode) && status.st_size == 0;
  if (missing)
    s.database = glue::own(tdb_open(s.file_name.c_str(), 0, TDB_DEFAULT, O_RDWR | O_CREAT, 0600));
  else
    errno = reason;
}

// What was kept so far is lost either way; a new store at least keeps what comes from now on. The damaged
// file stays beside it for whoever wants to look into it.
void set_damaged_file_aside(KestroMetafile* self) {
  auto& s = self->state;
  s.database.reset();
  const std::string aside = s.file_name + ".damaged";
  if (rename(s.file_name.c_str(), aside.c_str()) != 0) {
    g_warning("The metadata database %s is damaged and cannot be moved aside: %s.", s.file_name.c_str(),
              g_strerror(errno));
    return;
  }
  g_warning("The metadata database %s was damaged. It has been moved to %s, and a new one started.",
            s.file_name.c_str(), aside.c_str());
  open_database(self);
}

}  // namespace

static void kestro_metafile_class_init(KestroMetafileClass* /*klass*/) {}

static void kestro_metafile_init(KestroMetafile* self) {
  const auto file_name = mivo_resource_save_location(MIVO_RESOURCE_CACHE, "Kestro/metafile.tdb", true);
  if (!file_name) {
    g_warning("Failed to create the Kestro cache directory in %s",
              mivo_resource_save_location(MIVO_RESOURCE_CACHE, "Kestro/", false).value_or("").c_str());
    return;
  }
  auto& s = self->state;
  s.file_name = *file_name;
  open_database(self);
  if ((!s.database && is_damaged_file(errno)) ||
      (s.database && tdb_check(s.database.get(), nullptr, nullptr) != 0))
    set_damaged_file_aside(self);
  if (!s.database)
    g_warning("Failed to open metafile database in %s: %s.", file_name->c_str(), g_strerror(errno));
}

glue::Ref<KestroMetafile> kestro_metafile_get_default() {
  return glue::shared_instance<KestroMetafile>(KESTRO_TYPE_METAFILE);
}

std::string kestro_metafile_fetch(KestroMetafile* metafile, const KestroVfsPath* path, KestroMetafileKey key,
                                  std::string_view default_value) {
  const std::lock_guard held(metafile->state.lock);
  tdb_context* database = metafile->state.database.get();
  KestroMetafileScope scope = KESTRO_METAFILE_SCOPE_SELF;
  for (; database && path; path = kestro_vfs_path_get_parent(path)) {
    if (auto value = find(database, record_name(path, scope), key)) return std::move(*value);
    if (!is_inherited(key)) break;
    scope = scope == KESTRO_METAFILE_SCOPE_SELF ? KESTRO_METAFILE_SCOPE_CHILDREN
                                                : KESTRO_METAFILE_SCOPE_DESCENDANTS;
  }
  return std::string(default_value);
}

void kestro_metafile_store(KestroMetafile* metafile, const KestroVfsPath* path, KestroMetafileKey key,
                           std::string_view value, std::string_view default_value,
                           KestroMetafileScope scopes) {
  const std::lock_guard held(metafile->state.lock);
  const auto kept = value == default_value ? std::nullopt : std::optional(value);
  for (const auto scope :
       {KESTRO_METAFILE_SCOPE_SELF, KESTRO_METAFILE_SCOPE_CHILDREN, KESTRO_METAFILE_SCOPE_DESCENDANTS}) {
    if (!(scopes & scope)) continue;
    // Damage found on the way is found once: the new store takes this entry and those after it.
    for (int attempt = 0; attempt < 2 && metafile->state.database; ++attempt) {
      if (write_entry(metafile->state.database.get(), record_name(path, scope), key, kept)) break;
      set_damaged_file_aside(metafile);
    }
  }
}

void kestro_metafile_move(KestroMetafile* metafile, const std::vector<KestroMetafileMove>& moves) {
  const std::lock_guard held(metafile->state.lock);
  tdb_context* database = metafile->state.database.get();
  if (!database) return;
  // The record names of each path's own records, with where they go: empty to drop them.
  glue::StringMap<std::optional<std::string>> destinations;
  bool any_folder = false;
  for (const auto& [from, to, folder] : moves) {
    if (to && kestro_vfs_path_equal(from, to)) continue;
    destinations[record_name(from, KESTRO_METAFILE_SCOPE_SELF)] =
        to ? std::optional(record_name(to, KESTRO_METAFILE_SCOPE_SELF)) : std::nullopt;
    any_folder |= folder;
  }

  // A record belongs to a moved path when the path's name is the record's name or the part of it before a
  // "/": its scopes, and everything below it.
  struct Found {
    const glue::StringMap<std::optional<std::string>>* destinations;
    std::vector<std::tuple<std::string, std::string, const std::optional<std::string>*, size_t>> records;
  } found{&destinations, {}};
  const auto collect = [](tdb_context*, TDB_DATA key, TDB_DATA value, void* data) {
    auto& found = *static_cast<Found*>(data);
    const std::string_view name(reinterpret_cast<char*>(key.dptr), key.dsize);
    for (size_t end = name.size(); end != std::string_view::npos && end > 0; end = name.rfind('/', end - 1)) {
      const auto destination = found.destinations->find(name.substr(0, end));
      if (destination == found.destinations->end()) continue;
      found.records.emplace_back(name, std::string(reinterpret_cast<char*>(value.dptr), value.dsize),
                                 &destination->second, end);
      break;
    }
    return 0;
  };
  if (any_folder) {
    tdb_traverse(database, collect, &found);
  } else {
    for (const auto& [name, destination] : destinations) {
      std::string key = name;
      TDB_DATA value = tdb_fetch(database, as_data(key));
      const auto owned = glue::own(value.dptr);
      if (value.dptr)
        found.records.emplace_back(name, std::string(reinterpret_cast<char*>(value.dptr), value.dsize),
                                   &destination, name.size());
    }
  }

  for (auto& [name, record, destination, prefix] : found.records) {
    tdb_delete(database, as_data(name));
    if (!*destination) continue;
    std::string moved = **destination + name.substr(prefix);
    tdb_store(database, as_data(moved), as_data(record), TDB_REPLACE);
  }
}

namespace {

// Made on the main thread when the marks are handed to the file system layer, and kept from then on, so
// that no other thread ever makes or finalizes it.
KestroMetafile* trust_store() {
  static KestroMetafile* const store = kestro_metafile_get_default().release();
  return store;
}

}  // namespace

KestroVfsTrustMarks kestro_metafile_trust_marks() {
  trust_store();
  return {
      .holds =
          [](const std::string& filename, const std::string& identity) {
            KestroMetafile* store = trust_store();
            const std::lock_guard held(store->state.lock);
            tdb_context* database = store->state.database.get();
            return database && find(database, filename, KESTRO_METAFILE_KEY_TRUST) == identity;
          },
      .set =
          [](const std::string& filename, const std::string& identity) {
            if (const auto path = kestro_vfs_path_new(filename, nullptr))
              kestro_metafile_store(trust_store(), path.get(), KESTRO_METAFILE_KEY_TRUST, identity, "",
                                    KESTRO_METAFILE_SCOPE_SELF);
          },
  };
}
